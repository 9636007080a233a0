#include <gtest/gtest.h>

#include "engine/core/Debug.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Expected error lines would drown the test report; tests read logs through sinks instead.
  engine::Debug::SetConsoleEnabled(false);
  return RUN_ALL_TESTS();
}
