// The settings panel over the in-game panel: the switches persist, silence every sound at once
// and stop the haptics; the privacy button is there only where consent rules apply.
#include "game/ui/SettingPanel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameSetting.h"
#include "game/core/ShakeControl.h"
#include "tests/game/ui/OverlayPanelTest.h"

namespace overlay_test {
namespace {

// Adds the way in and out of the settings panel and the checks on a switch's picture and on the
// sound put out. The base fixture also fails a test on logged errors, apart from those its sink
// filters out.
class SettingPanelTest : public OverlayPanelTest {
 protected:
  // Goes in through the in-game panel's own button. Returns null when either panel is missing, so
  // callers stop with ASSERT_NE before using it.
  SettingPanel* OpenSettings() {
    GamePlayPanel* play = Open();
    if (!play) return nullptr;
    Tap(play->SettingButton.get());
    engine::GameObject* go = engine::GameObject::Find("Canvas/SettingPanel(Clone)");
    EXPECT_NE(go, nullptr) << "the settings button opens the panel";
    return go ? go->GetComponent<SettingPanel>() : nullptr;
  }
  // Checks the stack after closing and again after opening. Callers go on using the pointer they
  // had before, so this relies on the manager showing the same panel object again.
  static void Reopen(SettingPanel& p) {
    Tap(p.CloseButton.get());
    EXPECT_EQ(Stack(), Strings{"GamePlayPanel"});
    auto* play = engine::GameObject::Find("Canvas/GamePlayPanel(Clone)")->GetComponent<GamePlayPanel>();
    Tap(play->SettingButton.get());
    EXPECT_EQ(Stack(), (Strings{"GamePlayPanel", "SettingPanel"}));
  }
  // The toggle's state and exactly the picture of that state.
  static void ExpectSwitch(const engine::Toggle& t, bool on) {
    EXPECT_EQ(t.isOn(), on) << t.gameObject()->name();
    ASSERT_TRUE(t.graphic && t.offGraphic);
    // Compared for exact equality, so the picture must have reached its final alpha within the two
    // frames that Tap runs.
    EXPECT_EQ(t.graphic->tint.a, on ? 1.0f : 0.0f) << t.gameObject()->name();
    EXPECT_EQ(t.offGraphic->tint.a, on ? 0.0f : 1.0f) << t.gameObject()->name();
  }
  // The loudest sample the mixer puts out over a few frames.
  static float Heard() {
    // Room for 32 frames of two samples each.
    std::vector<float> out(64);
    engine::Audio::mixer().Render(out.data(), 32);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s));
    return peak;
  }
};

