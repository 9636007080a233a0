// The animals on the "Animals" fixture level (a duck at x 2.6, a chick at x -2.6, a duck family at
// (-4, 0, 3) that walks to the pond at (2, 0, 3), no gangway) and on "Flock" (the same family with
// a gangway at (-2, 0, 3) where the ship sets it down).
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AnimalAction.h"
#include "game/characters/AnimalWholeMove.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "tests/game/characters/CharactersFixture.h"

using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace {

// Adds lookups for the animals and for the animation states of the whole duck family, so a test
// can compare the four members with one expected list.
class AnimalsTest : public testing_support::CharactersTest {
 protected:
  static AnimalAction* Animal(const char* name) { return Obj(name)->GetComponent<AnimalAction>(); }
  // Gives the current state of the duck and its three chicks in a fixed order; a member without an
  // Animator would crash here, so the level must supply all four.
  static std::vector<std::string> FlockStates() {
    std::vector<std::string> out;
    for (const char* child :
         {"DuckFamily/Duck", "DuckFamily/Chick0", "DuckFamily/Chick1", "DuckFamily/Chick2"})
      out.push_back(Obj(child)->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).name);
    return out;
  }
  static Strings All(const std::string& state) { return Strings(4, state); }
};

TEST_F(AnimalsTest, EachAnimalTellsItsAnimatorWhatItIsAndShowsItsHintAtTheStart) {
  Play("Animals");
  EXPECT_EQ(Animal("Duck")->anim->GetFloat("AnimalType"), 0.0f);
  EXPECT_EQ(Animal("Chick")->anim->GetFloat("AnimalType"), 1.0f);
  // Take hands over the lines logged so far and empties the log, so the next Take holds just what
  // GameStart caused.
  Take();
  Messenger::Broadcast(StringMgr::GameStart);
  Strings lines = Take();
  EXPECT_TRUE(Contains(lines, "otherHintBroadcast[\"Duck\",\"UI/Sprites/Hand\"]"));
  EXPECT_TRUE(Contains(lines, "otherHintBroadcast[\"Chick\",\"UI/Sprites/Hand\"]"));
}

TEST_F(AnimalsTest, PushedItWaddlesAndFacesTheWayItGoesSlowItStandsStill) {
  Play("Animals");
  AnimalAction* duck = Animal("Duck");
  Take();
  // 20 is well over the limit of 6, so one frame is enough to show the cut.
  duck->rigi->SetVelocity({0, 0, 20});
  RunFrames(1);
  EXPECT_LE(duck->rigi->velocity().magnitude(), 6.0f + 1e-3f) << "never faster than the speed limit";
  EXPECT_TRUE(duck->anim->GetBool("Walk"));
  EXPECT_TRUE(Contains(Take(), "otherHideHint[\"Duck\"]"));
  RunFrames(10);
  // A dot product of 0.99 between unit vectors leaves about 8 degrees of error, room for a turn
  // that is still settling.
  EXPECT_GT(Vector3::Dot(duck->transform()->forward(), Vector3::forward()), 0.99f) << "turned to its way";
  EXPECT_TRUE(duck->anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

  // Slowed below half a unit per second it is held still; pushed again, the hint stays hidden.
  duck->rigi->SetVelocity({0.3f, 0, 0});
  RunFrames(1);
  EXPECT_EQ(duck->rigi->velocity(), Vector3::zero());
  EXPECT_FALSE(duck->anim->GetBool("Walk"));
  duck->rigi->SetVelocity({3, 0, 0});
  RunFrames(1);
  // The earlier Take emptied the log, so a second hide message from this push would show here.
  EXPECT_FALSE(Contains(Take(), "otherHideHint[\"Duck\"]"));
}

TEST_F(AnimalsTest, OutOfPlayAnAnimalKeepsItsSpeedButStillObeysTheLimit) {
  // Loaded directly instead of through Play, which leaves the game in OutGame, as the ASSERT
  // confirms.
  engine::SceneManager::LoadScene("Animals");
  RunFrames(2);
  ASSERT_EQ(GameControl::Instance()->gameProcess, GameProcess::OutGame);
  AnimalAction* chick = Animal("Chick");
  // The same 0.3 that stops the duck during play, so the outcome differs only by the game's state.
  chick->rigi->SetVelocity({0.3f, 0, 0});
  RunFrames(1);
  EXPECT_GT(chick->rigi->velocity().magnitude(), 0.0f) << "not held still outside play";
  chick->rigi->SetVelocity({30, 0, 0});
  RunFrames(1);
  EXPECT_LE(chick->rigi->velocity().magnitude(), 6.0f + 1e-3f);
}

TEST_F(AnimalsTest, TheDoorValveSendsTheFamilyToThePondWhereTheyStandIdle) {
  Play("Animals");
  auto* family = Obj("DuckFamily")->GetComponent<AnimalWholeMove>();
  // Half a second without a message, to show that the family doesn't set off by itself.
  RunFrames(30);
  EXPECT_EQ(family->transform()->position(), (Vector3{-4, 0, 3})) << "waits for the door";
  Take();
  Messenger::Broadcast(StringMgr::OpenTheValve);
  // Read before any frame runs: the lock message, the walk flag and the four animations all change
  // inside the broadcast.
  Strings lines = Take();
  EXPECT_TRUE(Contains(lines, "BouthDeathLock[]"));
  EXPECT_TRUE(family->walk);
  EXPECT_EQ(FlockStates(), All("Walk"));
  // 6 units at 2 per second; the walk ends 0.2 units short.
  RunFrames(170);
  // 170 frames at 60 a second cover about 5.67 units, still short of the 5.8 where the walk ends;
  // that point comes at about frame 174, inside the next 10.
  EXPECT_TRUE(family->walk);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
  RunFrames(10);
  EXPECT_FALSE(family->walk);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);
  EXPECT_LT(Vector3::Distance(family->transform()->position(), {2, 0, 3}), 0.2f);
  // One frame moves the family about 0.033 units, so it stops between 0.167 and 0.2 from the pond.
  // A smaller distance would mean it walked on after arriving.
  EXPECT_GT(Vector3::Distance(family->transform()->position(), {2, 0, 3}), 0.15f);
  EXPECT_EQ(FlockStates(), All("Idle A"));
}

TEST_F(AnimalsTest, OffTheShipTheFamilyWalksFromTheGangwayAndEndsPecking) {
  Play("Flock");
  auto* family = Obj("DuckFamily")->GetComponent<AnimalWholeMove>();
  Take();
  Messenger::Broadcast(StringMgr::ShipArrive);
  // Exact equality holds because no frame has run since the broadcast set the family down.
  EXPECT_EQ(family->transform()->position(), (Vector3{-2, 0, 3}));
  EXPECT_EQ(family->transform()->rotation(), engine::Quaternion::identity());
  EXPECT_EQ(FlockStates(), All("Walk"));
  RunFrames(2);
  EXPECT_TRUE(Contains(Take(), "camera: Cameras/CM_LookFocus"));
  // From x -2 to x 2 is 4 units, so stopping 0.2 short takes 1.9 s or 114 frames; the 132 run in
  // all are enough.
  RunFrames(130);
  EXPECT_FALSE(family->walk);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);
  EXPECT_EQ(FlockStates(), All("Munch/Peck"));
}

}  // namespace
