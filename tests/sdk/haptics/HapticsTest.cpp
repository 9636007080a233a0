/*
 * Checks haptic pulses through the event log, since a test cannot feel them. The enabled switch
 * and the device are static, so the fixture sets the switch before each test and puts both back
 * afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/EventLog.h"
#include "sdk/haptics/Haptics.h"

namespace {

// Empties the log and keeps only haptic lines, so each call reports the pulses since the last one.
std::vector<std::string> HapticTypes() {
  std::vector<std::string> out;
  for (auto& line : engine::EventLog::TakeLines()) {
    auto j = nlohmann::json::parse(line);
    if (j["kind"] == "haptic") out.push_back(j["type"].get<std::string>());
  }
  return out;
}

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EventLog::OpenMemory();
    // Discards lines already waiting, which would otherwise count as this test's pulses.
    engine::EventLog::TakeLines();
    sdk::Haptics::SetEnabled(true);
  }
  void TearDown() override {
    sdk::Haptics::UseNoDevice();
    sdk::Haptics::SetEnabled(true);
    engine::EventLog::Close();
  }
};

TEST_F(HapticsTest, EveryPulseIsLoggedWithItsType) {
  EXPECT_FALSE(sdk::Haptics::hasDevice());
  sdk::Haptics::Selection();
  sdk::Haptics::Vibrate();
  sdk::Haptics::Selection();
  EXPECT_EQ(HapticTypes(), (std::vector<std::string>{"selection", "vibrate", "selection"}));
}

TEST_F(HapticsTest, SwitchedOffPulsesAreNeitherFeltNorLogged) {
  sdk::Haptics::SetEnabled(false);
  sdk::Haptics::Vibrate();
  // This check also empties the log, so the next one sees just the pulse sent after switching on.
  EXPECT_TRUE(HapticTypes().empty());
  sdk::Haptics::SetEnabled(true);
  sdk::Haptics::Vibrate();
  EXPECT_EQ(HapticTypes(), std::vector<std::string>{"vibrate"});
}

// Whatever SDL finds here (on a server: nothing), asking for the device never breaks the pulses.
TEST_F(HapticsTest, PulsesStillLogAfterLookingForADevice) {
  // The result depends on the machine, so it is only compared with hasDevice().
  const bool found = sdk::Haptics::UseSdlDevice();
  EXPECT_EQ(found, sdk::Haptics::hasDevice());
  sdk::Haptics::Selection();
  EXPECT_EQ(HapticTypes(), std::vector<std::string>{"selection"});
  sdk::Haptics::UseNoDevice();
  EXPECT_FALSE(sdk::Haptics::hasDevice());
}

}  // namespace
