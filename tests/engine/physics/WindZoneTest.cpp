/*
 * Checks which bodies a wind zone pushes, in which direction and how hard. Each test takes a zone
 * from one helper, adjusts it, puts balls in and around it, steps the world and reads their
 * velocities; some also ask WindAt for the wind at a point directly. A ball outside the zone must
 * have exactly zero velocity, so nothing else may act on it.
 */
#include "engine/physics/WindZone.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;

namespace {

class WindZoneTest : public physics_test::PhysicsTest {
 protected:
  // Fills in the fields of both shapes, and the mode decides which count. With size 4 and centre 2
  // along Z, the box starts at the object and reaches 4 units forward.
  static WindZone* Zone(WindZoneMode mode, Vector3 pos) {
    GameObject* go = GameObject::Create("Wind");
    go->transform()->SetPosition(pos);
    auto* z = go->AddComponent<WindZone>();
    z->mode = mode;
    z->size = {2, 2, 4};
    z->center = {0, 0, 2};
    z->radius = 2;
    z->strength = 5;
    return z;
  }
};

TEST_F(WindZoneTest, ABoxBlowsAlongItsForwardOnlyOnBodiesInside) {
  WindZone* z = Zone(WindZoneMode::Box, {0, 0, 0});
  GameObject* inside = Ball("Inside", {0, 0, 3}, 0.2f, false);
  GameObject* outside = Ball("Outside", {0, 0, -1}, 0.2f, false);
  GameObject* fixed = Ball("Fixed", {0.5f, 0, 1}, 0.2f, false);
  fixed->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(10);
  // A steady force of 5 on a unit mass over 10 steps of 0.02 s.
  EXPECT_NEAR(inside->GetComponent<Rigidbody>()->velocity().z, 1.0f, 0.05f);
  // Compared exactly: one step of wind would already leave 0.1 here. The kinematic ball is inside
  // the box but must not move at all.
  EXPECT_EQ(outside->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
  EXPECT_EQ(fixed->transform()->position(), (Vector3{0.5f, 0, 1}));
  EXPECT_EQ(z->WindAt({0, 0, 3.9f}), (Vector3{0, 0, 5}));
  EXPECT_EQ(z->WindAt({0, 0, 4.1f}), Vector3::zero());
}

TEST_F(WindZoneTest, ABallBlowsOutwardAndNothingAtItsCentre) {
  WindZone* z = Zone(WindZoneMode::Sphere, {0, 0, 0});
  z->center = Vector3::zero();
  // The centre has no outward direction, so the wind there is zero and not a division by a zero
  // length.
  EXPECT_EQ(z->WindAt(Vector3::zero()), Vector3::zero());
  GameObject* right = Ball("Right", {1, 0, 0}, 0.2f, false);
  GameObject* far = Ball("Far", {2.5f, 0, 0}, 0.2f, false);
  Steps(10);
  // The ball is about half way to the rim and still gains the full 5 x 0.2 s = 1, so the push
  // doesn't fade with distance.
  EXPECT_NEAR(right->GetComponent<Rigidbody>()->velocity().x, 1.0f, 0.05f);
  EXPECT_EQ(far->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
  // Scaled objects scale the ball by their largest axis.
  z->transform()->SetLocalScale({1, 2, 1});
  // The largest scale, 2, makes the radius 4, so x = 3.5 is inside although the scale along X is
  // 1.
  EXPECT_NE(z->WindAt({3.5f, 0, 0}), Vector3::zero());
}

TEST_F(WindZoneTest, FollowsItsParentAndLeavesUnchosenLayersAndModesAlone) {
  GameObject* holder = GameObject::Create("Holder");
  WindZone* z = Zone(WindZoneMode::Box, {0, 0, 0});
  z->transform()->SetParent(holder->transform(), false);
  holder->transform()->SetPosition({10, 0, 0});
  holder->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is now +X
  GameObject* ball = Ball("Ball", {13, 0, 0}, 0.2f, false);
  GameObject* pet = Ball("Pet", {12, 0, 0.5f}, 0.2f, false);
  pet->layer = 8;
  z->affects = ~(1 << 8);
  z->forceMode = ForceMode::VelocityChange;
  Steps(1);
  // The turned box covers x from 10 to 14, with both balls inside. VelocityChange adds the whole 5
  // in one step, where a force would add 0.1; the unchanged value after disabling shows that no
  // second push came.
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 5.0f, 1e-3f);
  EXPECT_EQ(pet->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
  z->SetEnabled(false);
  Steps(1);
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 5.0f, 1e-3f);
}

}  // namespace
