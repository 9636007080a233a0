// The football, the bowling pins, the ball pit and the ice-cream spitting on the levels of
// data/sling: "Lv 1" three pins 7 units ahead of a slingshot, "Lv 3" a football in front of the cat
// with the goal behind it, "Lv 4" the ball pit (330 balls, the boy sitting in it) with the cat
// eating and an ice-cream truck to bite.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Material.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/SceneFile.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/rope/RopeRenderer.h"
#include "game/characters/BoyAction.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/Ball.h"
#include "game/mechanisms/BallsPool.h"
#include "game/mechanisms/BowlingPin.h"
#include "game/mechanisms/SpawnIceCream.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UIPanelType.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

using engine::PlayerPrefs;
using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace testing_support {

class BallsTest : public MechanismsTest {
 protected:
  BallsTest() { levels_ = "sling"; }
  // Plays a football level whose two-hand guide was shown on another level already.
  void PlayFootball() {
    PlayerPrefs::SetInt(Ball::GuideLevelKey, 99);
    Play("Lv 3");
  }
  static bool GuideShown() {
    return Contains(UIPanelManager::Instance().StackNames(), UIPanelType::DoubleHandGuidPanel);
  }
};

}  // namespace testing_support

namespace {

using testing_support::BallsTest;

// The ball templates and the fixture levels built from them load without a word: a typo would
// leave a piece out.
TEST_F(BallsTest, EveryBallTemplateAndLevelLoadsCleanly) {
  for (const char* scene : {"Lv 1", "Lv 2", "Lv 3", "Lv 4"}) {
    SCOPED_TRACE(scene);
    problems_.clear();
    engine::SceneManager::LoadScene(scene);
    RunFrames(3);
    EXPECT_EQ(problems_, Strings{});
  }
  problems_.clear();
  for (const char* name :
       {"SlingShot", "SlingBall", "FootBall", "FootballGoal", "BowlingPin", "BallsPool", "IceCreamBall"})
    EXPECT_NE(engine::InstantiateTemplate(std::string("Mechanisms/") + name, Vector3{40, 0, 40},
                                          engine::Quaternion::identity()),
              nullptr)
        << name;
  RunFrames(2);
  EXPECT_EQ(problems_, Strings{});
}

TEST_F(BallsTest, APinCountsOnceWhenTippedPastFiftyDegreesOrFallenBelowMinusOne) {
  struct Case {
    const char* what;
    float tilt;  // degrees about x
    float y;
    bool counts;
  };
  const Case cases[] = {
      {"upright", 0, 0, false},
      {"tipped just under 50", 49.9f, 0, false},
      {"tipped just over 50", 50.1f, 0, true},
      {"on its side", 90, 0, true},
      {"at -1", 0, -0.999f, false},
      {"below -1", 0, -1.01f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play("Lv 1");
    auto* pin = Obj("Pin1")->GetComponent<BowlingPin>();
    ASSERT_NE(pin, nullptr);
    // Held in place, so only the pose decides.
    pin->rigi->SetIsKinematic(true);
    pin->transform()->SetPosition({pin->initPosition.x, c.y, pin->initPosition.z});
    pin->transform()->SetRotation(engine::Quaternion::Euler(c.tilt, 0, 0));
    Take();
    RunFrames(3);
    EXPECT_EQ(Count(Take(), "GetWinCondition[]"), c.counts ? 1 : 0);
    EXPECT_EQ(pin->notCollide, !c.counts);
  }
}

TEST_F(BallsTest, AFallenPinSettlesOutOfTheWayAndStandsAgainAtTheLevelStart) {
  Play("Lv 1");
  auto* pin = Obj("Pin1")->GetComponent<BowlingPin>();
  ASSERT_NE(pin->_collider.get(), nullptr);
  // Knocked over and still sliding fast: counted, but still solid.
  pin->transform()->SetRotation(engine::Quaternion::Euler(80, 0, 0));
  pin->rigi->SetVelocity({0, 0, 6});
  RunFrames(1);
  ASSERT_FALSE(pin->notCollide);
  pin->rigi->SetVelocity({0, 0, 6});
  RunFrames(1);
  EXPECT_TRUE(pin->notFall);
  EXPECT_FALSE(pin->_collider->isTrigger());
  // Slowed down: it stops blocking and rests.
  pin->rigi->SetVelocity({0, 0, 1.5f});
  RunFrames(1);
  EXPECT_FALSE(pin->notFall);
  EXPECT_TRUE(pin->_collider->isTrigger());
  EXPECT_FALSE(pin->enabled());
  Take();
  RunFrames(20);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0) << "once per pin";

  pin->OnLevelInit(1);
  EXPECT_TRUE(pin->notCollide);
  EXPECT_TRUE(pin->notFall);
  EXPECT_TRUE(pin->enabled());
  EXPECT_FALSE(pin->_collider->isTrigger());
  EXPECT_EQ(pin->transform()->position(), pin->initPosition);
  EXPECT_EQ(pin->transform()->rotation(), engine::Quaternion::identity());
  EXPECT_EQ(pin->rigi->velocity(), Vector3::zero());
}

TEST_F(BallsTest, TheFootballHintHidesOnTheFirstTouchOfAPetOnly) {
  PlayFootball();
  auto* ball = Obj("FootBall")->GetComponent<Ball>();
  ASSERT_NE(ball, nullptr);
  const Vector3 at = ball->transform()->position();
  // Something that is not a pet brushes it: the hint stays.
  engine::GameObject* crate = engine::GameObject::Create("Crate");
  crate->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  crate->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  Take();
  crate->transform()->SetPosition(at);
  RunFrames(3);
  EXPECT_EQ(Count(Take(), "HideHint[\"Default\"]"), 0);
  EXPECT_FALSE(ball->haveHide);

  Touch(Cat(), at + Vector3{0, 0, -0.9f});
  EXPECT_EQ(Count(Take(), "HideHint[\"Default\"]"), 1);
  EXPECT_TRUE(ball->haveHide);
  // Off and on again, and the dog too: no second hide.
  Touch(Cat(), at + Vector3{0, 0, -4});
  Touch(Dog(), ball->transform()->position() + Vector3{0, 0, -0.9f});
  Touch(Cat(), ball->transform()->position() + Vector3{0, 0, -0.9f});
  EXPECT_EQ(Count(Take(), "HideHint[\"Default\"]"), 0);
}

TEST_F(BallsTest, TheTwoHandGuideShowsOnTheFirstFootballLevelAndThatLevelAgain) {
  struct Case {
    int stored;  // "FootBallGuidLevel" before play; level 3 is played
    bool shown;
    int after;
  };
  for (const Case& c : {Case{-1, true, 3}, Case{3, true, 3}, Case{2, false, 2}, Case{7, false, 7}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt(Ball::GuideLevelKey, c.stored);
    engine::SceneManager::LoadScene("Lv 3");
    RunFrames(2);
    GameControl::Instance()->SetCurLevel(3);
    Take();
    Messenger::Broadcast(StringMgr::GameStart);
    RunFrames(1);
    const Strings out = Take();
    EXPECT_TRUE(Contains(out, "HintBroadcast[\"Default\",\"UI/Sprites/SlingGoalHint\"]"));
    EXPECT_EQ(GuideShown(), c.shown);
    EXPECT_EQ(PlayerPrefs::GetInt(Ball::GuideLevelKey, -1), c.after);
    if (c.shown) UIPanelManager::Instance().PopPanel();
  }
}

TEST_F(BallsTest, TheBallInTheGoalWinsAndAHeadThereDoesNot) {
  PlayFootball();
  engine::GameObject* goal = Obj("Goal");
  const Vector3 mouth = goal->transform()->position() + Vector3{0, 0.6f, 0.5f};
  Take();
  Touch(Dog(), mouth);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
  auto* ball = Obj("FootBall")->GetComponent<Ball>();
  ball->transform()->SetPosition(mouth);
  RunFrames(3);
  const Strings out = Take();
  EXPECT_EQ(Count(out, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(out, "GameWin[]"));
}

// The goal counts a ball once its middle is over the goal line between the posts; the ball's wider
// pet-sensing trigger must not let one resting in front of the line or beside a post count.
TEST_F(BallsTest, TheGoalCountsABallOnlyOverTheLineBetweenThePosts) {
  struct Case {
    const char* where;
    Vector3 offset;  // from the goal's foot; the posts stand at x -1.55 and 1.55, the line at z 0
    bool counts;
  };
  const Case cases[] = {
      {"a hand's width in front of the line", {0, 0.45f, -0.15f}, false},
      {"just over the line", {0, 0.45f, 0.1f}, true},
      {"over the line by the left post", {-1.3f, 0.45f, 0.6f}, true},
      {"beside the right post", {1.9f, 0.45f, 0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    PlayFootball();
    auto* ball = Obj("FootBall")->GetComponent<Ball>();
    ball->rigi->SetIsKinematic(true);
    Take();
    ball->transform()->SetPosition(Obj("Goal")->transform()->position() + c.offset);
    RunFrames(3);
    EXPECT_EQ(Count(Take(), "GetWinCondition[]"), c.counts ? 1 : 0);
  }
}

TEST_F(BallsTest, ALevelStartBringsTheFootballBackToRest) {
  PlayFootball();
  auto* ball = Obj("FootBall")->GetComponent<Ball>();
  ball->rigi->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  ball->rigi->SetVelocity({3, 0, 0});
  ball->gameObject()->SetActive(false);
  ball->OnLevelInit(3);
  EXPECT_TRUE(ball->gameObject()->activeSelf());
  EXPECT_EQ(ball->rigi->constraints(), engine::RigidbodyConstraints::None);
  EXPECT_EQ(ball->rigi->velocity(), Vector3::zero());
}

TEST_F(BallsTest, EatingPitBallsSwellsTheRopeWithSoundsAtLeastAFifthOfASecondApart) {
  Play("Lv 4");
  engine::GameObject* pit = Obj("BallPit/Balls");
  ASSERT_NE(pit->GetComponent<BallsPool>(), nullptr);
  const int full = pit->transform()->childCount();
  ASSERT_EQ(full, 330);
  // Padding keeps the pit from emptying while mouthfuls are counted.
  for (int i = 0; i < 100; ++i) engine::GameObject::Create("Padding", pit->transform());
  const int padded = pit->transform()->childCount();
  RunFrames(15);  // the eating timer has run out
  Take();
  const auto ballAt = [&](int i) { return pit->transform()->GetChild(i)->position(); };

  // A mouthful of several balls at once: one sound.
  Touch(Cat(), ballAt(0), 2);
  const int afterFirst = pit->transform()->childCount();
  EXPECT_GE(padded - afterFirst, 2) << "the head overlaps several balls";
  EXPECT_EQ(Count(Take(), "audio: Audio/Bite"), 1);
  const float swell = GameControl::Instance()->RopeMat->GetFloat(engine::RopeRenderer::kSize);
  EXPECT_NEAR(swell, 0.01f * (padded - afterFirst), 1e-4f);

  // More within 0.2 s: eaten, silently.
  RunFrames(3);
  Touch(Cat(), ballAt(40), 2);
  EXPECT_LT(pit->transform()->childCount(), afterFirst);
  EXPECT_EQ(Count(Take(), "audio: Audio/Bite"), 0);
  // After 0.2 s the next mouthful sounds again.
  RunFrames(12);
  Touch(Cat(), ballAt(80), 2);
  EXPECT_EQ(Count(Take(), "audio: Audio/Bite"), 1);
  EXPECT_FALSE(pit->GetComponent<BallsPool>()->haveEnd);
}

TEST_F(BallsTest, EatingThePitBelowThreeHundredFreesTheBoy) {
  Play("Lv 4");
  engine::GameObject* pit = Obj("BallPit/Balls");
  auto* pool = pit->GetComponent<BallsPool>();
  ASSERT_NE(pool->boy.get(), nullptr);
  Take();
  // Eaten balls leave the pit: down to 300 nothing happens, 299 ends it.
  while (pit->transform()->childCount() > BallsPool::endCount)
    pit->transform()->GetChild(0)->SetParent(nullptr, true);
  RunFrames(2);
  EXPECT_FALSE(pool->haveEnd);
  pit->transform()->GetChild(0)->SetParent(nullptr, true);
  RunFrames(2);
  EXPECT_TRUE(pool->haveEnd);
  EXPECT_EQ(Count(Take(), "BouthDeathLock[]"), 1);
  // He gets up ("GetAlive") and wins once the animation has played.
  RunFrames(200);
  const Strings out = Take();
  EXPECT_EQ(Count(out, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(out, "GameWin[]"));
}

TEST_F(BallsTest, BitingSomethingMakesTheOtherPetSpitAnIceCreamEverySecond) {
  Play("Lv 4");
  Take();
  Touch(Cat(), Obj("Truck")->transform()->position() + Vector3{0, 0.8f, -0.6f});
  ASSERT_TRUE(Cat()->IsLocked());
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_TopView);
  const auto spat = [] {
    int n = 0;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
      if (root->name() == "Ice_CreamBall(Clone)") ++n;
    return n;
  };
  // After 0.5 s the bulge runs down the rope from the cat to the dog over 1 s.
  const auto rope = [] { return GameControl::Instance()->RopeMat; };
  RunFrames(60);
  EXPECT_EQ(spat(), 0);
  EXPECT_FLOAT_EQ(rope()->GetFloat(engine::RopeRenderer::kSize), 0.5f);
  const float curve = rope()->GetFloat(engine::RopeRenderer::kCurve);
  EXPECT_GT(curve, 0.2f);
  EXPECT_LT(curve, 1.0f);
  const Vector3 dogAt = Dog()->transform()->position();
  RunFrames(40);
  ASSERT_EQ(spat(), 1);
  // The ball leaves from inside the dog's head without shoving it, or its aim would wander.
  EXPECT_LT(Vector3::Distance(dogAt, Dog()->transform()->position()), 0.05f);
  EXPECT_LT(rope()->GetFloat(engine::RopeRenderer::kCurve), curve) << "the next swallow has begun";
  RunFrames(60);
  EXPECT_EQ(spat(), 2);
  // The newest, thrown from the dog's head a moment ago: still rising, and a lob that comes down
  // within a few units rather than a shot off the field.
  engine::GameObject* newest = nullptr;
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
    if (root->name() == "Ice_CreamBall(Clone)") newest = root;
  ASSERT_NE(newest, nullptr);
  const Vector3 v = newest->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_GT(v.y, 0.0f);
  EXPECT_LT(v.magnitude(), 8.0f);
  // Play over: the spit under way still comes, then the routine finds play over and stops.
  GameControl::Instance()->GameFail();
  RunFrames(120);
  EXPECT_EQ(spat(), 3);
  RunFrames(120);
  EXPECT_EQ(spat(), 3);
}

}  // namespace
