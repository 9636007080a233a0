/*
 * Drives AudioMixer directly, with no audio device and no components. A test describes a voice in
 * a VoiceDesc, passes it to Start and keeps the returned id; time then moves only by the frames
 * asked of Render, so positions and endings can be stated to the frame. Most clips hold one
 * constant value, which lets a gain be read straight off the output. The output is interleaved
 * stereo at 44100 Hz.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Constant(float value, int frames, int channels = 1, int rate = 44100) {
  auto c = AudioClip::Create("c", frames, channels, rate);
  std::fill(c->data.begin(), c->data.end(), value);
  return c;
}

// Fills the buffer with 99 first, a value no test expects. The mixer therefore has to overwrite
// each sample, silence included; one left untouched or merely added to shows up.
std::vector<float> Render(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
  m.Render(out.data(), frames);
  return out;
}

TEST(AudioMixerTest, AppliesEveryVolumeAndSpreadsMonoToBothSides) {
  AudioMixer m;
  AudioMixer::VoiceDesc d;
  d.clip = Constant(0.5f, 100);
  // Ties the voice to the number that SetOwnerVolume uses below.
  d.owner = 7;
  d.ownerVolume = 0.5f;
  d.volumeScale = 0.8f;
  m.Start(d);
  m.SetMasterVolume(0.5f);
  auto out = Render(m, 4);
  // Clip, owner volume, scale and master volume multiply to 0.1, the same on both sides.
  for (float s : out) EXPECT_FLOAT_EQ(s, 0.5f * 0.5f * 0.8f * 0.5f);

  m.SetOwnerVolume(7, 0.0f);  // muting the source silences its voices at once
  for (float s : Render(m, 4)) EXPECT_FLOAT_EQ(s, 0.0f);
}

TEST(AudioMixerTest, StereoKeepsSidesAndSumsAreClipped) {
  AudioMixer m;
  auto stereo = AudioClip::Create("s", 10, 2, 44100);
  // Even indices are the left channel, odd ones the right.
  for (std::size_t i = 0; i < stereo->data.size(); ++i) stereo->data[i] = i % 2 ? -0.25f : 0.75f;
  AudioMixer::VoiceDesc d;
  d.clip = stereo;
  m.Start(d);
  auto out = Render(m, 2);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  EXPECT_FLOAT_EQ(out[1], -0.25f);
  // On the left 0.75 + 0.75 = 1.5 is clipped to 1; on the right -0.25 twice is -0.5 and passes
  // unchanged.
  m.Start(d);  // two loud voices together exceed full scale on the left
  out = Render(m, 1);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], -0.5f);
}

TEST(AudioMixerTest, VoicesEndOrLoopAtTheClipEnd) {
  AudioMixer m;
  AudioMixer::VoiceDesc once;
  once.clip = Constant(0.5f, 10);
  AudioMixer::VoiceDesc looped = once;
  looped.loop = true;
  auto a = m.Start(once);
  auto b = m.Start(looped);
  // Stops one frame short of the 10-frame clip; the next two frames carry both voices past its
  // end.
  Render(m, 9);
  EXPECT_TRUE(m.IsAlive(a));
  Render(m, 2);
  EXPECT_FALSE(m.IsAlive(a));
  EXPECT_TRUE(m.IsAlive(b));
  Render(m, 1000);
  EXPECT_TRUE(m.IsAlive(b));
  // 9 + 2 + 1000 = 1011 frames played, which after wrapping leaves the loop at frame 1.
  EXPECT_NEAR(m.Position(b), (1011 % 10) / 44100.0, 1e-9);
  EXPECT_EQ(m.voiceCount(), 1u);
}

TEST(AudioMixerTest, ResamplesToTheOutputRate) {
  AudioMixer m;  // 44100 out
  AudioMixer::VoiceDesc d;
  d.clip = [] {
    auto c = AudioClip::Create("ramp", 4, 1, 22050);
    c->data = {0.0f, 0.4f, 0.8f, 0.4f};
    return c;
  }();
  auto id = m.Start(d);
  auto out = Render(m, 3);
  // Half-rate source: every other output frame falls between two source frames.
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  // Output frame 1 lies at source position 0.5, halfway between 0.0 and 0.4. The even indices are
  // the left side of each frame.
  EXPECT_FLOAT_EQ(out[2], 0.2f);
  EXPECT_FLOAT_EQ(out[4], 0.4f);
  Render(m, 4);
  EXPECT_TRUE(m.IsAlive(id));  // 7 output frames are 3.5 source frames
  // The eighth output frame brings the position to 4.0, the clip's length.
  Render(m, 1);
  EXPECT_FALSE(m.IsAlive(id));
}

TEST(AudioMixerTest, PausingHoldsPosition) {
  AudioMixer m;
  AudioMixer::VoiceDesc d;
  d.clip = Constant(0.5f, 100);
  auto a = m.Start(d);
  auto b = m.Start(d);
  Render(m, 10);
  // With an id this pauses one voice; the overload with just a bool, used below, pauses the whole
  // mixer.
  m.SetPaused(a, true);
  auto out = Render(m, 10);
  EXPECT_FLOAT_EQ(out[0], 0.5f);  // only b is heard
  EXPECT_NEAR(m.Position(a), 10 / 44100.0, 1e-9);
  EXPECT_NEAR(m.Position(b), 20 / 44100.0, 1e-9);

  m.SetPaused(true);  // the listener's pause: silence, nothing moves
  for (float s : Render(m, 10)) EXPECT_FLOAT_EQ(s, 0.0f);
  EXPECT_NEAR(m.Position(b), 20 / 44100.0, 1e-9);

  // Both voices kept the default owner 0, so this removes the individually paused one too.
  m.StopOwner(0);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixerTest, MutingSilencesWhileVoicesPlayOn) {
  AudioMixer m;
  AudioMixer::VoiceDesc d;
  d.clip = Constant(0.5f, 30);
  auto id = m.Start(d);
  m.SetMasterVolume(0.5f);
  m.SetMuted(true);
  for (float s : Render(m, 10)) EXPECT_FLOAT_EQ(s, 0.0f);
  EXPECT_NEAR(m.Position(id), 10 / 44100.0, 1e-9) << "a muted voice moves on, a paused one would not";
  m.SetPaused(true);
  m.SetPaused(false);
  EXPECT_TRUE(m.muted()) << "unpausing keeps the mute";
  EXPECT_FLOAT_EQ(m.masterVolume(), 0.5f) << "the mute leaves the volume as it was";
  m.SetMuted(false);
  // Clip 0.5 times master 0.5. These 10 frames plus the 10 muted before and the 10 muted after use
  // up the 30-frame clip.
  EXPECT_FLOAT_EQ(Render(m, 10)[0], 0.25f);
  m.SetMuted(true);
  Render(m, 10);
  EXPECT_FALSE(m.IsAlive(id)) << "it ends on time while muted";
}

TEST(AudioMixerTest, EmptyClipsStartNothing) {
  AudioMixer m;
  AudioMixer::VoiceDesc d;
  // The first description has no clip, the second a clip of zero frames. Id 0 means that no voice
  // was started.
  EXPECT_EQ(m.Start(d), 0u);
  d.clip = AudioClip::Create("empty", 0, 1, 44100);
  EXPECT_EQ(m.Start(d), 0u);
  EXPECT_EQ(m.voiceCount(), 0u);
}

}  // namespace
