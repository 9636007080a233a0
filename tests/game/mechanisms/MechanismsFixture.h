#pragma once
#include <string>

#include "tests/game/support/PlayedLevelTest.h"

namespace testing_support {

// The mechanism levels of data/balloons on the real systems, panels, pair and templates: "Lv 1" a
// balloon, a post and the goal hoop over a field at height 14.5; "Rising" a rising balloon
// carrying a bare pair, a thorn, an obstacle ledge and the goal parked aside; "Drag" a crate with
// drag steering. The pointer is the mouse (the primary pointer while no finger is down).
class MechanismsTest : public PlayedLevelTest {
 protected:
  void SetUp() override;

  std::string levels_ = "balloons";  // the folder under data/ that holds the levels
};

}  // namespace testing_support
