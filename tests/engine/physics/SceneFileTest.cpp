/*
 * Loads a small physics scene from JSON text into the active scene and follows it from reading to
 * simulation and back. Three tests parse the same text and look its objects up by name; they then
 * step the world, write one object out again or copy it. The last test feeds in a wrongly typed
 * value and checks the error it raises. Field values are compared before Steps is called, because
 * stepping moves the lamp.
 */
#include "engine/io/SceneFile.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;

namespace {

class PhysicsSceneFileTest : public physics_test::PhysicsTest {};

// A lamp hanging from a kinematic hook by a hinge, a trigger under it and a convex block: all
// from the scene format, and running.
const char* kScene = R"({
  "objects": [
    {"id": 1, "name": "Hook", "transform": {"position": [0, 3, 0]},
     "components": [{"type": "Rigidbody", "isKinematic": true},
                    {"type": "SphereCollider", "radius": 0.1}]},
    {"id": 2, "name": "Lamp", "layer": 11, "transform": {"position": [1, 3, 0]},
     "components": [{"type": "Rigidbody", "mass": 2, "angularDrag": 0, "constraints": "FreezePositionZ"},
                    {"type": "CapsuleCollider", "radius": 0.2, "height": 0.8, "direction": 0},
                    {"type": "HingeJoint", "anchor": [-1, 0, 0], "axis": [0, 0, 1],
                     "connectedBody": {"ref": 1, "component": "Rigidbody"},
                     "useLimits": true, "limits": {"min": -60, "max": 60}}]},
    {"id": 3, "name": "Zone", "transform": {"position": [0, 1.5, 0]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4], "center": [0, 0.1, 0]}]},
    {"id": 4, "name": "Block", "transform": {"position": [0, -3, 0]},
     "components": [{"type": "MeshCollider",
                     "vertices": [[-1, 0, -1], [1, 0, -1], [1, 0, 1], [-1, 0, 1], [0, 1, 0]]}]}
  ]
})";

// The lamp is at (1, 3, 0) with its hinge anchor at (-1, 0, 0), so the pivot is at (0, 3, 0),
// where the hook is. The hook is kinematic and stays there, which gives the distance checks their
// fixed centre and a radius of 1.
TEST_F(PhysicsSceneFileTest, ComponentsReadFromASceneAndRun) {
  SceneFile::Read(*SceneManager::GetActiveScene(), Json::parse(kScene), "lamp.scene.json");
  GameObject* lamp = GameObject::Find("Lamp");
  ASSERT_NE(lamp, nullptr);
  auto* rb = lamp->GetComponent<Rigidbody>();
  auto* hinge = lamp->GetComponent<HingeJoint>();
  EXPECT_EQ(rb->mass(), 2.0f);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionZ);
  EXPECT_EQ(hinge->connectedBody(), GameObject::Find("Hook")->GetComponent<Rigidbody>());
  EXPECT_EQ(lamp->GetComponent<CapsuleCollider>()->direction(), 0);
  EXPECT_TRUE(GameObject::Find("Zone")->GetComponent<Collider>()->isTrigger());

  Steps(25);
  ASSERT_TRUE(hinge->isConnected());
  EXPECT_NEAR(Vector3::Distance(lamp->transform()->position(), {0, 3, 0}), 1.0f, 0.02f);
  // At radius 1 a drop of 0.5 means a swing of 30 degrees, so a lamp that hardly moves fails here.
  // The 60 degree limit allows y down to about 2.13, and the angle checks leave the solver 3
  // degrees of slack.
  EXPECT_LT(lamp->transform()->position().y, 2.5f);
  EXPECT_GE(hinge->angle(), -63.0f);
  EXPECT_LE(hinge->angle(), 63.0f);

  // The convex hull stands where its points say: a ray down at the apex stops at y = -2.
  RaycastHit hit;
  // The block is at y = -3 and its apex 1 above that. The zone spans y = 1.1 to 2.1, above the
  // ray's start, so it can't be what the ray meets.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, -1, 0}, hit, 20, LayerMask(1)));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Block");
  EXPECT_NEAR(hit.point.y, -2.0f, 0.02f);
}

TEST_F(PhysicsSceneFileTest, WritesBackWhatItRead) {
  SceneFile::Read(*SceneManager::GetActiveScene(), Json::parse(kScene), "lamp.scene.json");
  Json lamp = SceneFile::WriteObject(*GameObject::Find("Lamp"), false);
  const Json& comps = lamp["components"];
  // Must hold before the lines below, which index up to 2 and rely on the components being written
  // in the order of the scene text.
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(comps[0]["type"], "Rigidbody");
  EXPECT_EQ(comps[0]["constraints"], "FreezePositionZ");
  EXPECT_EQ(comps[1]["height"], 0.8f);
  EXPECT_EQ(comps[2]["limits"]["min"], -60.0f);
  // The hook is outside the written tree: a file keeps no reference to it.
  EXPECT_TRUE(comps[2]["connectedBody"].is_null());
}

TEST_F(PhysicsSceneFileTest, CopiesOfABodyAreIndependentBodies) {
  SceneFile::Read(*SceneManager::GetActiveScene(), Json::parse(kScene), "lamp.scene.json");
  GameObject* original = GameObject::Find("Lamp");
  GameObject* copy = Instantiate(original, Vector3{10, 3, 0}, Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  auto* copyHinge = copy->GetComponent<HingeJoint>();
  // References outside the copied tree keep pointing at the same objects.
  EXPECT_EQ(copyHinge->connectedBody(), original->GetComponent<HingeJoint>()->connectedBody());
  // Without a connected body the hinge holds to a fixed point in the world: the copy at x = 10
  // with its anchor at -1 pivots about (9, 3, 0). It is done before stepping, while the copy's
  // hinge still names the hook ten units away.
  copyHinge->SetConnectedBody(nullptr);
  Steps(25);
  EXPECT_NEAR(Vector3::Distance(copy->transform()->position(), {9, 3, 0}), 1.0f, 0.02f);
  EXPECT_NEAR(Vector3::Distance(original->transform()->position(), {0, 3, 0}), 1.0f, 0.02f);
}

TEST_F(PhysicsSceneFileTest, BadFieldValuesNameTheirPlace) {
  Json bad = Json::parse(
      R"({"objects": [{"name": "B", "components": [{"type": "SphereCollider", "radius": "big"}]}]})");
  // If nothing is thrown, FAIL returns from the test. The path counts array elements from zero and
  // goes down to the field itself, not just to its component.
  try {
    SceneFile::Read(*SceneManager::GetActiveScene(), bad, "bad.scene.json");
    FAIL() << "expected a LoadError";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), "bad.scene.json");
    EXPECT_EQ(e.jsonPath(), "/objects/0/components/0/radius");
  }
}

}  // namespace
