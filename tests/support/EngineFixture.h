#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace testing_support {

// Fresh engine state per test: empty scenes, clock at zero, console quiet.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs `frames` headless frames of 1/60 s.
  static void RunFrames(int frames);
};

}  // namespace testing_support
