#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "game/characters/BoyAction.h"
#include "game/pets/TouchMove.h"
#include "tests/game/support/GameLevelTest.h"

namespace testing_support {

// The boy's levels of data/boy on the real systems, panels, pair, boy and prop templates, one role
// each: "Lv 1" asleep beside the dog, "Lv 2" in the pool, "Lv 3" waiting for his apple (the cat
// carries it, the dog a cookie), "Lv 4" waiting for two socks, "Lv 5" pushed to two coins, "Lv 6"
// ice-cream balls dropping into his cone, "Lv 7" the slide, "Lv 8" the swing, "Lv 9" his burger
// between the pets, "Lv 10" the school, "Lv 11" hitting balls. The dog's kennel of "Lv 7" and "Lv 8"
// takes the dog in the first frame, which takes the pets out of play.
class BoyTest : public GameLevelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads `scene` and starts play with a tap on the play area, as a player does.
  void Play(const std::string& scene);
  static void RunSeconds(float seconds);
  // Frames from now until `line` is on the bus (-1 when not within `limit`).
  static int FramesUntil(const std::string& line, int limit = 600);

  static engine::GameObject* Obj(const std::string& path);
  static TouchMove* Cat();
  static TouchMove* Dog();
  static BoyAction* Boy();
  // The boy's animator state now (the one it is blending into during a transition).
  static std::string State();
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
  // Warnings and errors, without the advert stand-in's start-up line.
  std::vector<std::string> problems_;

 private:
  std::uint64_t sink_ = 0;
};

int Count(const std::vector<std::string>& lines, const std::string& what);
bool Contains(const std::vector<std::string>& lines, const std::string& what);

}  // namespace testing_support
