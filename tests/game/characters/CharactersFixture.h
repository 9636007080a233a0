#pragma once
#include "tests/game/support/PlayedLevelTest.h"

namespace testing_support {

// The character levels of data/chars on the real systems, panels, pair, character and prop
// templates: "Backpack", "TheMan", "Crow", "PostMan", "Animals" and "Flock", each with the pair at
// the origin (cat at x 0.95, dog at x -0.95) on a field at height 0. The pointer is the mouse.
class CharactersTest : public PlayedLevelTest {
 protected:
  void SetUp() override;

  // Puts the head's body on `at` and the other head a little to its own side and 2.5 units nearer
  // the camera, off the objects' line; the next physics steps report what they touch.
  static void Touch(TouchMove* head, engine::Vector3 at, int frames = 3);
};

}  // namespace testing_support
