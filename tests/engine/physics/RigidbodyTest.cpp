/*
 * Checks how a rigid body turns settings, forces and transform changes into motion. Most tests
 * make bodies, advance them by a known number of 0.02 s steps and compare position or velocity
 * with values worked out for that many steps. Data goes both ways: a step writes the body's motion
 * to its transform, and a transform moved between steps moves the body. Further tests cover
 * settings read from and written to JSON, colliders on children, nested bodies and the limit on
 * steps in one long frame.
 */
#include <cmath>

#include "engine/io/FieldTable.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physics_test::FixedHook;

namespace {

class RigidbodyTest : public physics_test::PhysicsTest {};

float Axis(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

struct FreezeCase {
  RigidbodyConstraints flag;
  // True if the flag locks turning about the axis, false if it locks moving along it.
  bool rotation;
  // 0 to 2 for x to z; -1 matches no axis, so the case without a flag expects them all to move.
  int axis;
};

class FreezeFlagTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

// Each bit holds its own axis, against a steady push and against an off-centre hit, while the
// other axes stay free.
TEST_P(FreezeFlagTest, HoldsItsAxisAgainstPushAndHit) {
  const FreezeCase fc = GetParam();
  GameObject* body = Ball("Body", {0, 0, 0}, 0.5f, false);
  auto* rb = body->GetComponent<Rigidbody>();
  rb->SetConstraints(fc.flag);
  // Drag and the speed limit are taken out of the way, so that they cannot be what keeps a
  // rotation small.
  rb->SetAngularDrag(0);
  rb->SetMaxAngularVelocity(100);
  auto* hook = body->AddComponent<FixedHook>();
  int stepsLeft = 10;
  hook->fn = [&] {
    // The hook goes on running for the rest of the test but does nothing after 10 steps, so the
    // last five steps of the first loop coast. On a ball of mass 1 the force adds 20 * 0.02 = 0.4
    // m/s along x in each pushed step.
    if (stepsLeft-- <= 0) return;
    rb->AddForce({20, 30, 40});
    rb->AddTorque({0.5f, 0.7f, 0.9f});
  };

  Vector3 maxPos, maxAng;
  // Keeps the largest absolute values over both phases, so even a brief slip on a frozen axis
  // shows. The body starts at the origin, so its position is also its displacement.
  auto track = [&] {
    Vector3 p = body->transform()->position(), w = rb->angularVelocity();
    maxPos = {std::max(maxPos.x, std::fabs(p.x)), std::max(maxPos.y, std::fabs(p.y)),
              std::max(maxPos.z, std::fabs(p.z))};
    maxAng = {std::max(maxAng.x, std::fabs(w.x)), std::max(maxAng.y, std::fabs(w.y)),
              std::max(maxAng.z, std::fabs(w.z))};
  };
  for (int i = 0; i < 15; ++i) {
    Steps(1);
    track();
  }
  // Then, at rest again, a heavy fast ball strikes it off-centre on every axis.
  rb->SetVelocity({});
  rb->SetAngularVelocity({});
  // Across the flight path the centres are 0.35 and 0.25 apart, about 0.43 together. That is less
  // than the radii's sum of 0.8, so the ball hits, but off-centre. At 25 m/s it covers 0.5 m a
  // step and arrives well within the 40 steps.
  GameObject* bullet = Ball("Bullet", body->transform()->position() + Vector3{-3, 0.35f, 0.25f}, 0.3f, false);
  bullet->GetComponent<Rigidbody>()->SetMass(5);
  bullet->GetComponent<Rigidbody>()->SetVelocity({25, 0, 0});
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    track();
  }

  for (int axis = 0; axis < 3; ++axis) {
    bool frozen = axis == fc.axis;
    float pos = Axis(maxPos, axis), ang = Axis(maxAng, axis);
    // A flag may hold one motion on one axis only; the rest must pass the lower limit, so a flag
    // that froze too much would fail as well.
    if (!fc.rotation && frozen) {
      EXPECT_LT(pos, 1e-5f) << "position axis " << axis << " moved";
    } else {
      EXPECT_GT(pos, 0.05f) << "position axis " << axis << " should be free";
    }
    if (fc.rotation && frozen) {
      EXPECT_LT(ang, 1e-5f) << "rotation axis " << axis << " turned";
    } else {
      EXPECT_GT(ang, 0.05f) << "rotation axis " << axis << " should be free";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bits, FreezeFlagTest,
                         ::testing::Values(FreezeCase{RigidbodyConstraints::FreezePositionX, false, 0},
                                           FreezeCase{RigidbodyConstraints::FreezePositionY, false, 1},
                                           FreezeCase{RigidbodyConstraints::FreezePositionZ, false, 2},
                                           FreezeCase{RigidbodyConstraints::FreezeRotationX, true, 0},
                                           FreezeCase{RigidbodyConstraints::FreezeRotationY, true, 1},
                                           FreezeCase{RigidbodyConstraints::FreezeRotationZ, true, 2},
                                           // No flag: every axis moves (the checks above can fail).
                                           FreezeCase{RigidbodyConstraints::None, false, -1}));

TEST_F(RigidbodyTest, FreezeFlagsReadFromSceneNamesAndBits) {
  GameObject* go = Ball("B", {0, 0, 0});
  auto* rb = go->GetComponent<Rigidbody>();
  ReadContext ctx("test.scene.json");
  FieldTable<Rigidbody>::Of().Read(*rb, Json{{"constraints", "FreezeRotation"}, {"mass", 3}}, ctx);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(rb->mass(), 3.0f);
  // 6 is 2 + 4, the bits of the X and Y position flags. A field read from a name or a number is
  // written back below as a number.
  FieldTable<Rigidbody>::Of().Read(*rb, Json{{"constraints", 6}}, ctx);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX);
  WriteContext wctx;
  Json out = Json::object();
  FieldTable<Rigidbody>::Of().Write(*rb, out, wctx);
  EXPECT_EQ(out["constraints"], 6);
  EXPECT_EQ(out["angularDrag"], 0.05f);
  EXPECT_EQ(out["drag"], 0.0f);
  EXPECT_THROW(FieldTable<Rigidbody>::Of().Read(*rb, Json{{"constraints", "FreezeSideways"}}, ctx),
               LoadError);
  // Bits are flags: any OR of them reads, a bit that is none of them does not (bit 1 is unused).
  for (int bad : {1, 128, -1}) {
    try {
      FieldTable<Rigidbody>::Of().Read(*rb, Json{{"constraints", bad}}, ctx);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.jsonPath(), "/constraints");
      EXPECT_NE(e.reason().find("nor a combination of its flags"), std::string::npos) << e.what();
    }
  }
  // Still the value from reading 6: a read that fails leaves the field as it was.
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionX);
}

