/*
 * Plays the boy's levels for the tests and reads the outcome back: SetUp starts the level data,
 * the frame helpers advance the game, and State looks the boy up afresh on each call.
 */
#include "tests/game/characters/BoyFixture.h"

#include "engine/anim/Animator.h"

namespace testing_support {

void BoyTest::SetUp() {
  PlayedLevelTest::SetUp();
  StartPlayedLevels(TETHERED_TEST_DATA_DIR "/data/boy",
                    {"Systems", "Pets", "Locks", "Characters", "Props", "Mechanisms", "Meshes", "UI", "Skins",
                     "TempMat", "UIPanelTypeJson.json"},
                    "characters");
}

BoyAction* BoyTest::Boy() { return Obj("Boy")->GetComponent<BoyAction>(); }

// Counts 60 frames to the second and rounds to the nearest: 0.33 s is 19.8 frames, so 20 run.
void BoyTest::RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

int BoyTest::FramesUntil(const std::string& line, int limit) {
  for (int i = 1; i <= limit; ++i) {
    RunFrames(1);
    if (Contains(Take(), line)) return i;
  }
  return -1;
}

std::string BoyTest::State() {
  engine::Animator* anim = Boy()->anim.get();
  if (!anim) return {};
  return anim->IsInTransition(0) ? anim->GetNextAnimatorStateInfo(0).name
                                 : anim->GetCurrentAnimatorStateInfo(0).name;
}

}  // namespace testing_support
