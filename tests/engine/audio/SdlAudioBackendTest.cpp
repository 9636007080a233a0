#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"

using namespace engine;

namespace {

// With no usable device (forced here by naming a driver that does not exist), the SDL backend
// plays to SDL's dummy driver, warns once, and the mixer is still pulled in real time.
TEST(SdlAudioBackendTest, FallsBackToTheDummyDriverWithOneWarning) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> warnings;
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    if (l != LogLevel::Info) warnings.emplace_back(t);
  });

  ASSERT_TRUE(Audio::UseSdlBackend());
  EXPECT_STREQ(Audio::backendName(), "sdl-dummy");
  AudioMixer::VoiceDesc d;
  d.clip = AudioClip::Create("tone", 44100, 1, 44100);
  d.loop = true;
  Audio::mixer().Start(d);
  const auto start = Audio::mixer().framesRendered();
  for (int i = 0; i < 100 && Audio::mixer().framesRendered() == start; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GT(Audio::mixer().framesRendered(), start);

  ASSERT_TRUE(Audio::UseSdlBackend());  // a second open does not warn again
  Debug::RemoveSink(sink);
  // The warning is once per process: a repeated run of this test in the same process sees none.
  static bool firstRun = true;
  ASSERT_EQ(warnings.size(), firstRun ? 1u : 0u);
  if (firstRun) {
    EXPECT_NE(warnings[0].find("dummy"), std::string::npos);
  }
  firstRun = false;

  Audio::Shutdown();
  EXPECT_STREQ(Audio::backendName(), "null");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
