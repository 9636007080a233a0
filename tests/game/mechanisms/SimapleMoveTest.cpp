// Drag steering on the "Drag" fixture level: a crate with SimapleMove on open ground, the camera
// behind it looking along +z, so a drag to the right pushes towards +x and a drag up towards +z.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/core/GameControl.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/ui/GamePlayPanel.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

using engine::Vector2;
using engine::Vector3;

namespace {

class SimapleMoveTest : public testing_support::MechanismsTest {
 protected:
  void SetUp() override {
    MechanismsTest::SetUp();
    Play("Drag");
    crate_ = Obj("Crate");
    move_ = crate_->GetComponent<SimapleMove>();
    ASSERT_NE(move_, nullptr);
    ASSERT_NE(move_->rigi.get(), nullptr);
    RunFrames(30);  // the crate settles on the ground
    home_ = crate_->transform()->position();
  }
  // Holds the pointer `frames` frames `drag` pixels from where it went down; returns how far the
  // crate went meanwhile.
  Vector3 Drag(Vector2 drag, int frames = 20) {
    const Vector3 start = crate_->transform()->position();
    Press(kCentre);
    MoveTo(kCentre + drag);
    RunFrames(frames);
    Vector3 moved = crate_->transform()->position() - start;
    moved.y = 0;
    return moved;
  }
  void Reset() {
    if (move_->isHold) Release();
    crate_->transform()->SetPosition(home_);
    move_->rigi->SetVelocity({});
    RunFrames(10);
  }

