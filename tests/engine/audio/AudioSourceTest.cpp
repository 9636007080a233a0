/*
 * Tests AudioSource and AudioListener on real game objects, from Play down to the mixer. Results
 * are read from the source's own state, from the mixer's voice count or rendered samples, and from
 * the "audio" lines that starts leave in the event log. RunFrames moves the engine on by whole
 * frames, while tests that call Render themselves advance the mixer by hand. The mixer, the log
 * and the listener settings are shared by the whole process, so the fixture resets audio before
 * and after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/io/EventLog.h"
#include "engine/io/FieldTable.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Each test gets a short clip and a source on the child object Head, so that log lines must show
// the full path "Cat/Head" and not just the object's name.
class AudioSourceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAudioComponents();
    Audio::Shutdown();
    EventLog::OpenMemory();
    EventLog::TakeLines();  // lines left from an earlier test
    // 0.1 s at 44.1 kHz: six frames of 1/60 s and a bit.
    bite = AudioClip::Create("Bite", 4410, 1, 44100);
    // The log and the serialized field identify the clip by this path.
    bite->SetResourcePath("Audio/Bite");
    std::fill(bite->data.begin(), bite->data.end(), 0.5f);
    go = GameObject::Create("Cat");
    auto* head = GameObject::Create("Head", go->transform());
    source = head->AddComponent<AudioSource>();
  }
  void TearDown() override {
    EventLog::Close();
    EngineTest::TearDown();
    Audio::Shutdown();
  }

  // The "audio" lines of the event log since the last call.
  std::vector<Json> AudioLines() {
    // TakeLines empties the log, so lines of other kinds are dropped here as well and a second
    // call sees only newer ones.
    std::vector<Json> out;
    for (auto& line : EventLog::TakeLines()) {
      Json j = Json::parse(line);
      if (j["kind"] == "audio") out.push_back(j);
    }
    return out;
  }
  // The cast is to a reference: with another backend active it throws std::bad_cast instead of
  // yielding a null pointer.
  const NullAudioBackend& Null() { return dynamic_cast<const NullAudioBackend&>(Audio::backend()); }

  std::shared_ptr<AudioClip> bite;
  // Plain pointers that the fixture does not delete.
  GameObject* go = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayingAClipThatAlreadyPlaysRestartsIt) {
  source->clip = bite;
  source->SetVolume(0.8f);
  source->Play();
  // Three frames are 0.05 s, half of the clip.
  RunFrames(3);
  ASSERT_TRUE(source->isPlaying());
  EXPECT_GT(source->time(), 0.04f);

  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_EQ(Audio::mixer().voiceCount(), 1u);  // restarted, not layered

  auto lines = AudioLines();
  ASSERT_EQ(lines.size(), 2u);
  for (auto& l : lines) {
    EXPECT_EQ(l["clip"], "Audio/Bite");
    EXPECT_EQ(l["source"], "Cat/Head");
    EXPECT_EQ(l["oneShot"], false);
    // A float 0.8 widened to double would not equal 0.8, so this also requires the log to write
    // the short decimal value.
    EXPECT_EQ(l["volume"], 0.8);
  }
  EXPECT_EQ(Null().records().size(), 2u);

  // The restart plays its full length again.
  RunFrames(5);
  EXPECT_TRUE(source->isPlaying());
  RunFrames(2);
  EXPECT_FALSE(source->isPlaying());
}

// The looping clip lasts one second and the one-shots 0.1 s. After 120 frames, or two seconds, the
// loop has wrapped and the one-shots are long over.
TEST_F(AudioSourceTest, OneShotsLayerOverTheClip) {
  auto loopClip = AudioClip::Create("Purr", 44100, 1, 44100);
  source->clip = loopClip;
  source->SetLoop(true);
  source->SetVolume(0.5f);
  source->Play();
  source->PlayOneShot(bite, 0.5f);
  source->PlayOneShot(bite);
  EXPECT_EQ(Audio::mixer().voiceCount(), 3u);
  auto lines = AudioLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["oneShot"], true);
  EXPECT_EQ(lines[1]["clip"], "Audio/Bite");
  // Source volume 0.5 times the one-shot's scale 0.5; the next one leaves the scale out and logs
  // 0.5.
  EXPECT_EQ(lines[1]["volume"], 0.25);
  EXPECT_EQ(lines[2]["volume"], 0.5);

  RunFrames(120);  // the one-shots end, the looping clip goes on
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Audio::mixer().voiceCount(), 1u);

  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Audio::mixer().voiceCount(), 0u);
}

// The source has no clip of its own here, so isPlaying has to take one-shots into account.
TEST_F(AudioSourceTest, OneShotAloneCountsAsPlaying) {
  source->PlayOneShot(bite);
  EXPECT_TRUE(source->isPlaying());
  RunFrames(7);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsTheClip) {
  source->clip = bite;
  source->Play();
  RunFrames(2);
  source->Pause();
  const float at = source->time();
  // Twenty frames are over three times the clip's length, so a voice that was not held would have
  // ended.
  RunFrames(20);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), at);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(AudioLines().size(), 1u);  // resuming is not a new start
}

TEST_F(AudioSourceTest, SoundsStopWithTheirSourceOrObject) {
  struct Case {
    const char* name;
    std::function<void(AudioSource*)> act;
  } cases[] = {{"Disabled", [](AudioSource* s) { s->SetEnabled(false); }},
               {"Deactivated", [](AudioSource* s) { s->gameObject()->parentObject()->SetActive(false); }},
               {"Destroyed", [](AudioSource* s) { Object::DestroyImmediate(s->gameObject()); }}};
  // Each case builds its own objects, as the last one destroys the source it is given. The clip
  // loops and no frame runs in between, so the voices cannot have ended by themselves: a count of
  // 0 must come from the action. Deactivated acts on the parent, to show that the stop reaches
  // down the hierarchy.
  for (auto& c : cases) {
    auto* owner = GameObject::Create(c.name);
    auto* s = GameObject::Create("Mouth", owner->transform())->AddComponent<AudioSource>();
    s->clip = bite;
    s->SetLoop(true);
    s->Play();
    s->PlayOneShot(bite);
    ASSERT_EQ(Audio::mixer().voiceCount(), 2u) << c.name;
    c.act(s);
    EXPECT_EQ(Audio::mixer().voiceCount(), 0u) << c.name;
  }
}

TEST_F(AudioSourceTest, DisabledSourcesRefuseToPlay) {
  std::vector<std::string> warnings;
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    if (l == LogLevel::Warning) warnings.emplace_back(t);
  });
  source->clip = bite;
  // Otherwise enabling the source again below could start the clip and spoil the voice count.
  source->playOnAwake = false;
  source->SetEnabled(false);
  source->Play();
  source->PlayOneShot(bite);
  source->SetEnabled(true);
  source->PlayOneShot(nullptr);
  // Removed before the ASSERT, which may return early: the sink refers to the local vector and
  // must not outlive it.
  Debug::RemoveSink(sink);
  EXPECT_EQ(Audio::mixer().voiceCount(), 0u);
  EXPECT_TRUE(AudioLines().empty());
  // One warning each for Play and PlayOneShot on the disabled source, and one for the null clip on
  // the enabled one.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("Cat/Head"), std::string::npos);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
  auto* sleeper = GameObject::Create("Sleeper");
  // Deactivated before the component is added, so the clip can be set before the source first
  // becomes active.
  sleeper->SetActive(false);
  auto* s = sleeper->AddComponent<AudioSource>();
  s->clip = bite;
  EXPECT_FALSE(s->isPlaying());
  sleeper->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->playOnAwake = false;
  sleeper->SetActive(false);
  sleeper->SetActive(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ClipAtPointPlaysOnATemporaryObject) {
  AudioSource::PlayClipAtPoint(bite, {1, 2, 3}, 0.6f);
  GameObject* temp = GameObject::Find("One shot audio");
  ASSERT_TRUE(temp);
  EXPECT_FLOAT_EQ(temp->transform()->position().y, 2.0f);
  auto lines = AudioLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["source"], "One shot audio");
  EXPECT_EQ(lines[0]["oneShot"], true);
  EXPECT_EQ(lines[0]["volume"], 0.6);

  // Ref turns false once its object is destroyed, which a plain pointer could not tell. After 3
  // frames (0.05 s) the sound still plays; after 8 (0.13 s) it is over.
  Ref<GameObject> ref = temp;
  RunFrames(3);
  EXPECT_TRUE(ref);
  RunFrames(5);
  EXPECT_FALSE(ref);  // removed once the sound has ended
}

TEST_F(AudioSourceTest, ListenerVolumeAndMuteAreHeard) {
  source->clip = bite;
  source->Play();
  AudioListener::SetVolume(0.5f);
  std::vector<float> out(8);
  Audio::mixer().Render(out.data(), 4);
  // Clip 0.5 times listener volume 0.5. The buffer of 8 floats holds the 4 stereo frames.
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  source->SetMute(true);
  Audio::mixer().Render(out.data(), 4);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_TRUE(source->isPlaying());  // muted still plays (and ends on time)
}

TEST_F(AudioSourceTest, ListenerMuteSilencesSourcesMadeBeforeAndAfter) {
  source->clip = bite;
  source->Play();
  AudioListener::SetMute(true);
  AudioSource::PlayClipAtPoint(bite, {1, 0, 0});
  std::vector<float> out(8);
  Audio::mixer().Render(out.data(), 4);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_EQ(source->volume(), 1.0f) << "the sources keep their own volumes";
  AudioListener::SetMute(false);
  Audio::mixer().Render(out.data(), 4);
  // Two voices at 0.5 add up to 1.0, so one that stayed silent would show as 0.5. The second was
  // started while the mute was on, and its position off to one side does not lower the left
  // channel.
  EXPECT_FLOAT_EQ(out[0], 1.0f) << "both are heard again at once";
  AudioListener::SetMute(true);
  Audio::Shutdown();
  EXPECT_FALSE(AudioListener::mute()) << "a new run starts unmuted";
}

TEST_F(AudioSourceTest, AudioRunsOnUnscaledTime) {
  source->clip = bite;
  source->Play();
  Time::timeScale = 0.0f;
  // Eight frames outlast the clip's six although game time stands still.
  RunFrames(8);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, FieldsRoundTrip) {
  source->clip = bite;
  source->SetVolume(0.3f);
  source->SetLoop(true);
  source->playOnAwake = false;
  WriteContext w;
  Json j = Json::object();
  FieldTable<AudioSource>::Of().Write(*source, j, w);
  EXPECT_EQ(j["clip"], "Audio/Bite");
  EXPECT_EQ(j["loop"], true);

  auto* copy = GameObject::Create("Copy")->AddComponent<AudioSource>();
  ReadContext r("t.scene.json");
  // The clip exists only in memory, so reading it back is left out and the other fields are
  // checked.
  j["clip"] = nullptr;
  j["volume"] = 7;  // out of range: clamped
  FieldTable<AudioSource>::Of().Read(*copy, j, r);
  EXPECT_FLOAT_EQ(copy->volume(), 1.0f);
  EXPECT_TRUE(copy->loop());
  EXPECT_FALSE(copy->playOnAwake);
}

}  // namespace