struct ForceCase {
  ForceMode mode;
  float expectedVelocity;  // after one step, mass 2, force 10 along x
};

class ForceModeTest : public physics_test::PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByItsRule) {
  GameObject* go = Ball("B", {0, 0, 0}, 0.5f, false);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetMass(2);
  // A step before the force, so that the body is already in the world when it is pushed.
  Steps(1);
  rb->AddForce({10, 0, 0}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
  // Continuous modes act for one step only; the velocity then holds.
  Steps(3);
  EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(RigidbodyTest, TorqueModesAndRelativeTorque) {
  GameObject* go = Ball("B", {0, 0, 0}, 0.5f, false);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  Steps(1);
  // VelocityChange leaves the inertia out, so 2 arrives unchanged as rad/s.
  rb->AddTorque({0, 0, 2}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().z, 2.0f, 1e-4f);

  // Impulse: divided by the sphere's inertia 2/5 m r^2 = 0.1.
  rb->SetAngularVelocity({});
  rb->AddTorque({0, 0.1f, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().y, 1.0f, 1e-3f);

  // A relative torque about local X of a body turned 90° about Y acts about world -Z.
  rb->SetAngularVelocity({});
  go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  // Lets the body take the new rotation from its transform before the torque is given in local
  // axes.
  Steps(1);
  rb->AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
  Steps(1);
  Vector3 w = rb->angularVelocity();
  EXPECT_NEAR(w.x, 0, 1e-4f);
  // The absolute value tests the axis and the size of the turn, not its direction.
  EXPECT_NEAR(std::fabs(w.z), 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, FallsUnderGravityAndFeedsTheTransform) {
  GameObject* go = Ball("B", {0, 10, 0});
  // Velocity changes before position in each step, so step k falls 9.81 * 0.02^2 * k. Fifty steps
  // make about 5.003 m, where the continuous formula would give 4.905.
  Steps(50);  // 1 s
  // Semi-implicit Euler over 50 steps of 0.02 s: 9.81 * 0.02^2 * (50*51/2).
  EXPECT_NEAR(go->transform()->position().y, 10 - 9.81f * 0.0004f * 1275, 1e-3f);
  EXPECT_NEAR(go->GetComponent<Rigidbody>()->velocity().y, -9.81f, 1e-3f);
}

TEST_F(RigidbodyTest, MovedTransformTeleportsTheBody) {
  GameObject* go = Ball("B", {0, 0, 0}, 0.5f, false);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetVelocity({1, 0, 0});
  Steps(10);
  EXPECT_NEAR(go->transform()->position().x, 0.2f, 1e-4f);
  // The jump must not turn into speed: the body goes on at 1 m/s and covers another 0.2 m in 10
  // steps from its new place.
  go->transform()->SetPosition({5, 5, 5});
  Steps(10);
  EXPECT_NEAR(go->transform()->position().x, 5.2f, 1e-4f);
  EXPECT_NEAR(go->transform()->position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, SettingsChangesReaddTheBodyKeepingItsMotion) {
  GameObject* go = Ball("B", {0, 0, 0}, 0.5f, false);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetVelocity({3, 0, 0});
  Steps(5);
  rb->SetMass(5);
  rb->SetDrag(0);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  // Read before another step runs, so the motion has to survive the setters themselves. Ten steps
  // in all at 3 m/s then make 0.6 m.
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
  Steps(5);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
  EXPECT_NEAR(go->transform()->position().x, 0.6f, 1e-4f);

  // Kinematic: stays where it is put, ignores gravity and forces.
  rb->SetUseGravity(true);
  rb->SetIsKinematic(true);
  Vector3 held = go->transform()->position();
  // Large enough to show if it were applied now, or kept and released once the body is dynamic
  // again.
  rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Steps(20);
  EXPECT_EQ(go->transform()->position(), held);
  // Back to dynamic: starts at rest and falls.
  rb->SetIsKinematic(false);
  EXPECT_EQ(rb->velocity(), Vector3{});
  Steps(10);
  EXPECT_LT(go->transform()->position().y, held.y - 0.05f);
  // The 3 m/s from before would have carried it 0.6 m along x in these 10 steps.
  EXPECT_NEAR(go->transform()->position().x, held.x, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesDynamicOnes) {
  GameObject* pusher = Box("Pusher", {-2, 0, 0});
  auto* krb = pusher->AddComponent<Rigidbody>();
  krb->SetIsKinematic(true);
  GameObject* ball = Ball("Ball", {0, 0, 0}, 0.5f, false);
  for (int i = 0; i < 50; ++i) {
    // Moving 0.05 m in each 0.02 s step amounts to 2.5 m/s. The box first touches the ball after
    // 20 moves, with its centre at x = -1, and after 50 its front face is at x = 1.
    pusher->transform()->SetPosition(pusher->transform()->position() + Vector3{0.05f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 0.5f, 1e-4f);
  EXPECT_GT(ball->transform()->position().x, 1.0f);
  EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneBodyAroundTheirCentreOfMass) {
  GameObject* root = GameObject::Create("Body");
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  root->AddComponent<SphereCollider>()->SetRadius(0.5f);
  GameObject* child = GameObject::Create("Arm", root->transform());
  child->transform()->SetLocalPosition({2, 0, 0});
  child->AddComponent<SphereCollider>()->SetRadius(0.5f);
  Steps(1);
  // Two equal spheres at x = 0 and x = 2 balance at 1.
  EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-5f);
  EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), rb);
  // A ray hits the child collider where the child is, and the body turns them together.
  rb->SetAngularVelocity({0, 0, 3.14159265f / 2});
  rb->SetAngularDrag(0);
  // One second at a quarter turn per second about the centre of mass at x = 1 takes the arm from
  // (2, 0) to (1, 1). The default angular drag of 0.05 would leave it short, hence the 0 above.
  Steps(50);
  Vector3 arm = child->transform()->position();
  EXPECT_NEAR(arm.x, 1.0f, 0.05f);
  EXPECT_NEAR(arm.y, 1.0f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(arm + Vector3{0, 0, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, child->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody(), rb);
}

// Bodies below other bodies move on their own, whatever order they were made in.
TEST_F(RigidbodyTest, NestedBodiesSimulateIndependently) {
  GameObject* ship = GameObject::Create("Ship");
  GameObject* passenger = Ball("Passenger", {0, 2, 0}, 0.3f, true);
  // The passenger has its own body before the ship gets one, so adding the ship's must not take
  // over the passenger's collider.
  passenger->transform()->SetParent(ship->transform());
  ship->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 2});
  auto* shipBody = ship->AddComponent<Rigidbody>();
  shipBody->SetUseGravity(false);
  shipBody->SetVelocity({2, 0, 0});
  Steps(20);
  // The ship sailed 0.8 m; the passenger fell straight down in the world, not carried along.
  EXPECT_NEAR(ship->transform()->position().x, 0.8f, 1e-3f);
  // The passenger falls 9.81 * 0.0004 * 210 = 0.82 m, where 210 is 20 * 21 / 2. At y = 1.18 it is
  // still clear of the ship, whose top is at 0.1.
  Vector3 p = passenger->transform()->position();
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.y, 2 - 9.81f * 0.0004f * 210, 2e-3f);
  EXPECT_EQ(passenger->GetComponent<Collider>()->attachedRigidbody(), passenger->GetComponent<Rigidbody>());
}

// A 1 s hitch is clamped to maximumDeltaTime: 16 steps of 0.02 s, not 50.
TEST_F(RigidbodyTest, StepCountAfterAHitchIsBoundedByTheClamp) {
  GameObject* go = Ball("B", {0, 0, 0});
  Steps(1);
  auto before = Physics::stepCount();
  PlayerLoop::RunFrame(1.0f);
  EXPECT_EQ(PlayerLoop::lastFixedSteps(), 16);
  EXPECT_EQ(Physics::stepCount() - before, 16u);
  // 17 steps of gravity: the one before the hitch and the 16 within it.
  EXPECT_NEAR(go->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.02f * 17, 1e-3f);
}

}  // namespace
