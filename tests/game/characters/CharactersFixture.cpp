#include "tests/game/characters/CharactersFixture.h"

namespace testing_support {

void CharactersTest::SetUp() {
  PlayedLevelTest::SetUp();
  StartPlayedLevels(TETHERED_TEST_DATA_DIR "/data/chars",
                    {"Systems", "Pets", "Locks", "Characters", "Props", "Meshes", "Audio", "UI", "Skins",
                     "TempMat", "UIPanelTypeJson.json"},
                    "characters");
}

void CharactersTest::Touch(TouchMove* head, engine::Vector3 at, int frames) {
  head->transform()->SetPosition(at);
  // The other head comes along on its own side, so the rope never pulls the pair back together.
  if (TouchMove* other = head->otherHead.get())
    other->transform()->SetPosition(
        at + engine::Vector3{head->selfType == CatOrDog::Cat ? -1.0f : 1.0f, 0, -2.5f});
  RunFrames(frames);
}

}  // namespace testing_support
