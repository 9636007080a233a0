#pragma once
#include <string>

#include "game/characters/BoyAction.h"
#include "tests/game/support/PlayedLevelTest.h"

namespace testing_support {

// The boy's levels of data/boy on the real systems, panels, pair, boy and prop templates, one role
// each: "Lv 1" asleep beside the dog, "Lv 2" in the pool, "Lv 3" waiting for his apple (the cat
// carries it, the dog a cookie), "Lv 4" waiting for two socks, "Lv 5" pushed to two coins, "Lv 6"
// ice-cream balls dropping into his cone, "Lv 7" the slide, "Lv 8" the swing, "Lv 9" his burger
// between the pets, "Lv 10" the school, "Lv 11" hitting balls, "Lv 12" looking for his football, "Lv 13" in the ball pit. The dog's
// kennel of "Lv 7" and "Lv 8" takes the dog in the first frame, which takes the pets out of play.
class BoyTest : public PlayedLevelTest {
 protected:
  void SetUp() override;

  static void RunSeconds(float seconds);
  // Frames from now until `line` is on the bus (-1 when not within `limit`).
  static int FramesUntil(const std::string& line, int limit = 600);
  static BoyAction* Boy();
  // The boy's animator state now (the one it is blending into during a transition).
  static std::string State();
};

}  // namespace testing_support