  static constexpr Vector2 kCentre{540, 900};
  engine::GameObject* crate_ = nullptr;
  SimapleMove* move_ = nullptr;
  Vector3 home_;
};

TEST_F(SimapleMoveTest, DragsPushAlongTheScreenAxesTheWayAllows) {
  struct Case {
    SimapleMoveType way;
    Vector2 drag;
    Vector3 expected;  // direction of travel, zero for none
  };
  const Case cases[] = {
      {SimapleMoveType::None, {30, 0}, {}},  // inside the dead zone
      {SimapleMoveType::None, {0, 0}, {}},   // at the centre
      {SimapleMoveType::None, {49, 0}, {}},  // just inside
      {SimapleMoveType::None, {120, 0}, {1, 0, 0}},
      {SimapleMoveType::None, {0, 120}, {0, 0, 1}},
      {SimapleMoveType::None, {-90, -90}, {-0.7071f, 0, -0.7071f}},
      {SimapleMoveType::MoveX, {0, 120}, {}},  // up and down push nothing
      {SimapleMoveType::MoveX, {-120, 40}, {-1, 0, 0}},
      {SimapleMoveType::MoveZ, {120, 0}, {}},  // sideways pushes nothing
      {SimapleMoveType::MoveZ, {40, -120}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(c.way) << " drag " << c.drag.x << ","
                                    << c.drag.y);
    Reset();
    move_->moveWay = c.way;
    const Vector3 moved = Drag(c.drag);
    ASSERT_NE(move_->playPanel.get(), nullptr) << "a crate placed in the level finds the panel when pressed";
    if (c.expected == Vector3::zero()) {
      EXPECT_LT(moved.magnitude(), 1e-3f);
    } else {
      EXPECT_GT(moved.magnitude(), 0.3f);
      EXPECT_GT(Vector3::Dot(moved.normalized(), c.expected), 0.99f);
    }
    // The knob follows the pointer whether or not it pushes.
    const Vector3 knob = move_->playPanel->catImage->transform()->localPosition();
    EXPECT_EQ(knob.x > 0.5f, c.drag.x > 0);
    EXPECT_EQ(knob.x < -0.5f, c.drag.x < 0);
    Release();
    EXPECT_EQ(move_->playPanel->catImage->transform()->localPosition(), Vector3::zero()) << "back on release";
  }
}

TEST_F(SimapleMoveTest, ANegativeForceRateReadsZeroAndPushesNothing) {
  move_->SetForceRate(-3);
  EXPECT_EQ(move_->ForceRate(), 0.0f);
  EXPECT_LT(Drag({200, 0}).magnitude(), 1e-3f);
  move_->SetForceRate(2.5f);
  EXPECT_EQ(move_->ForceRate(), 2.5f);
}

TEST_F(SimapleMoveTest, WhileHeldTheSpeedStaysAtSixEvenWithAHugePush) {
  move_->SetForceRate(500);
  crate_->GetComponent<engine::Rigidbody>()->SetUseGravity(false);  // no ground friction to hide the cap
  Press(kCentre);
  MoveTo(kCentre + Vector2{0, 200});
  float top = 0;
  for (int i = 0; i < 40; ++i) {
    RunFrames(1);
    const float speed = move_->rigi->velocity().magnitude();
    EXPECT_LE(speed, 6.0f + 1e-4f) << "frame " << i;
    top = std::max(top, speed);
  }
  EXPECT_GT(top, 5.9f) << "the push reaches the cap";
}

TEST_F(SimapleMoveTest, LettingGoBrakesWithinFramesInAndOutOfPlay) {
  for (GameProcess process : {GameProcess::InGame, GameProcess::OutGame}) {
    SCOPED_TRACE(static_cast<int>(process));
    Reset();
    Drag({200, 0}, 30);
    Release();
    RunFrames(5);  // the last push still waiting for a physics step is spent
    GameControl::Instance()->gameProcess = process;
    move_->rigi->SetVelocity({5, 0, 0});
    RunFrames(1);
    // 30 x 1/60 s: half the speed goes each frame at 60 frames per second.
    EXPECT_LE(move_->rigi->velocity().magnitude(), 2.6f);
    RunFrames(10);
    EXPECT_LT(move_->rigi->velocity().magnitude(), 0.05f);
    GameControl::Instance()->gameProcess = GameProcess::InGame;
  }
}

// The level ends (the lose panel, say) while the finger is still down: lifting it over the panel
// lets go, so the object brakes instead of rolling on behind the panel.
TEST_F(SimapleMoveTest, AFingerLiftedAfterPlayEndedStillLetsGo) {
  Drag({200, 0}, 20);
  ASSERT_TRUE(move_->isHold);
  GameControl::Instance()->gameProcess = GameProcess::OutGame;
  RunFrames(3);
  EXPECT_TRUE(move_->isHold) << "still held while the finger is down";
  Release();
  move_->rigi->SetVelocity({5, 0, 0});
  RunFrames(10);
  EXPECT_FALSE(move_->isHold);
  EXPECT_LT(move_->rigi->velocity().magnitude(), 0.05f);
  GameControl::Instance()->gameProcess = GameProcess::InGame;
}

TEST_F(SimapleMoveTest, APointerAlreadyDownWhenSteeringBeginsPushesNothing) {
  move_->SetEnabled(false);
  Press(kCentre);
  move_->SetEnabled(true);
  MoveTo(kCentre + Vector2{200, 0});
  RunFrames(20);
  EXPECT_LT((crate_->transform()->position() - home_).magnitude(), 1e-3f);
  Release();
  EXPECT_GT(Drag({200, 0}).magnitude(), 0.3f) << "the next press steers";
}

TEST_F(SimapleMoveTest, OutOfPlayTheDragPushesNothing) {
  GameControl::Instance()->gameProcess = GameProcess::OutGame;
  EXPECT_LT(Drag({200, 0}).magnitude(), 1e-3f);
}

TEST_F(SimapleMoveTest, FollowRotationFacesTheMotionAndKeepsItsHeadingAtRest) {
  move_->FollowRotation = true;
  const engine::Quaternion before = crate_->transform()->rotation();
  Press(kCentre);
  MoveTo(kCentre + Vector2{20, 0});  // held but not pushed: no motion to face
  RunFrames(5);
  EXPECT_EQ(crate_->transform()->rotation(), before);
  MoveTo(kCentre + Vector2{200, 0});
  RunFrames(20);
  EXPECT_GT(Vector3::Dot(crate_->transform()->forward(), Vector3{1, 0, 0}), 0.99f);
}

}  // namespace
