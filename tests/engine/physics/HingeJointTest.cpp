#include <cmath>

#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;

namespace {

class HingeJointTest : public physics_test::PhysicsTest {};

TEST_F(HingeJointTest, SwingsAboutItsAxisThroughTheAnchor) {
  // A box hanging from a pivot 1 m to its left, released horizontal: it swings down about Z.
  GameObject* arm = Box("Arm", {1, 0, 0}, {0.4f, 0.4f, 0.4f});
  arm->AddComponent<Rigidbody>();
  auto* hinge = arm->AddComponent<HingeJoint>();
  hinge->SetAnchor({-1, 0, 0});
  hinge->SetAxis({0, 0, 1});
  Steps(1);
  ASSERT_TRUE(hinge->isConnected());
  EXPECT_NEAR(hinge->connectedAnchor().x, 0.0f, 1e-5f);  // the pivot, in world space

  float lowest = 0;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    Vector3 p = arm->transform()->position();
    EXPECT_NEAR(Vector3::Distance(p, {0, 0, 0}), 1.0f, 0.02f) << "step " << i;
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    lowest = std::min(lowest, p.y);
  }
  EXPECT_LT(lowest, -0.95f);
  EXPECT_GT(std::fabs(hinge->angle()), 30.0f);
}

TEST_F(HingeJointTest, LimitsHoldTheAngle) {
  GameObject* arm = Box("Arm", {1, 0, 0}, {0.4f, 0.4f, 0.4f});
  arm->AddComponent<Rigidbody>();
  auto* hinge = arm->AddComponent<HingeJoint>();
  hinge->SetAnchor({-1, 0, 0});
  hinge->SetAxis({0, 0, 1});
  hinge->SetUseLimits(true);
  hinge->SetLimits({-20, 20});
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    EXPECT_LE(std::fabs(hinge->angle()), 23.0f);
  }
  EXPECT_LT(arm->transform()->position().y, -0.2f);
}

// What the lock targets do: a kinematic target's hinge takes a head at run time, carries it,
// and lets it go again.
TEST_F(HingeJointTest, ConnectSwingAndDisconnectAtRunTime) {
  GameObject* target = Box("Target", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
  auto* targetBody = target->AddComponent<Rigidbody>();
  targetBody->SetIsKinematic(true);
  auto* hinge = target->AddComponent<HingeJoint>();
  hinge->SetAnchor({0, -1, 0});
  hinge->SetAxis({0, 0, 1});

  GameObject* head = Ball("Head", {0.5f, 2, 0}, 0.25f);
  auto* headBody = head->GetComponent<Rigidbody>();
  headBody->SetConstraints(RigidbodyConstraints::FreezeAll);  // held still until it bites
  Steps(5);
  EXPECT_EQ(head->transform()->position(), (Vector3{0.5f, 2, 0}));

  headBody->SetConstraints(RigidbodyConstraints::None);
  hinge->SetConnectedBody(headBody);
  ASSERT_TRUE(hinge->isConnected());
  auto fromAnchor = [&] {
    return (head->transform()->position() - (target->transform()->position() + Vector3{0, -1, 0}))
        .magnitude();
  };
  float lowest = 2;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    EXPECT_NEAR(fromAnchor(), 0.5f, 0.03f) << "step " << i;
    lowest = std::min(lowest, head->transform()->position().y);
  }
  // It swung down under the anchor instead of falling away.
  EXPECT_LT(lowest, 1.6f);

  // Moving the target carries the head along.
  for (int i = 0; i < 50; ++i) {
    target->transform()->SetPosition(target->transform()->position() + Vector3{0.04f, 0, 0});
    Steps(1);
  }
  EXPECT_GT(head->transform()->position().x, 1.0f);
  EXPECT_LT(head->transform()->position().y, 2.6f);

  // Changing the head's settings while held keeps the connection.
  headBody->SetMass(2);
  Steps(20);
  EXPECT_TRUE(hinge->isConnected());
  EXPECT_NEAR(fromAnchor(), 0.5f, 0.03f);

  hinge->SetConnectedBody(nullptr);
  Steps(60);
  EXPECT_GT(fromAnchor(), 2.0f);
}

TEST_F(HingeJointTest, ZeroAxisKeepsOnlyTheAnchor) {
  GameObject* arm = Box("Arm", {1, 0, 0}, {0.4f, 0.4f, 0.4f});
  arm->AddComponent<Rigidbody>()->SetVelocity({0, 0, 2});
  auto* hinge = arm->AddComponent<HingeJoint>();
  hinge->SetAnchor({-1, 0, 0});
  hinge->SetAxis({0, 0, 0});
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    EXPECT_NEAR(Vector3::Distance(arm->transform()->position(), {0, 0, 0}), 1.0f, 0.03f);
  }
  // Free to leave the XY plane, as a hinge about Z would not let it.
  EXPECT_GT(std::fabs(arm->transform()->position().z), 0.2f);
}

TEST_F(HingeJointTest, DestroyedConnectedBodyLeavesTheJointOnTheWorld) {
  GameObject* a = Box("A", {0, 0, 0}, {0.4f, 0.4f, 0.4f});
  a->AddComponent<Rigidbody>();
  GameObject* b = Box("B", {0, 1, 0}, {0.4f, 0.4f, 0.4f});
  b->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* hinge = a->AddComponent<HingeJoint>();
  hinge->SetAnchor({0, 1, 0});
  hinge->SetConnectedBody(b->GetComponent<Rigidbody>());
  Steps(10);
  EXPECT_NEAR(a->transform()->position().y, 0.0f, 0.02f);
  Object::DestroyImmediate(b);
  Steps(30);
  EXPECT_EQ(hinge->connectedBody(), nullptr);
  EXPECT_TRUE(hinge->isConnected());
  EXPECT_NEAR(a->transform()->position().y, 0.0f, 0.05f);
}

}  // namespace
