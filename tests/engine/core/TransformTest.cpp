/*
 * Pins down the rotation conventions and hierarchy rules of transforms with small poses that can
 * be worked out by hand. Comparisons allow a tolerance of 1e-4 because rotations go through
 * floating-point trigonometry.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MathExpect.h"

using namespace engine;

namespace {

using testing_support::Vec3Near;

class Transforms : public testing_support::EngineTest {};

TEST_F(Transforms, LeftHandedConventions) {
  // Yaw 90 turns forward (+Z) to right (+X); Euler order applies Z, X, then Y.
  EXPECT_TRUE(Vec3Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right(), 1e-4f));
  // A positive pitch tips forward downwards, and a positive roll lifts right to up.
  EXPECT_TRUE(Vec3Near(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down(), 1e-4f));
  EXPECT_TRUE(Vec3Near(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up(), 1e-4f));
  Vector3 e = Quaternion::Euler(10, 20, 30).eulerAngles();
  EXPECT_TRUE(Vec3Near(e, {10, 20, 30}, 1e-4f));
}

TEST_F(Transforms, WorldPoseThroughParentsAndReparenting) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("c", parent->transform());
  child->transform()->SetLocalPosition({0, 0, 1});
  // Scale, rotation and offset apply in that order: (0,0,1) doubles to (0,0,2), yaw 90 turns it to
  // (2,0,0), and adding (10,0,0) gives (12,0,0).
  EXPECT_TRUE(Vec3Near(child->transform()->position(), {12, 0, 0}, 1e-4f));
  EXPECT_TRUE(Vec3Near(child->transform()->forward(), Vector3::right(), 1e-4f));

  // With true the world pose is kept, so the local values take over what the parent supplied,
  // including its scale of 2.
  child->transform()->SetParent(nullptr, true);
  EXPECT_TRUE(Vec3Near(child->transform()->position(), {12, 0, 0}, 1e-4f));
  EXPECT_TRUE(Vec3Near(child->transform()->localScale(), {2, 2, 2}, 1e-4f));

  // With false the local values are kept, so the child moves in the world: its local (12,0,0) is
  // now scaled and turned by the parent.
  child->transform()->SetParent(parent->transform(), false);
  EXPECT_TRUE(Vec3Near(child->transform()->localPosition(), {12, 0, 0}, 1e-4f));
  EXPECT_EQ(parent->transform()->Find("c"), child->transform());
  EXPECT_TRUE(
      Vec3Near(parent->transform()->InverseTransformPoint(parent->transform()->TransformPoint({1, 2, 3})),
               {1, 2, 3}, 1e-4f));
}

TEST_F(Transforms, ReparentingRefusesCyclesAndKeepsSiblingOrder) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  GameObject* c = GameObject::Create("c", a->transform());
  // B is already a child of a, so this would close a loop; the call leaves a as a root.
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  c->transform()->SetSiblingIndex(0);
  EXPECT_EQ(a->transform()->GetChild(0), c->transform());
  // Moving c to the front shifts b from index 0 to 1.
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
}

}  // namespace
