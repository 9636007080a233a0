/*
 * Plays the boy through fixture levels that each set up a different goal or ending, and judges him
 * by what the game reports. A test loads a level, empties the log with Take, moves the pets, the
 * boy or a ball, runs frames and then looks for the win line or a failed level. Several tests
 * raise WinConditionsNum to 5 so that one win doesn't finish the level. Expected waits are
 * animation lengths at 60 frames a second, with a few frames of slack where the starting frame can
 * vary.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rope/Rope.h"
#include "game/core/GameControl.h"
#include "game/core/LevelSetting.h"
#include "game/mechanisms/Ball.h"
#include "game/mechanisms/SimapleMove.h"
#include "tests/game/characters/BoyFixture.h"

using testing_support::BoyTest;
using testing_support::Contains;
using testing_support::Count;

namespace {

// The whole logged line, with empty brackets because the message carries no arguments.
const std::string kWin = "GetWinCondition[]";

}  // namespace

// Adds nothing to BoyTest. The name of its own lets this group be picked with a test filter, as
// with the other empty classes below.
class BoyEndingTest : public BoyTest {};

// Every ending after an animation pauses play at once and reports its result after the upcoming
// state's length, three seconds at most.
TEST_F(BoyEndingTest, WaitsForTheUpcomingStateCappedAtThreeSeconds) {
  // One ending with a made-up state length. expectSeconds is the smaller of length and 3, so 1.5
  // stays 1.5 while 12 becomes 3.
  struct Case {
    const char* name;
    void (BoyAction::*call)();
    const char* state;
    float length;  // set on the state for the case
    bool win;
    float expectSeconds;
  };
  const Case cases[] = {
      {"GetAlive", &BoyAction::GetAlive, "GetAlive", 1.5f, true, 1.5f},
      {"GetWinHappy", &BoyAction::GetWinHappy, "Happy", 2.0f, true, 2.0f},
      {"BeHit", &BoyAction::BeHit, "BeHit", 1.0f, false, 1.0f},
      {"SadAndGameFail long", &BoyAction::SadAndGameFail, "Cry", 12.0f, false, 3.0f},
      {"GetWinHappy long", &BoyAction::GetWinHappy, "Happy", 9.0f, true, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The level is loaded again for each case, since the ending before it paused play and left the
    // boy in its last state.
    Play("Lv 3");
    GameControl::Instance()->levelSetting->WinConditionsNum = 5;  // keeps play going to count
    BoyAction* boy = Boy();
    // Only a copy gets the new length, so the loaded controller keeps its own lengths for the next
    // case.
    const auto& loaded = *boy->anim->runtimeAnimatorController();
    auto copy = std::make_shared<engine::AnimatorController>();
    copy->parameters = loaded.parameters;
    copy->states = loaded.states;
    copy->transitions = loaded.transitions;
    copy->defaultState = loaded.defaultState;
    // The index is used unchecked, so c.state must name a state of the loaded controller.
    copy->states[static_cast<std::size_t>(copy->FindState(c.state))].length = c.length;
    boy->anim->SetRuntimeAnimatorController(copy);
    Take();
    (boy->*c.call)();
    // Checked before any frame runs: the pause belongs to the call itself, not to the end of the
    // wait.
    EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::PauseGame);
    int frames = 0;
    // The break skips the increment, so a report in the 90th frame leaves 89; the tolerance of 2.5
    // frames covers this. Without any report the loop ends at 400, about 6.7 s, which fails the
    // check for each case.
    for (; frames < 400; ++frames) {
      RunFrames(1);
      auto lines = Take();
      if (c.win ? Contains(lines, kWin) : Contains(lines, "error: Game Lose !")) break;
    }
    // The wait starts at the end of the call's frame.
    EXPECT_NEAR(frames / 60.0f, c.expectSeconds, 2.5f / 60.0f);
    EXPECT_EQ(State(), c.state);
  }
}

TEST_F(BoyEndingTest, WithoutAPendingTransitionTheResultComesAtTheEndOfTheFrame) {
  Play("Lv 3");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  Boy()->anim->SetEnabled(false);  // no transition can start
  Take();
  Boy()->GetWinHappy();
  // The first frame already brings the win, where a 2 s "Happy" made the same call wait about 120.
  EXPECT_EQ(FramesUntil(kWin, 10), 1);
}

class BoySleepingTest : public BoyTest {};

TEST_F(BoySleepingTest, TheDogsVisitsAddUpToThreeSecondsAndTheCatNeverWakesHim) {
  Play("Lv 1");
  // Never further apart than the rope lets the pets go.
  const engine::Vector3 away{0.0f, 0.45f, -0.8f}, near{-1.2f, 0.45f, 0.6f};
  Touch(Dog(), away);
  EXPECT_EQ(Boy()->DogHead.get(), Dog());
  Take();
  // The cat alone beside him for 4 s.
  Touch(Cat(), near, 240);
  EXPECT_FALSE(Boy()->weakUp);
  Touch(Cat(), {0.8f, 0.45f, -0.4f});
  // The cat's 240 frames alone are 4 s, good for about 8 barks; 7 leaves room for where the first
  // one falls.
  auto lines = Take();
  // The dog barks every half second while he sleeps.
  EXPECT_GE(Count(lines, "audio: Audio/Woof"), 7);
  // Two visits of 60 frames add up to 2 s, and the third lasts a single frame. The loop after this
  // allows 70 more, enough for the missing second but far from the 180 needed if leaving him set
  // the timer back to zero.
  for (int visit = 0; visit < 3; ++visit) {
    Touch(Dog(), near, visit < 2 ? 60 : 1);
    Touch(Dog(), away, visit < 2 ? 30 : 1);
    if (visit < 2) {
      EXPECT_FALSE(Boy()->weakUp) << visit;
    }
  }
  // Stops in the very frame he wakes, which is why the wait for the win can be checked as exactly
  // 72 frames, 1.2 s at 60 a second.
  for (int i = 0; i < 70 && !Boy()->weakUp; ++i) {
    Touch(Dog(), near, 1);
  }
  EXPECT_TRUE(Boy()->weakUp);
  EXPECT_EQ(Boy()->WakeUpTimer.timer >= 3.0f, true);
  lines = Take();
  EXPECT_TRUE(Contains(lines, "HideHint[\"Dog\"]"));
  EXPECT_EQ(FramesUntil(kWin), 72);  // "GetUp" lasts 1.2 s
}

class BoyHelpTest : public BoyTest {};

TEST_F(BoyHelpTest, BothPetsAtOnceRescueHimOneAloneDoesNothing) {
  Play("Lv 2");
  engine::GameObject* ring = Boy()->SwimRing.get();
  // Kept from before the rescue, because the rescue hides the pair and Find passes over hidden
  // objects.
  engine::GameObject* pair = Obj("catNdog");
  ASSERT_NE(ring, nullptr);
  const engine::Vector3 catNear{0.3f, 0.45f, 1.2f}, dogNear{-0.3f, 0.45f, 1.2f};
  // He bobs 3 units down and up again, in and out of their reach.
  Touch(Cat(), catNear, 2);
  EXPECT_EQ(Boy()->heads.size(), 1u);
  Touch(Cat(), catNear, 120);
  // The cat has to leave before the dog arrives, or the dog's turn would not be a test of one pet
  // alone.
  Touch(Cat(), {0.95f, 0.45f, 0});
  Touch(Dog(), dogNear, 120);
  EXPECT_FALSE(ring->activeSelf());
  // Both pets are placed before each frame runs, so they are beside him in the same frame. Two
  // Touch calls would run frames in between, and he might bob out of reach meanwhile. Two seconds
  // are allowed for him to come up.
  for (int i = 0; i < 120 && !ring->activeSelf(); ++i) {
    Cat()->transform()->SetPosition(catNear);
    Dog()->transform()->SetPosition(dogNear);
    RunFrames(1);
  }
  EXPECT_TRUE(ring->activeSelf());
  EXPECT_FALSE(pair->activeSelf());
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::PauseGame);
  EXPECT_NE(FramesUntil(kWin), -1);
  // The bobbing has to end with the rescue, leaving him at his starting height.
  RunSeconds(1);
  EXPECT_NEAR(Boy()->transform()->position().y, Boy()->InitPositionY, 1e-3f);
}

TEST_F(BoyHelpTest, WithoutRescueHeDrownsAfterTenSecondsAndTheLevelFails) {
  Play("Lv 2");
  const float startY = Boy()->InitPositionY;
  RunSeconds(0.5f);
  EXPECT_LT(Boy()->transform()->position().y, startY - 0.5f);  // bobbing
  Take();
  // 0.5 + 9.3 = 9.8 s is just short of the ten, and the 0.3 after the check brings it to 10.1.
  RunSeconds(9.3f);
  EXPECT_FALSE(Contains(Take(), "BouthDeathLock[]"));
  RunSeconds(0.3f);
  auto lines = Take();
  EXPECT_TRUE(Contains(lines, "BouthDeathLock[]"));
  EXPECT_TRUE(Contains(lines, "camera: Cameras/CM_TopView"));
  // Drowning has begun but the level isn't lost yet; that takes until 10 + 2.5 = 12.5 s, and the
  // next run reaches 12.7.
  EXPECT_FALSE(Failed());
  RunSeconds(2.6f);  // "Drown" lasts 2.5 s
  EXPECT_TRUE(Failed());
}

class BoyDeliveryTest : public BoyTest {};

TEST_F(BoyDeliveryTest, FoodWithoutAMatchingNameStaysWithThePetAndTheLastItemWinsAtOnce) {
  Play("Lv 3");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  const engine::Vector3 boy{0.3f, 0.45f, 1.2f}, dogAt{-0.3f, 0.45f, 1.2f};
  engine::GameObject* cookie = Obj("catNdog/Dog/Cookie");
  ASSERT_NE(cookie, nullptr);
  Take();
  Touch(Dog(), dogAt, 10);
  // The dog is noticed, so the cookie is refused for its name and not because the dog is out of
  // reach.
  EXPECT_EQ(Boy()->heads.size(), 1u);
  EXPECT_TRUE(cookie->activeSelf());
  EXPECT_TRUE(Dog()->isOtherMoving);  // still carried
  EXPECT_EQ(Boy()->OtherThings.size(), 1u);
  EXPECT_FALSE(Contains(Take(), kWin));
  Touch(Dog(), {-0.95f, 0.45f, 0});

  // Fetched before the delivery, which empties OtherThings; front() on an empty list is not
  // allowed.
  engine::GameObject* shown = Boy()->OtherThings.front().get();
  EXPECT_FALSE(shown->activeSelf());
  Touch(Cat(), boy, 1);
  // Three frames in all, too few for any animation wait, so the win has to come straight from the
  // delivery.
  RunFrames(2);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_TRUE(Boy()->OtherThings.empty());
  EXPECT_EQ(Count(Take(), kWin), 1);
  // Deliveries after the list is empty are ignored.
  Touch(Cat(), {0.95f, 0.45f, 0});
  Touch(Dog(), dogAt, 10);
  EXPECT_TRUE(cookie->activeSelf());
  EXPECT_FALSE(Contains(Take(), kWin));
}

TEST_F(BoyDeliveryTest, EachSockFillsTheNextPlaceAndTheLastOneEndsWithAJump) {
  Play("Lv 4");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  const engine::Vector3 boy{0.3f, 0.45f, 1.2f}, dogAt{-0.3f, 0.45f, 1.2f};
  // Both places are fetched up front, since delivered items leave OtherThings.
  engine::GameObject* sockL = Boy()->OtherThings[0].get();
  engine::GameObject* sockR = Boy()->OtherThings[1].get();
  EXPECT_EQ(State(), "Sit");
  Take();
  Touch(Cat(), boy, 10);
  EXPECT_TRUE(sockL->activeSelf());
  EXPECT_FALSE(sockR->activeSelf());
  EXPECT_EQ(engine::GameObject::Find("catNdog/Cat/Sock"), nullptr);  // taken from the cat
  // The first sock leaves play running; the pause comes with the one that fills the last place.
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::InGame);
  Touch(Cat(), {0.95f, 0.45f, 0});
  Touch(Dog(), dogAt, 3);
  EXPECT_TRUE(sockR->activeSelf());
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::PauseGame);
  EXPECT_TRUE(Contains(Take(), "camera: Cameras/CM_TopView"));
  // The jump may have begun during the three frames run above, so the 60 frames of one second are
  // expected as 58, give or take 3.
  EXPECT_NEAR(FramesUntil(kWin), 58, 3);  // "Jump" lasts 1 s
  EXPECT_EQ(State(), "Jump");
}

TEST_F(BoyDeliveryTest, IceCreamBallsCountByNameAndTheLastReportsAtOnce) {
  Play("Lv 6");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  EXPECT_EQ(State(), "WaitForIce");
  Take();
  RunSeconds(3);                                                       // both have dropped into his reach
  EXPECT_EQ(engine::GameObject::Find("Pink_Ice_CreamBall"), nullptr);  // eaten: hidden
  EXPECT_EQ(engine::GameObject::Find("Ice_CreamBall (1)"), nullptr);
  EXPECT_TRUE(Obj("Scoop1")->activeSelf());
  EXPECT_TRUE(Obj("Scoop2")->activeSelf());
  // Two balls but one win, and play stays InGame, unlike the endings that pause for an animation.
  EXPECT_EQ(Count(Take(), kWin), 1);
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::InGame);
}

class BoyCoinTest : public BoyTest {};

TEST_F(BoyCoinTest, SteeredByTheDragAndReportsAllCoinsOnce) {
  Play("Lv 5");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  BoyAction* boy = Boy();
  EXPECT_EQ(boy->CoinCount, 2);
  auto* steering = boy->GetComponent<SimapleMove>();
  ASSERT_NE(steering, nullptr);
  EXPECT_TRUE(steering->FollowRotation);
  EXPECT_FLOAT_EQ(steering->ForceRate(), 1.5f);
  Take();
  // Kinematic, so that forces can't carry him off a coin before it is counted.
  boy->rigi->SetIsKinematic(true);
  for (const char* coin : {"Coin1", "Coin2"}) {
    boy->transform()->SetPosition(Obj(coin)->transform()->position());
    RunFrames(3);
  }
  EXPECT_EQ(GameControl::Instance()->GotCoinCount, 2);
  // One more second gives a repeated win time to show up in the count.
  RunFrames(60);
  EXPECT_EQ(Count(Take(), kWin), 1);
  EXPECT_FALSE(steering->enabled());
}

class BoyPlayTest : public BoyTest {};

TEST_F(BoyPlayTest, SlideWalksAtEightTenthsThenSlidesAndEndsFiveUnitsTowardTheCamera) {
  Play("Lv 7");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  BoyAction* boy = Boy();
  EXPECT_TRUE(boy->startWalk);
  engine::Vector3 before = boy->transform()->position();
  RunFrames(6);
  // 8 * 0.8 is 6.4 units a second, so 6 frames or 0.1 s make 0.64 units.
  EXPECT_NEAR(engine::Vector3::Distance(before, boy->transform()->position()), 8 * 0.8f * 6 / 60.0f, 1e-3f);
  EXPECT_EQ(State(), "Walk");
  // 3.4 units at 6.4 per second, arriving within 1 unit of the foot.
  for (int i = 0; i < 120 && boy->startWalk; ++i) RunFrames(1);
  EXPECT_TRUE(boy->StartSlide);
  engine::Vector3 top = Obj("SlideTop")->transform()->position();
  // He may miss the exact top by one frame's step at 8 units a second, about 0.133.
  EXPECT_LT(engine::Vector3::Distance(boy->transform()->position(), top), 8 / 60.0f + 1e-3f);
  Take();
  for (int i = 0; i < 120 && boy->StartSlide; ++i) RunFrames(1);
  EXPECT_FALSE(boy->StartSlide);
  engine::Vector3 end = boy->transform()->position();
  EXPECT_NEAR(end.y, 0, 1e-4f);
  // Five units toward the camera from z 4 is z -1.
  EXPECT_NEAR(end.z, 4 - 5, 1e-3f);
  engine::Vector3 bottom = Obj("SlideEnd")->transform()->position();
  EXPECT_LT(std::abs(end.x - bottom.x), 2.0f);
  EXPECT_NEAR(FramesUntil(kWin), 60, 3);  // "Happy" lasts 1 s
}

TEST_F(BoyPlayTest, SwingStretchesTheRopeAndEndsAfterTheCappedSwing) {
  Play("Lv 8");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  EXPECT_FLOAT_EQ(engine::FindObjectOfType<engine::Rope>()->stretchingScale(), 1.5f);
  EXPECT_TRUE(Boy()->transform()->forward().x > 0.99f);
  // The kennel took the dog in the first frame; the swing starts 3 s later and lasts 4 s, capped
  // at 3.
  const int frames = FramesUntil(kWin, 600);
  EXPECT_EQ(State(), "Swing");
  // Three seconds of waiting and three of capped swing make 360 frames, less what ran before
  // counting began; an uncapped 4 s swing would come out near 420. FramesUntil gives -1 when no
  // win comes, and this lower bound catches that too.
  EXPECT_GT(frames, 5 * 60 - 20);
  EXPECT_LT(frames, 6 * 60);
}

TEST_F(BoyPlayTest, HitsACopyOfTheBallForwardAfterOneSecondPerClipAgainAndAgain) {
  Play("Lv 11");
  engine::GameObject* tee = Obj("Baseball");
  // Counts the moving bodies whose name contains "Baseball". The ball on the tee is not among
  // them, which the 0 before the first hit confirms.
  auto balls = [] {
    int n = 0;
    for (auto* body : engine::FindObjectsOfType<engine::Rigidbody>())
      if (body->gameObject()->name().find("Baseball") != std::string::npos && !body->isKinematic()) ++n;
    return n;
  };
  RunSeconds(0.5f);
  EXPECT_EQ(balls(), 0);
  // The looks come at 0.5, 1.7 and 4.9 s and find 0, 1 and 2 balls, so the first hit lies between
  // the first two and the second before the last.
  RunSeconds(1.2f);
  EXPECT_EQ(balls(), 1);
  EXPECT_FALSE(tee->activeSelf());
  RunSeconds(3.2f);
  EXPECT_EQ(balls(), 2);
}

TEST_F(BoyPlayTest, TheEmptiedBallPitRescuesHim) {
  Play("Lv 13");
  EXPECT_TRUE(Contains(Take(), "HintBroadcast[\"Default\",\"UI/Sprites/BitIt\"]"));
  engine::Transform* balls = Obj("BallPit/Balls")->transform();
  // The pets eat balls out of the pit; below 300 it counts as emptied.
  while (balls->childCount() >= 300) balls->GetChild(0)->SetParent(nullptr);
  RunFrames(1);
  EXPECT_EQ(State(), "GetAlive");
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::PauseGame);
  EXPECT_NEAR(FramesUntil(kWin), 90, 3);  // "GetAlive" lasts 1.5 s
}

class BoyTriggerTest : public BoyTest {};

TEST_F(BoyTriggerTest, APetEatingHisFoodMakesHimCryAndFailsTheLevel) {
  Play("Lv 9");
  // Held as a pointer because the plate is hidden once eaten, and Find passes over hidden objects.
  engine::GameObject* food = Obj("FoodPlate");
  Take();
  Touch(Dog(), food->transform()->position() + engine::Vector3{0, 0.45f, 0});
  auto lines = Take();
  EXPECT_TRUE(Contains(lines, "audio: Audio/Bite"));
  EXPECT_FALSE(food->activeSelf());
  EXPECT_EQ(State(), "Cry");
  RunSeconds(2.2f);
  EXPECT_TRUE(Failed());
}

TEST_F(BoyTriggerTest, TheBoyReachingHisFoodEatsHappilyAndAPetLaterChangesNothing) {
  Play("Lv 9");
  Take();
  // Kinematic, so physics doesn't push him away from the spot beside the plate.
  Boy()->rigi->SetIsKinematic(true);
  Boy()->transform()->SetPosition(Obj("FoodPlate")->transform()->position() + engine::Vector3{0.4f, 0, 0.3f});
  RunFrames(3);
  EXPECT_TRUE(Contains(Take(), "BouthDeathLock[]"));
  EXPECT_EQ(State(), "Happy");
  // He stands at (0.4, 0.3) from the plate in x and z, so the way to it is (-0.8, -0.6) after
  // scaling to length 1; -0.7 leaves room for a turn not quite finished.
  EXPECT_LT(Boy()->transform()->forward().x, -0.7f);  // turned to the plate
  Touch(Dog(), Obj("FoodPlate")->transform()->position() + engine::Vector3{0, 0.45f, 0});
  EXPECT_TRUE(Obj("FoodPlate")->activeSelf());
  EXPECT_NE(FramesUntil(kWin, 120), -1);
  // Time for a late failure from the dog's visit to show itself.
  RunSeconds(1);
  EXPECT_FALSE(Failed());
}

TEST_F(BoyTriggerTest, WithoutABoyAPetEatingTheFoodFailsNothing) {
  Play("Lv 9");
  // Gone at once, so no frame passes with the boy still there to see the food eaten.
  engine::Object::DestroyImmediate(Obj("Boy"));
  engine::GameObject* food = Obj("FoodPlate");
  Touch(Dog(), food->transform()->position() + engine::Vector3{0, 0.45f, 0});
  EXPECT_FALSE(food->activeSelf());
  // As long as the longest wait of an ending, so a failure that was merely delayed would have come
  // by now.
  RunSeconds(3);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::InGame);
}

TEST_F(BoyTriggerTest, TheSchoolGoalWalksHimToTheDoorThenCounts) {
  Play("Lv 10");
  BoyAction* boy = Boy();
  Take();
  boy->rigi->SetIsKinematic(true);
  // The goal's position is one unit above the ground he stands on, so the height is taken off
  // again.
  boy->transform()->SetPosition(Obj("School/Goal")->transform()->position() - engine::Vector3{0, 1, 0});
  RunFrames(3);
  EXPECT_TRUE(boy->anim->GetBool("Walk"));
  EXPECT_FALSE(boy->GetComponent<engine::Collider>()->enabled());
  // Reaching the goal doesn't count yet; the win comes about a second later, when he is at the
  // door.
  EXPECT_FALSE(Contains(Take(), kWin));
  EXPECT_NEAR(FramesUntil(kWin), 60, 3);
  EXPECT_FALSE(boy->anim->GetBool("Walk"));
  EXPECT_LT(
      engine::Vector3::Distance(boy->transform()->position(), Obj("School/Door")->transform()->position()),
      1e-3f);
}

TEST_F(BoyTriggerTest, PulledAlongHeWalksWhileMovingAndFacesWhereHeGoes) {
  Play("Lv 10");
  BoyAction* boy = Boy();
  boy->rigi->SetVelocity({3, 0, 0});
  RunFrames(2);
  EXPECT_TRUE(boy->anim->GetBool("Walk"));
  RunFrames(10);
  EXPECT_GT(boy->transform()->forward().x, 0.9f);
  // 0.2 counts as standing. The exact 0 below shows that the leftover speed is taken away and not
  // left to fade.
  boy->rigi->SetVelocity({0.2f, 0, 0});
  RunFrames(2);
  EXPECT_FALSE(boy->anim->GetBool("Walk"));
  EXPECT_EQ(boy->rigi->velocity().x, 0.0f);
}

TEST_F(BoyTriggerTest, TheBallHeLooksForCountsOnceAndStopsHim) {
  // Stored before Play, so the value is there when the level's objects start.
  engine::PlayerPrefs::SetInt(Ball::GuideLevelKey, 99);  // the football's guide was shown elsewhere
  Play("Lv 12");
  GameControl::Instance()->levelSetting->WinConditionsNum = 5;
  BoyAction* boy = Boy();
  engine::GameObject* ball = Obj("FootBall");
  Take();
  for (int visit = 0; visit < 2; ++visit) {
    // The ball is 0.6 units from him for three frames and then far off for three, so the second
    // visit is a new contact and still adds no second win.
    ball->transform()->SetPosition(boy->transform()->position() + engine::Vector3{0, 0.5f, -0.6f});
    RunFrames(3);
    ball->transform()->SetPosition({4, 0.5f, 6});
    RunFrames(3);
  }
  EXPECT_EQ(Count(Take(), kWin), 1);
  EXPECT_TRUE(boy->rigi->isKinematic());
  EXPECT_FALSE(boy->anim->GetBool("Walk"));
}
