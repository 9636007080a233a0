#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/pets/TouchMove.h"
#include "tests/game/support/GameLevelTest.h"

namespace testing_support {

// A fixture's levels played as a player plays them: the real systems, panels and pair on a
// 1080×1920 screen, play started by a tap, the pointer as the mouse (the primary pointer while no
// finger is down), and every warning and error kept apart from the advert stand-in's start-up line.
class PlayedLevelTest : public GameLevelTest {
 protected:
  // Called from a test's SetUp: the fixture folder with the named parts of the real Resources.
  void StartPlayedLevels(const std::filesystem::path& fixture, std::initializer_list<const char*> resources,
                         const std::string& name);
  void TearDown() override;

  // Loads `scene` and starts play with a tap on the play area.
  void Play(const std::string& scene);

  static engine::GameObject* Obj(const std::string& path);
  static TouchMove* Cat();
  static TouchMove* Dog();
  // Puts the head's body on `at`; the next physics steps report what it touches.
  static void Touch(TouchMove* head, engine::Vector3 at, int frames = 3);

  static void Press(engine::Vector2 at);
  static void MoveTo(engine::Vector2 at);
  static void Release();

  // Bus lines since the last call as "Name[args]", log lines as "level: text", camera changes as
  // "camera: live" (null as "None"), audio as "audio: clip".
  static std::vector<std::string> Take();
  // The controller's fail line was logged since the test began.
  bool Failed() const;
  std::vector<std::string> problems_;

 private:
  std::uint64_t sink_ = 0;
};

int Count(const std::vector<std::string>& lines, const std::string& what);
bool Contains(const std::vector<std::string>& lines, const std::string& what);

}  // namespace testing_support
