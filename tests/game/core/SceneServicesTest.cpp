// The camera switcher, the sound player and the haptics switch.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Debug.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "game/core/AudioPlayControl.h"
#include "game/core/CameraControl.h"
#include "game/core/GameSetting.h"
#include "game/core/ShakeControl.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;

namespace {

// Gives each test empty preferences and an event log in memory that has already been drained, so
// exact line counts hold whatever ran before. The engine fixture goes up first and comes down
// last, because the audio components, preferences and log are set up inside it.
class SceneServicesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterAudioComponents();
    engine::PlayerPrefs::DeleteAll();
    engine::EventLog::OpenMemory();
    engine::EventLog::TakeLines();
  }
  void TearDown() override {
    engine::EventLog::Close();
    engine::PlayerPrefs::DeleteAll();
    EngineTest::TearDown();
  }
  // Takes every line out of the log but returns only those of one kind; the others are lost.
  // Calling it and ignoring the result therefore clears the log before a measured step, and two
  // kinds cannot be read from the same stretch by two calls.
  static std::vector<std::string> Lines(const std::string& kind) {
    std::vector<std::string> out;
    for (auto& line : engine::EventLog::TakeLines())
      if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos) out.push_back(line);
    return out;
  }
};

struct Rig {
  CameraControl* control;
  std::vector<GameObject*> cams;
};

Rig MakeRig(const std::vector<std::string>& names) {
  auto* root = GameObject::Create("Cameras");
  std::vector<GameObject*> cams;
  for (auto& name : names) {
    auto* cam = GameObject::Create(name, root->transform());
    cam->AddComponent<engine::VirtualCamera>();
    cams.push_back(cam);
  }
  cams.front()->SetActive(false);  // inactive cameras are switched too
  // The control is added last, when the cameras are already children of its object and the first
  // one is already off.
  return {root->AddComponent<CameraControl>(), cams};
}

TEST_F(SceneServicesTest, CameraModesShowTheCameraOfTheirNameOnly) {
  Rig rig = MakeRig({"CM_TopView", "CM_LookFocus", "CM_StropView"});
  ASSERT_EQ(CameraControl::Instance(), rig.control);
  struct Case {
    CameraType mode;
    std::vector<bool> active;
    CameraType current;
  };
  // The rows run in order on one rig, so each starts from what the row before left. The None row
  // expects CM_LookFocus only because that mode was set just before it, while CM_Bowling becomes
  // the current mode although it turns every camera off.
  const Case cases[] = {
      {CameraType::CM_TopView, {true, false, false}, CameraType::CM_TopView},
      {CameraType::CM_LookFocus, {false, true, false}, CameraType::CM_LookFocus},
      {CameraType::None, {false, false, false}, CameraType::CM_LookFocus},      // None keeps the mode before
      {CameraType::CM_Bowling, {false, false, false}, CameraType::CM_Bowling},  // no camera of that name
      {CameraType::CM_StropView, {false, false, true}, CameraType::CM_StropView},
  };
  for (auto& c : cases) {
    rig.control->ChangeCamera(c.mode);
    for (std::size_t i = 0; i < rig.cams.size(); ++i)
      EXPECT_EQ(rig.cams[i]->activeSelf(), c.active[i]) << engine::EnumToString(c.mode) << " camera " << i;
    EXPECT_EQ(rig.control->GetCurCamera(), c.current) << engine::EnumToString(c.mode);
  }
}

TEST_F(SceneServicesTest, ASecondCameraOfTheSameNameIsAnErrorAndTheFirstStays) {
  std::vector<std::string> errors;
  // The sink has to be in place before MakeRig, since the duplicate is reported while the control
  // is being set up. It writes to a local vector by reference, so it is removed before that vector
  // goes away.
  auto sink = engine::Debug::AddSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  Rig rig = MakeRig({"CM_TopView", "CM_TopView"});
  engine::Debug::RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("CM_TopView"), std::string::npos) << errors[0];
  rig.control->ChangeCamera(CameraType::CM_TopView);
  // MakeRig left this camera off, so finding it on shows that the name leads to the first of the
  // two.
  EXPECT_TRUE(rig.cams[0]->activeSelf());
  EXPECT_TRUE(rig.cams[1]->activeSelf()) << "the second is not switched at all";
  EXPECT_EQ(rig.control->CMs.size(), 1u);
}

