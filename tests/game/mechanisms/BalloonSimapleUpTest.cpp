// The rising balloon on the "Rising" fixture level: it carries the cat of a bare pair on its hinge
// from the start; a thorn, an obstacle ledge and the goal hoop are parked far aside until a test
// moves them next to it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/BalloonSimapleUp.h"
#include "game/mechanisms/BrokenBalloon.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace {

class BalloonSimapleUpTest : public testing_support::MechanismsTest {
 protected:
  void SetUp() override {
    MechanismsTest::SetUp();
    engine::SceneManager::LoadScene("Rising");
    RunFrames(2);
    balloon_ = Obj("Rising")->GetComponent<BalloonSimapleUp>();
    ASSERT_NE(balloon_, nullptr);
  }
  // The balloon's body: the trigger sphere on its skin, 1.08 above the knot.
  Vector3 Body() const { return balloon_->transform()->position() + Vector3{0, 1.08f, 0}; }
  // Moves an obstacle, the flat ledge (4 wide, 0.5 thick) or the wall (0.5 thick, 6 high), and lets
  // a physics step see it there: queries see colliders where the last step left them.
  void Place(const char* obstacle, Vector3 offsetFromPets) {
    Obj(obstacle)->transform()->SetPosition(balloon_->RayOri->position() + offsetFromPets);
    RunFrames(2);
  }
  void Ledge(Vector3 offsetFromPets) { Place("Ledge", offsetFromPets); }

  BalloonSimapleUp* balloon_ = nullptr;
};

TEST_F(BalloonSimapleUpTest, ItTakesThePetsAtOnceAndRisesWhenPlayStarts) {
  Strings load = Take();
  EXPECT_EQ(Count(load, "BouthDeathLock[]"), 1);
  EXPECT_EQ(balloon_->RayOri.get(), Cat()->transform()) << "probes start at the carried pets";
  EXPECT_TRUE(balloon_->rigi->isKinematic());
  const float before = balloon_->transform()->position().y;
  RunFrames(30);
  EXPECT_EQ(balloon_->transform()->position().y, before) << "held until play starts";

  Play("Rising");
  balloon_ = Obj("Rising")->GetComponent<BalloonSimapleUp>();
  EXPECT_FALSE(balloon_->rigi->isKinematic());
  RunFrames(1);
  EXPECT_FLOAT_EQ(balloon_->rigi->velocity().y, BalloonSimapleUp::UpSpeed);
  const float y0 = balloon_->transform()->position().y;
  RunFrames(30);
  EXPECT_GT(balloon_->transform()->position().y, y0 + 5);
  EXPECT_GT(Cat()->transform()->position().y, 5.0f) << "the cat goes up with it";
  // The fingers no longer steer the heads.
  EXPECT_FALSE(Contains(Take(), "LockHead[\"Rising\",\"catNdog/Cat\"]"));
}

TEST_F(BalloonSimapleUpTest, AnObstacleWithinSevenAboveStopsTheRise) {
  Play("Rising");
  balloon_ = Obj("Rising")->GetComponent<BalloonSimapleUp>();
  RunFrames(10);
  struct Case {
    float above;
    float rise;
  };
  for (Case c : {Case{6.0f, 0.0f}, Case{9.5f, BalloonSimapleUp::UpSpeed}, Case{6.5f, 0.0f}}) {
    SCOPED_TRACE(c.above);
    balloon_->rigi->SetVelocity({1.5f, 0, 0});
    Ledge({0, c.above, 0});
    EXPECT_FLOAT_EQ(balloon_->rigi->velocity().y, c.rise);
    EXPECT_GT(balloon_->rigi->velocity().x, 0.5f) << "the sideways motion is left alone";
  }
}

