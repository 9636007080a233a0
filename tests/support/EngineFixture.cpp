/*
 * Clears scenes and engine time around each test so no state carries over, and steps the player
 * loop at a fixed 1/60 s.
 */
#include "tests/support/EngineFixture.h"

#include "engine/core/Debug.h"

namespace testing_support {

void EngineTest::SetUp() {
  engine::SceneManager::Shutdown();
  engine::Time::Reset();
  engine::PlayerLoop::ResetClock();
}

void EngineTest::TearDown() {
  engine::SceneManager::Shutdown();
  engine::Time::Reset();
}

void EngineTest::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine::PlayerLoop::RunFrame(1.0f / 60.0f);
}

}  // namespace testing_support
