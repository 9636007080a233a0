/*
 * Checks which shape a mesh collider ends up with by probing it with rays from outside. The tests
 * build an object, run one physics step so that the collider can join the world, and compare where
 * rays first meet it with known distances. The points come from built-in primitives, a hand-made
 * pyramid or vertices set on the collider itself; an object with none of these must stay out of
 * the world.
 */
#include <algorithm>
#include <functional>
#include <memory>

#include "engine/fx/MeshRenderer.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;

namespace {

class MeshColliderTest : public physics_test::PhysicsTest {
 protected:
  // Where a ray from far along `dir` towards the object's centre first meets the collider, as a
  // distance from the centre; -1 for a miss.
  static float Reach(const MeshCollider& c, Vector3 dir) {
    // `dir` has to be of unit length for the result to be a true distance. The ray may run 40,
    // twice its starting distance, so a surface at the centre still counts: the pyramid's base
    // gives 20 - 20 = 0.
    const Vector3 centre = c.transform()->position();
    RaycastHit hit;
    if (!c.Raycast(Ray(centre + dir * 20, -dir), hit, 40)) return -1;
    return 20 - hit.distance;
  }
  static std::shared_ptr<Mesh> Pyramid() {
    auto mesh = std::make_shared<Mesh>();
    // The base corners twice over, as meshes with split normals have them.
    mesh->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0},
                      {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // The triangles use only vertices 0 to 4, so the repeated corners reach a hull through the
    // vertex list alone.
    mesh->subMeshes = {{0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2}};
    return mesh;
  }
};

TEST_F(MeshColliderTest, AddedAtRunTimeItTakesTheHullOfItsObjectsMesh) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> addMesh;
    Vector3 scale;
    // Expected reach along +X, +Y, -Y, +Z.
    float x, up, down, z;
  } cases[] = {
      {"scaled cube",
       [](GameObject* go) { go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Cube); },
       {2, 1, 3},
       1,
       0.5f,
       0.5f,
       1.5f},
      {"sphere",
       [](GameObject* go) { go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Sphere); },
       {2, 2, 2},
       1,
       1,
       1,
       1},
      {"capsule",
       [](GameObject* go) { go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Capsule); },
       {1, 1, 1},
       0.5f,
       1,
       1,
       0.5f},
      {"cylinder",
       [](GameObject* go) { go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Cylinder); },
       {1, 1, 1},
       0.5f,
       1,
       1,
       0.5f},
      {"mesh asset",
       [](GameObject* go) { go->AddComponent<MeshRenderer>()->SetMesh(Pyramid()); },
       {1, 1, 1},
       1,
       2,
       0,
       1},
      {"skinned mesh",
       [](GameObject* go) { go->AddComponent<SkinnedMeshRenderer>()->sharedMesh = Pyramid(); },
       {1, 1, 1},
       1,
       2,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create(c.name);
    // Away from the origin, so the rays would miss a collider that ignored its object's position.
    go->transform()->SetPosition({4, 1, -2});
    go->transform()->SetLocalScale(c.scale);
    c.addMesh(go);
    auto* collider = go->AddComponent<MeshCollider>();
    Steps(1);
    ASSERT_TRUE(collider->inWorld());
    // Round shapes are rings of points: their hull sits up to 2 % inside the surface.
    const float tol = 0.03f * std::max({c.x, c.up, c.z});
    // The tolerance follows the size of the case: 0.045 for the scaled cube, 0.06 for the pyramid.
    EXPECT_NEAR(Reach(*collider, {1, 0, 0}), c.x, tol);
    EXPECT_NEAR(Reach(*collider, {0, 1, 0}), c.up, tol);
    EXPECT_NEAR(Reach(*collider, {0, -1, 0}), c.down, tol);
    EXPECT_NEAR(Reach(*collider, {0, 0, 1}), c.z, tol);
    Object::DestroyImmediate(go);
  }
}

TEST_F(MeshColliderTest, VerticesOfItsOwnWinAndAnObjectWithoutAMeshGivesNone) {
  GameObject* go = GameObject::Create("Wedge");
  // Inactive while it is put together, so that the collider does not wake before SetVertices has
  // run.
  go->SetActive(false);
  go->AddComponent<MeshRenderer>()->SetPrimitive(PrimitiveType::Cube);
  auto* own = go->AddComponent<MeshCollider>();
  own->SetVertices({{-3, -1, -1}, {3, -1, -1}, {0, 2, -1}, {-3, -1, 1}, {3, -1, 1}, {0, 2, 1}});
  go->SetActive(true);  // awakes now, with vertices already given
  EXPECT_EQ(own->vertices().size(), 6u);
  auto* bare = GameObject::Create("Bare")->AddComponent<MeshCollider>();
  Steps(1);
  // The wedge's ridge is at y = 2 and the cube's top at 0.5, so one probe from above tells them
  // apart.
  EXPECT_NEAR(Reach(*own, {0, 1, 0}), 2, 0.05f) << "the wedge, not the cube";
  EXPECT_TRUE(bare->vertices().empty());
  EXPECT_FALSE(bare->inWorld());
}

}  // namespace
