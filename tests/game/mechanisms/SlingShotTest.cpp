// The slingshot levels of data/sling on the real templates: "Lv 1" the slingshot held from the
// start (the heads rest on its handles) with three balls and three pins 7 units ahead; "Lv 2" the
// same slingshot whose only ammunition is the boy.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/SlingShot.h"
#include "game/mechanisms/SlingShotBall.h"
#include "game/pets/SimapleLock.h"
#include "game/ui/GamePlayPanel.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

using engine::Vector2;
using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace testing_support {

class SlingTest : public MechanismsTest {
 protected:
  SlingTest() { levels_ = "sling"; }

  // Loads the level without starting play: the heads take the handles in the first steps.
  SlingShot* Load(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    RunFrames(3);
    return Sling();
  }
  static SlingShot* Sling() { return Obj("SlingShot")->GetComponent<SlingShot>(); }
  static LockObjectBase* Handle(const char* name) {
    return Obj(std::string("SlingShot/") + name)->GetComponent<SimapleLock>();
  }
  static Vector2 OnScreen(Vector3 world) {
    const Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  static int Loaded() { return static_cast<int>(Sling()->usedBallsList.size()); }
  // A root object or a child of the slingshot by name, active or not.
  static engine::GameObject* Any(const std::string& name) {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects()) {
      if (root->name() == name) return root;
      for (auto& child : root->children())
        if (child->name() == name) return child.get();
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
};

}  // namespace testing_support

namespace {

using testing_support::SlingTest;

TEST_F(SlingTest, TwoHeldHandlesLoadABallBeforePlay) {
  SlingShot* sling = Load("Lv 1");
  ASSERT_NE(sling, nullptr);
  EXPECT_EQ(sling->locks.size(), 2u);
  ASSERT_NE(sling->curBall.get(), nullptr);
  EXPECT_TRUE(sling->readyPerfect);
  EXPECT_FALSE(sling->NeverFail);
  // The ball sits in the pouch (the slingshot's own place), kinematic, with the arrow hidden.
  engine::GameObject* ball = sling->curBall->gameObject();
  EXPECT_EQ(ball->transform()->position(), sling->transform()->position());
  EXPECT_TRUE(sling->curBall->rigi->isKinematic());
  EXPECT_EQ(sling->curBall->dirGuid.get(), sling->dirGuid.get());
  EXPECT_FALSE(sling->dirGuid->activeSelf());
  // The first waiting ball went into the band.
  EXPECT_EQ(sling->ballsList.size(), 2u);
  EXPECT_FALSE(Any("Waiting1")->activeSelf());
  EXPECT_TRUE(Any("Waiting2")->activeSelf());
  EXPECT_EQ(Loaded(), 1);
}

TEST_F(SlingTest, OnlyExactlyTwoDistinctHandlesLoad) {
  SlingShot* sling = Load("Lv 1");
  LockObjectBase* left = Handle("HandleLeft");
  LockObjectBase* right = Handle("HandleRight");
  sling->OnLevelInit(1);
  ASSERT_EQ(sling->curBall.get(), nullptr);
  for (const char* spare : {"SpareA", "SpareB", "SpareC", "SpareD"})
    sling->ballsList.emplace_back(engine::GameObject::Create(spare));
  const size_t waiting = sling->ballsList.size();

  // The same handle locked twice is one handle.
  sling->OnHeadLocked(left, Cat());
  sling->OnHeadLocked(left, Dog());
  EXPECT_EQ(sling->locks.size(), 1u);
  EXPECT_EQ(sling->curBall.get(), nullptr);
  // A lock on anything that is not a handle is not counted.
  auto* post = engine::GameObject::Create("Post")->AddComponent<SimapleLock>();
  sling->OnHeadLocked(post, Dog());
  sling->OnHeadLocked(nullptr, Dog());
  EXPECT_EQ(sling->locks.size(), 1u);

  sling->OnHeadLocked(right, Dog());
  ASSERT_NE(sling->curBall.get(), nullptr);
  EXPECT_EQ(Loaded(), 1);

  // Letting one handle go unloads the ball; holding it again loads the next one.
  engine::GameObject* first = sling->curBall->gameObject();
  sling->OnHeadUnlock(left);
  EXPECT_EQ(sling->curBall.get(), nullptr);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(sling->readyPerfect) << "play starting now would guide to no ball";
  sling->OnHeadUnlock(left);  // not held any more: nothing
  sling->OnHeadLocked(left, Cat());
  EXPECT_EQ(Loaded(), 2);
  EXPECT_EQ(sling->ballsList.size(), waiting - 2);

  // A third handle makes three held: not exactly two, so no ball.
  auto* third = engine::GameObject::Create("ThirdHandle")->AddComponent<SimapleLock>();
  sling->unlocks.emplace_back(third);
  sling->OnHeadUnlock(left);
  sling->OnHeadLocked(left, Cat());
  EXPECT_EQ(Loaded(), 3);
  sling->OnHeadLocked(third, Cat());
  EXPECT_EQ(sling->locks.size(), 3u);
  EXPECT_EQ(Loaded(), 3);
}

TEST_F(SlingTest, AnEmptyListBeforePlayLoadsNothingAndWarns) {
  SlingShot* sling = Load("Lv 1");
  sling->OnLevelInit(1);
  sling->ballsList.clear();
  problems_.clear();
  sling->OnHeadLocked(Handle("HandleLeft"), Cat());
  sling->OnHeadLocked(Handle("HandleRight"), Dog());
  EXPECT_EQ(sling->curBall.get(), nullptr);
  EXPECT_EQ(Loaded(), 0);
  EXPECT_TRUE(Contains(problems_, "SlingShot: SlingShot has no ball left to load")) << problems_.size();
  EXPECT_FALSE(Failed());
}

TEST_F(SlingTest, RunningOutOfBallsInPlayWinsOnlyWithTheBoyAsAmmunition) {
  struct Case {
    const char* scene;
    bool boy;
  };
  for (const Case& c : {Case{"Lv 1", false}, Case{"Lv 2", true}}) {
    SCOPED_TRACE(c.scene);
    Play(c.scene);
    SlingShot* sling = Sling();
    EXPECT_EQ(sling->NeverFail, c.boy);
    sling->ballsList.clear();
    Take();
    problems_.clear();
    sling->LoadBall();
    const Strings out = Take();
    EXPECT_EQ(Count(out, "GetWinCondition[]"), c.boy ? 1 : 0);
    EXPECT_EQ(Failed(), !c.boy);
  }
}

TEST_F(SlingTest, PlayWithTheSlingshotHeldStopsThePetsAndPointsAtTheBall) {
  Load("Lv 1");
  Play("Lv 1");
  SlingShot* sling = Sling();
  ASSERT_NE(sling->curBall.get(), nullptr);
  const Strings start = Take();
  EXPECT_TRUE(Contains(start, "BouthDeathLock[]"));
  EXPECT_TRUE(Contains(start, "BallShotGuide[\"SlingBall(Clone)\"]"));
  EXPECT_TRUE(Contains(start, "HintBroadcast[\"Default\",\"UI/Sprites/SlingPullHint\"]"));

  // The panel's hand bobs 200 pixels down from the ball and back; 2 s later it is gone.
  auto* panel = engine::FindObjectOfType<GamePlayPanel>();
  ASSERT_NE(panel, nullptr);
  engine::GameObject* hand = panel->GuideHandImage->gameObject();
  EXPECT_TRUE(hand->activeInHierarchy());
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    low = std::min(low, hand->transform()->position().y);
    high = std::max(high, hand->transform()->position().y);
  }
  EXPECT_NEAR(high - low, 200.0f, 12.0f);
  EXPECT_TRUE(hand->activeInHierarchy());
  RunFrames(70);
  EXPECT_FALSE(hand->activeInHierarchy());
}

TEST_F(SlingTest, PlayWithoutBothHandlesHeldShowsNoGuide) {
  Load("Lv 1");
  Dog()->TryUnlockHead();
  RunFrames(1);
  ASSERT_EQ(Sling()->curBall.get(), nullptr);
  Take();
  engine::Input::QueueTouch(0, engine::TouchPhase::Began, {540, 1400});
  RunFrames(1);
  engine::Input::QueueTouch(0, engine::TouchPhase::Ended, {540, 1400});
  RunFrames(2);
  const Strings start = Take();
  ASSERT_TRUE(Contains(start, "GameStart[]"));
  EXPECT_FALSE(Contains(start, "BouthDeathLock[]"));
  EXPECT_EQ(Count(start, "BallShotGuide[null]") + Count(start, "BallShotGuide[\"SlingBall(Clone)\"]"), 0);
}

TEST_F(SlingTest, PullingBackAimsTheArrowAlongTheShot) {
  Play("Lv 1");
  SlingShotBall* ball = Sling()->curBall;
  ASSERT_NE(ball, nullptr);
  const Vector3 rest = ball->lastPosition;
  const Vector2 press = OnScreen(rest);
  Press(press);
  ASSERT_TRUE(ball->beHold);
  EXPECT_TRUE(ball->dirGuid->activeSelf());

  // Above the press point the slingshot is not drawn: the ball stays put.
  for (int i = 0; i < 10; ++i) MoveTo({press.x + 40, press.y + 120});
  EXPECT_EQ(ball->transform()->position(), rest);

  // Drawn back and to the left: the ball follows at most 5 units a second, the arrow points the
  // other way from the pull.
  MoveTo({press.x - 60, press.y - 150});
  const float step = Vector3::Distance(ball->transform()->position(), rest);
  EXPECT_GT(step, 0.0f);
  EXPECT_LE(step, 5.0f / 60 + 1e-4f);
  for (int i = 0; i < 40; ++i) MoveTo({press.x - 60, press.y - 150});
  const Vector3 pull = ball->transform()->position() - rest;
  EXPECT_LT(pull.z, -1.0f);
  EXPECT_LT(pull.x, 0.0f);
  const Vector3 arrow = ball->dirGuid->transform()->forward();
  EXPECT_GT(Vector3::Dot(arrow, -pull.normalized()), 0.999f);
  EXPECT_EQ(ball->dirGuid->transform()->position(), ball->transform()->position());
  // The band's pouch is drawn back with the ball, just behind it.
  const auto pouch = [] { return Obj("SlingShot/Pouch")->transform()->position(); };
  EXPECT_NEAR(Vector3::Distance(pouch(), ball->transform()->position()), 0.3f, 1e-3f);
  EXPECT_LT(pouch().z, ball->transform()->position().z);

  // However far the pointer goes, the ball stays within 3 units of the pouch.
  for (int i = 0; i < 90; ++i) MoveTo({press.x, press.y - 1500});
  EXPECT_NEAR(Vector3::Distance(ball->transform()->position(), rest), SlingShotBall::MaxMoveRadius, 1e-3f);

  // Let go: shot forward, the arrow put away.
  Release();
  EXPECT_TRUE(ball->beShoot);
  EXPECT_FALSE(ball->beHold);
  EXPECT_FALSE(ball->rigi->isKinematic());
  EXPECT_FALSE(ball->dirGuid->activeSelf());
  RunFrames(2);
  EXPECT_GT(ball->rigi->velocity().z, 10.0f);
  // The shot ball leaves the band, which springs back to the rest point.
  EXPECT_NEAR(Vector3::Distance(pouch(), rest), 0.3f, 1e-3f);
}

TEST_F(SlingTest, ALetGoWithoutAPullShootsNothing) {
  Play("Lv 1");
  SlingShotBall* ball = Sling()->curBall;
  const Vector2 press = OnScreen(ball->lastPosition);
  Press(press);
  Release();
  EXPECT_FALSE(ball->beShoot);
  EXPECT_TRUE(ball->beHold) << "the pull stays open";
  EXPECT_TRUE(ball->rigi->isKinematic());
}

TEST_F(SlingTest, TheShotEndsOnceTheBallHasMovedAndStoppedOrDropsFast) {
  struct Case {
    const char* what;
    std::vector<Vector3> velocities;  // one end-of-shot check each
    bool ends;
  };
  const Case cases[] = {
      {"never moved", {{0, 0, 0}, {0, 0, 0.2f}}, false},
      {"still rolling", {{0, 0, 2}, {0, 0, 0.31f}}, false},
      {"rolled and stopped", {{0, 0, 2}, {0, 0, 0.3f}}, true},
      {"falling faster than 5", {{0, -5.01f, 0}}, true},
      {"falling at 5", {{0, -5, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play("Lv 1");
    SlingShotBall* ball = Sling()->curBall;
    ASSERT_NE(ball, nullptr);
    ball->beShoot = true;
    ball->rigi->SetIsKinematic(false);
    Take();
    for (Vector3 v : c.velocities) {
      ball->rigi->SetVelocity(v);
      ball->CheckShotEnd();
    }
    EXPECT_EQ(ball->willDestroy, c.ends);
    // Reported once; the slingshot then loads the next ball.
    ball->CheckShotEnd();
    const Strings out = Take();
    EXPECT_EQ(Count(out, "ShootAgain[]"), c.ends ? 1 : 0);
    EXPECT_EQ(Loaded(), c.ends ? 2 : 1);
  }
}

TEST_F(SlingTest, AStraightShotKnocksThePinsOverAndWins) {
  Play("Lv 1");
  SlingShotBall* ball = Sling()->curBall;
  const Vector2 press = OnScreen(ball->lastPosition);
  Press(press);
  for (int i = 0; i < 40; ++i) MoveTo({press.x, press.y - 250});
  Release();
  RunFrames(360);
  const Strings out = Take();
  EXPECT_EQ(Count(out, "GetWinCondition[]"), 3);
  EXPECT_TRUE(Contains(out, "GameWin[]"));
  EXPECT_FALSE(Failed());
}

TEST_F(SlingTest, ShotsThatMissUseUpTheBallsAndLose) {
  Play("Lv 1");
  for (int shot = 0; shot < 3; ++shot) {
    SCOPED_TRACE(shot);
    SlingShotBall* ball = Sling()->curBall;
    ASSERT_NE(ball, nullptr);
    const Vector2 press = OnScreen(ball->lastPosition);
    Press(press);
    // Drawn back and far to the right: the ball flies off to the left of the pins.
    for (int i = 0; i < 40; ++i) MoveTo({press.x + 400, press.y - 60});
    Release();
    for (int i = 0; i < 600 && !ball->willDestroy; ++i) RunFrames(1);
    ASSERT_TRUE(ball->willDestroy);
    RunFrames(1);
  }
  const Strings out = Take();
  EXPECT_EQ(Count(out, "ShootAgain[]"), 3);
  EXPECT_EQ(Count(out, "GetWinCondition[]"), 0);
  EXPECT_TRUE(Failed());
}

TEST_F(SlingTest, TheBoyAsAmmunitionWinsWithTheLastShot) {
  Play("Lv 2");
  SlingShot* sling = Sling();
  ASSERT_TRUE(sling->NeverFail);
  EXPECT_FALSE(Any("Boy")->activeSelf()) << "in the band";
  SlingShotBall* ball = sling->curBall;
  ASSERT_NE(ball, nullptr);
  const Vector2 press = OnScreen(ball->lastPosition);
  Press(press);
  for (int i = 0; i < 40; ++i) MoveTo({press.x, press.y - 250});
  Release();
  for (int i = 0; i < 600 && !ball->willDestroy; ++i) RunFrames(1);
  RunFrames(2);
  const Strings out = Take();
  EXPECT_EQ(Count(out, "ShootAgain[]"), 1);
  EXPECT_EQ(Count(out, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(out, "GameWin[]"));
  EXPECT_FALSE(Failed());
}

TEST_F(SlingTest, ALevelStartPutsTheUsedBallsAway) {
  Play("Lv 1");
  SlingShot* sling = Sling();
  engine::GameObject* first = sling->curBall->gameObject();
  sling->curBall->beShoot = true;
  sling->curBall->rigi->SetIsKinematic(false);
  sling->curBall->rigi->SetVelocity({0, -6, 0});
  sling->curBall->CheckShotEnd();
  ASSERT_EQ(Loaded(), 2);
  engine::Ref<engine::GameObject> second = sling->curBall->gameObject();
  sling->OnLevelInit(1);
  RunFrames(1);
  EXPECT_FALSE(first->activeSelf()) << "the shot ball stays in the scene until now";
  EXPECT_EQ(second.get(), nullptr) << "the loaded one is destroyed";
  EXPECT_TRUE(sling->usedBallsList.empty());
  EXPECT_TRUE(sling->locks.empty());
  EXPECT_EQ(sling->curBall.get(), nullptr);
  EXPECT_FALSE(sling->readyPerfect);
}

}  // namespace