TEST_F(SceneServicesTest, AnAudioPlayerAskedForIsMadeWithoutClipsAndPlaysNothingEmpty) {
  AudioPlayControl* audio = AudioPlayControl::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->gameObject()->name(), "(singleton) AudioPlayControl");
  EXPECT_EQ(audio->CatchClip, nullptr);
  ASSERT_TRUE(audio->audioSource);
  EXPECT_FALSE(audio->audioSource->loop());
  audio->PlayClip(nullptr);
  audio->PlayClipOnce(nullptr);
  // Two frames pass before the log is read, so a sound that started late would be caught too.
  RunFrames(2);
  EXPECT_TRUE(Lines("audio").empty());
  EXPECT_FALSE(audio->audioSource->isPlaying());
}

TEST_F(SceneServicesTest, TheChannelRestartsItsClipAndOneShotsOverlapIt) {
  AudioPlayControl* audio = AudioPlayControl::Instance();
  auto clip = engine::AudioClip::Create("Audio/Bite", 44100, 1, 44100);
  auto other = engine::AudioClip::Create("Audio/Pop", 44100, 1, 44100);
  audio->PlayClip(clip);
  RunFrames(20);
  const float later = audio->audioSource->time();
  ASSERT_GT(later, 0.1f);
  // No frame runs between this call and the next check, so a lower time can only come from the
  // restart.
  audio->PlayClip(clip);
  EXPECT_LT(audio->audioSource->time(), later) << "the same clip starts over";
  audio->PlayClipOnce(other);
  EXPECT_EQ(audio->audioSource->clip, clip) << "a one-shot leaves the channel alone";
  EXPECT_TRUE(audio->audioSource->isPlaying());
  auto lines = Lines("audio");
  // Two channel starts and one one-shot make three lines, with the one-shot last at index 2.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("\"oneShot\":true"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[2].find("(singleton) AudioPlayControl"), std::string::npos) << "a source of its own";
}

TEST_F(SceneServicesTest, ShakesFollowTheVibrationSwitch) {
  for (bool on : {false, true}) {
    GameSetting::SetShakeSwitch(on);
    // Drops whatever was logged up to here, so the count below covers just the two shakes: first
    // the selection pulse, then the vibration.
    Lines("haptic");
    ShakeControl::Instance()->ShotLightShake();
    ShakeControl::Instance()->LightShake();
    auto pulses = Lines("haptic");
    if (!on) {
      EXPECT_TRUE(pulses.empty());
      continue;
    }
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_NE(pulses[0].find("selection"), std::string::npos);
    EXPECT_NE(pulses[1].find("vibrate"), std::string::npos);
  }
}

TEST_F(SceneServicesTest, PersistedSwitchesUseTheirKeysAndDefaults) {
  EXPECT_EQ(GameSetting::CoinCount(), 0);
  EXPECT_TRUE(GameSetting::AudioSwitch());
  EXPECT_TRUE(GameSetting::ShakeSwitch());
  EXPECT_FALSE(GameSetting::NoAds());
  auto* go = GameObject::Create("Speaker");
  // The source exists before the switch changes, so its volume shows that the setter reaches
  // sources already in the scene.
  auto* source = go->AddComponent<engine::AudioSource>();
  GameSetting::SetAudioSwitch(false);
  // Despite its name the key stores the switch itself: 0 means audio is off. The fallback of -1
  // tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NoAudio", -1), 0);
  EXPECT_EQ(source->volume(), 0.0f) << "the switch silences the scene's sources";
  GameSetting::SetAudioSwitch(true);
  EXPECT_EQ(source->volume(), 1.0f);
  GameSetting::SetNoAds(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("NoAds", -1), 1);
  // Clears the messages of the earlier setters, so the single bus line expected below belongs to
  // the coin change.
  Lines("bus");
  GameSetting::SetCoinCount(40);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CoinCount", -1), 40);
  auto bus = Lines("bus");
  ASSERT_EQ(bus.size(), 1u);
  EXPECT_NE(bus[0].find("\"name\":\"CoinCountChange\",\"args\":[40]"), std::string::npos) << bus[0];
}

}  // namespace
