#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/support/EngineFixture.h"

namespace testing_support {

// A test of game code on a level: a scratch game data folder made of a test's fixture assets with
// the named parts of the real game's Resources (templates, materials, panels), its sounds and config files
// copied beside them, so the level runs on the real systems, pets and adverts. The game's engine
// state (components, scene loader, input, an in-memory event log, empty settings, a fresh panel
// manager) is set up around each test and put back after it.
class GameLevelTest : public EngineTest {
 protected:
  // `name` keeps concurrent test programs' folders apart; `prepare` may change the copied files
  // before the engine reads any of them (the build list, for one).
  void StartGameLevel(const std::filesystem::path& fixture, std::initializer_list<const char*> resources,
                      const std::string& name,
                      const std::function<void(const std::filesystem::path&)>& prepare = {});
  void TearDown() override;

  std::filesystem::path dir_;
};

}  // namespace testing_support