TEST_F(BalloonSimapleUpTest, SidewaysDragsPushAndAnObstacleAheadWeakensThePush) {
  Play("Rising");
  balloon_ = Obj("Rising")->GetComponent<BalloonSimapleUp>();
  Ledge({0, 20, 0});  // out of the probes' reach
  // A press before any drag has no direction and pushes nothing.
  Press({540, 900});
  RunFrames(3);
  EXPECT_EQ(balloon_->moveDir, Vector3::zero());
  EXPECT_EQ(balloon_->ForceRate, BalloonSimapleUp::HorizontalSpeed);
  // 35 px is too short, 116 px takes the direction; only the screen's x counts.
  MoveTo({575, 900});
  EXPECT_EQ(balloon_->moveDir, Vector3::zero());
  MoveTo({600, 1000});
  EXPECT_NEAR(balloon_->moveDir.x, 1.0f, 1e-3f);
  EXPECT_NEAR(balloon_->moveDir.y, 0.0f, 1e-6f);
  EXPECT_EQ(balloon_->lastPoints, Vector3(600, 1000, 0));

  struct Case {
    float ahead;
    float rate;
  };
  // The wall's near face is 0.25 short of its centre.
  for (Case c :
       {Case{3.0f, BalloonSimapleUp::kBlockedForceRate}, Case{7.5f, BalloonSimapleUp::HorizontalSpeed},
        Case{4.5f, BalloonSimapleUp::kBlockedForceRate}, Case{5.0f, BalloonSimapleUp::HorizontalSpeed}}) {
    SCOPED_TRACE(c.ahead);
    Place("Wall", {c.ahead, 0, 0});
    EXPECT_EQ(balloon_->ForceRate, c.rate);
  }
  Place("Wall", {0, 0, 30});
  const float x0 = balloon_->transform()->position().x;
  RunFrames(20);
  EXPECT_GT(balloon_->transform()->position().x, x0 + 0.2f);

  // Let go and press again: the old direction keeps pushing until a new 50 px drag.
  Release();
  Press({300, 900});
  MoveTo({280, 900});
  EXPECT_NEAR(balloon_->moveDir.x, 1.0f, 1e-3f);
  MoveTo({240, 900});
  EXPECT_NEAR(balloon_->moveDir.x, -1.0f, 1e-3f);
  Release();
}

TEST_F(BalloonSimapleUpTest, AThornPopsTheBalloonAndTheLevelFailsTwoSecondsLater) {
  Play("Rising");
  balloon_ = Obj("Rising")->GetComponent<BalloonSimapleUp>();
  RunFrames(5);
  auto* hinge = balloon_->GetComponent<engine::HingeJoint>();
  GameObject* thorn = Obj("Thorn");
  thorn->transform()->SetPosition(Body() - Vector3{0, 1.2f, 0});
  RunFrames(2);
  EXPECT_FALSE(balloon_->gameObject()->activeSelf());
  EXPECT_EQ(hinge->connectedBody(), nullptr) << "the pets fall";
  GameObject* broken = engine::GameObject::Find("BrokenBalloon(Clone)");
  ASSERT_NE(broken, nullptr);
  EXPECT_TRUE(broken->activeSelf());
  EXPECT_FALSE(Failed());

  // The shreds stay where it burst; the knot and the string fly off backwards at 20 per second.
  auto* remains = broken->GetComponent<BrokenBalloon>();
  ASSERT_EQ(remains->brokens.size(), 6u);
  for (auto& piece : remains->brokens) EXPECT_EQ(piece->parent(), nullptr);
  const Vector3 shred = remains->brokens[0]->position();
  const Vector3 at = broken->transform()->position();
  RunFrames(30);
  EXPECT_NEAR((broken->transform()->position() - at).z, -10.0f, 0.01f);
  Vector3 drift = remains->brokens[0]->position() - shred;
  drift.y = 0;
  EXPECT_LT(drift.magnitude(), 1.0f);

  RunFrames(80);  // 1.9 s after the pop
  EXPECT_FALSE(Failed());
  RunFrames(12);
  EXPECT_TRUE(Failed());
  EXPECT_EQ(GameControl::Instance()->gameProcess, GameProcess::OutGame);
}

TEST_F(BalloonSimapleUpTest, TheGoalStopsItAndAPopAfterTheWinStaysAWin) {
  Play("Rising");
  balloon_ = Obj("Rising")->GetComponent<BalloonSimapleUp>();
  RunFrames(5);
  Take();
  Obj("Goal")->transform()->SetPosition(Body());
  RunFrames(2);
  Strings won = Take();
  EXPECT_EQ(Count(won, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(won, "GameWin[]"));
  EXPECT_TRUE(balloon_->rigi->isKinematic());
  // Held there even while play would go on (a level with more goals): the rise no longer moves it.
  GameControl::Instance()->gameProcess = GameProcess::InGame;
  const Vector3 stopped = balloon_->transform()->position();
  RunFrames(30);
  EXPECT_EQ(balloon_->transform()->position(), stopped);
  GameControl::Instance()->gameProcess = GameProcess::OutGame;

  Obj("Thorn")->transform()->SetPosition(Body() - Vector3{0, 1.2f, 0});
  RunFrames(2);
  EXPECT_FALSE(balloon_->gameObject()->activeSelf()) << "popped all the same";
  RunFrames(150);
  EXPECT_FALSE(Failed());
}

}  // namespace