TEST_F(SettingPanelTest, SoundSwitchSilencesEverySoundAtOnceAndPersists) {
  SettingPanel* p = OpenSettings();
  ASSERT_NE(p, nullptr);
  ExpectSwitch(*p->volumeToggle, true);
  auto clip = engine::AudioClip::Create("Hum", 44100, 1, 44100);
  // A constant level of 0.5 gives the same peak wherever playback stands in the clip, so the 0.4
  // limit below does not depend on timing.
  std::fill(clip->data.begin(), clip->data.end(), 0.5f);
  auto* radio = engine::GameObject::Create("Radio")->AddComponent<engine::AudioSource>();
  radio->clip = clip;
  radio->SetLoop(true);
  radio->Play();
  EXPECT_GT(Heard(), 0.4f);

  Tap(p->volumeToggle.get());
  ExpectSwitch(*p->volumeToggle, false);
  // The stored value reads against its key: 0 is sound off, 1 is sound on. The default of -1 tells
  // a key that was never written from a stored 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NoAudio", -1), 0);
  EXPECT_EQ(radio->volume(), 0.0f);
  engine::AudioSource::PlayClipAtPoint(clip, {0, 1, 0});  // a one-shot after the switch
  EXPECT_EQ(Heard(), 0.0f) << "nothing is heard, the later one-shot included";
  EXPECT_TRUE(radio->isPlaying()) << "silenced, not stopped";

  // Nothing is tapped on the switch between closing and opening, so an entry that fell back to the
  // default would show here.
  Reopen(*p);
  ExpectSwitch(*p->volumeToggle, false);
  EXPECT_EQ(Heard(), 0.0f);

  Tap(p->volumeToggle.get());
  ExpectSwitch(*p->volumeToggle, true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NoAudio", -1), 1);
  EXPECT_FALSE(engine::AudioListener::mute());
  EXPECT_GT(Heard(), 0.4f) << "both are heard again at once";
}

TEST_F(SettingPanelTest, VibrationSwitchStopsTheHapticsAndPersists) {
  SettingPanel* p = OpenSettings();
  ASSERT_NE(p, nullptr);
  ExpectSwitch(*p->shakeToggle, true);
  Tap(p->shakeToggle.get());
  ExpectSwitch(*p->shakeToggle, false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShakeSwitch", -1), 0);
  // Called only to empty the log, so that the check below sees just what the two shakes write.
  Lines("haptic");
  ShakeControl::Instance()->ShotLightShake();
  ShakeControl::Instance()->LightShake();
  EXPECT_TRUE(Lines("haptic").empty());
  EXPECT_TRUE(p->volumeToggle->isOn()) << "the other switch is untouched";

  Reopen(*p);
  ExpectSwitch(*p->shakeToggle, false);
  Tap(p->shakeToggle.get());
  ShakeControl::Instance()->LightShake();
  // Counts from the last check on, so the reopening and the tap on the switch must add no haptic
  // line of their own.
  EXPECT_EQ(Lines("haptic").size(), 1u);
}

TEST_F(SettingPanelTest, StoredSwitchesAreShownAndAppliedAtTheFirstOpening) {
  // Stored before any level is loaded and without a tap, so both the pictures and the mute have to
  // come from the stored values.
  engine::PlayerPrefs::SetInt("NoAudio", 0);
  engine::PlayerPrefs::SetInt("ShakeSwitch", 0);
  SettingPanel* p = OpenSettings();
  ASSERT_NE(p, nullptr);
  ExpectSwitch(*p->volumeToggle, false);
  ExpectSwitch(*p->shakeToggle, false);
  EXPECT_TRUE(engine::AudioListener::mute());
}

// Consent rules apply or not: the same at every opening; where they apply the button reopens the
// consent dialog, which holds the game until answered.
class PrivacyButton : public SettingPanelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PrivacyButton, IsThereOnlyWhereConsentRulesApply) {
  const bool applies = GetParam();
  GamePlayPanel* play = Open();
  ASSERT_NE(play, nullptr);
  auto& publisher = sdk::PublisherServices::Instance();
  sdk::PublisherSettings settings = publisher.settings();
  settings.consentApplies = applies;
  // A changed copy goes in before the panel first opens; the publisher's other settings stay as
  // they were.
  publisher.UseSettings(settings);
  Tap(play->SettingButton.get());
  auto* p = engine::GameObject::Find("Canvas/SettingPanel(Clone)")->GetComponent<SettingPanel>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Shown(p->PrivacyButton.get()), applies);
  Reopen(*p);
  EXPECT_EQ(Shown(p->PrivacyButton.get()), applies);
  // Without consent rules there is no button to tap and no dialog to answer.
  if (!applies) return;
  Tap(p->PrivacyButton.get());
  RunFrames(2);
  EXPECT_TRUE(publisher.isConsentDialogOpen());
  EXPECT_TRUE(GameControl::Instance()->PauseGame());
  // The dialog is a root object of its own, not a child of Canvas, so its path starts at its own
  // name.
  Tap(engine::GameObject::Find("ConsentDialog/Shade/Dialog/AcceptButton")->GetComponent<engine::Button>());
  RunFrames(2);
  EXPECT_FALSE(publisher.isConsentDialogOpen());
  EXPECT_TRUE(publisher.hasUserConsent());
  EXPECT_FALSE(GameControl::Instance()->PauseGame());
  Tap(p->CloseButton.get());
  EXPECT_EQ(Stack(), Strings{"GamePlayPanel"}) << "the panel's buttons work again";
}

// The suffix becomes part of the test's name after a slash, as in
// "IsThereOnlyWhereConsentRulesApply/Applies"; the base SetUp turns that slash into a dash before
// it uses the name for a folder.
INSTANTIATE_TEST_SUITE_P(Consent, PrivacyButton, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Applies" : "DoesNotApply"; });

}  // namespace
}  // namespace overlay_test
