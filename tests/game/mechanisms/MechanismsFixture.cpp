/*
 * Starts the played levels from the data folder named by `levels_`, so a derived fixture must
 * choose its folder before SetUp runs.
 */
#include "tests/game/mechanisms/MechanismsFixture.h"

namespace testing_support {

void MechanismsTest::SetUp() {
  PlayedLevelTest::SetUp();
  StartPlayedLevels(std::filesystem::path(TETHERED_TEST_DATA_DIR "/data") / levels_,
                    {"Systems", "Pets", "Locks", "Mechanisms", "Meshes", "UI", "Skins", "TempMat", "Characters",
                     "UIPanelTypeJson.json"},
                    "mechanisms-" + levels_);
}

}  // namespace testing_support
