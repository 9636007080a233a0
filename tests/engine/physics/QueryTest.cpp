/*
 * Checks ray, sphere-sweep and overlap queries, first against a whole scene and then against one
 * collider at a time. The scene is a row of unit boxes along +X that differ in layer, trigger flag
 * and body, so expected hits can be written as names in order of distance. Tables of cases vary
 * mask, reach and radius over that row. No test steps the row, so its colliders have to be found
 * as soon as they are added; the single-collider test does run a step before it casts.
 */
#include <algorithm>

#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;

namespace {

// Along +X from the origin: a box on "Ignore Raycast" at 3, a Default box at 5, a trigger at 7,
// an "Obstacle" box at 10, and a body whose root collider is Default with a child on "Ball" at 13.
class QueryTest : public physics_test::PhysicsTest {
 protected:
  void SetUp() override {
    // Has to come first: the layer names looked up below need the layer table it sets up, and the
    // boxes need the registered components.
    PhysicsTest::SetUp();
    Box("Ignored", {3, 0, 0})->layer = LayerMask::NameToLayer("Ignore Raycast");
    Box("Near", {5, 0, 0});
    GameObject* zone = Box("Zone", {7, 0, 0});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box("Far", {10, 0, 0})->layer = LayerMask::NameToLayer("Obstacle");
    GameObject* body = Box("BodyRoot", {13, 0, 0}, {1, 1, 1});
    body->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The root spans 12.5 to 13.5 and the child 14 to 15, so a ray meets them as two hits although
    // they belong to one body.
    GameObject* child = Box("BodyChild", {14.5f, 0, 0}, {1, 1, 1}, body->transform());
    child->layer = LayerMask::NameToLayer("Ball");
  }

  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject()->name());
    return out;
  }
};

struct RayCase {
  const char* label;
  int mask;
  float maxDistance;
  QueryTriggerInteraction triggers;
  std::vector<std::string> expected;  // RaycastAll, nearest first; Raycast gives the first
};

class RaycastTable : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTable, HitsWhatTheMaskAndDistanceAllow) {
  const RayCase& rc = GetParam();
  auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, rc.maxDistance, rc.mask, rc.triggers);
  EXPECT_EQ(Names(all), rc.expected);
  RaycastHit hit;
  bool any = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, rc.maxDistance, rc.mask, rc.triggers);
  ASSERT_EQ(any, !rc.expected.empty());
  if (!any) return;
  EXPECT_EQ(hit.collider->gameObject()->name(), rc.expected.front());
  // The near face lies half a unit before the box's centre, at 4.5 for "Near". The ray starts at x
  // = 0, so the hit point's x equals the distance.
  EXPECT_NEAR(hit.distance, hit.collider->transform()->position().x - 0.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, hit.distance, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
}

const int kAll = Physics::AllLayers;
const int kDefaultLayers = Physics::DefaultRaycastLayers;

// gtest builds these values when it registers the tests, before a fixture's SetUp runs, so GetMask
// must already resolve the names to the bits SetUp will use. The short reaches fall between near
// faces: 2.4 ends before "Ignored" at 2.5, and 9 lies between "Zone" at 6.5 and "Far" at 9.5.
// Labels become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTable,
    ::testing::Values(
        RayCase{"DefaultLayers",
                kDefaultLayers,
                100,
                QueryTriggerInteraction::UseGlobal,
                {"Near", "Zone", "Far", "BodyRoot", "BodyChild"}},
        RayCase{"AllLayers",
                kAll,
                100,
                QueryTriggerInteraction::UseGlobal,
                {"Ignored", "Near", "Zone", "Far", "BodyRoot", "BodyChild"}},
        RayCase{"NoTriggers",
                kDefaultLayers,
                100,
                QueryTriggerInteraction::Ignore,
                {"Near", "Far", "BodyRoot", "BodyChild"}},
        RayCase{
            "ObstacleOnly", LayerMask::GetMask("Obstacle"), 100, QueryTriggerInteraction::UseGlobal, {"Far"}},
        RayCase{"ChildLayerOnly",
                LayerMask::GetMask("Ball"),
                100,
                QueryTriggerInteraction::UseGlobal,
                {"BodyChild"}},
        RayCase{"TwoLayers",
                LayerMask::GetMask("Obstacle", "Ball"),
                100,
                QueryTriggerInteraction::UseGlobal,
                {"Far", "BodyChild"}},
        RayCase{"ShortOfEverything", kAll, 2.4f, QueryTriggerInteraction::UseGlobal, {}},
        RayCase{"StopsBeforeFar", kDefaultLayers, 9.0f, QueryTriggerInteraction::UseGlobal, {"Near", "Zone"}},
        RayCase{"UnknownLayerName",
                LayerMask::GetMask("NoSuchLayer"),
                100,
                QueryTriggerInteraction::UseGlobal,
                {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(QueryTest, RaysStartingInsideAColliderIgnoreIt) {
  // Starts at the centre of "Near" and ends at x = 9, short of "Far" at 9.5, which leaves only
  // "Zone" to hit.
  auto hits = Physics::RaycastAll({5, 0, 0}, {1, 0, 0}, 4.0f);
  EXPECT_EQ(Names(hits), std::vector<std::string>{"Zone"});
  // The next cast passes no trigger mode, so this global decides: "Zone" drops out and nothing is
  // left.
  Physics::queriesHitTriggers = false;
  EXPECT_TRUE(Physics::RaycastAll({5, 0, 0}, {1, 0, 0}, 4.0f).empty());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));  // no direction
}

struct SphereCase {
  const char* label;
  float y;  // sweep height: the boxes span y in [-0.5, 0.5]
  float radius;
  int mask;
  std::vector<std::string> expected;
};

class SphereCastTable : public QueryTest, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SphereCastTable, SweepsTheSphere) {
  const SphereCase& sc = GetParam();
  auto hits = Physics::SphereCastAll({0, sc.y, 0}, sc.radius, {1, 0, 0}, 100, sc.mask,
                                     QueryTriggerInteraction::Ignore);
  EXPECT_EQ(Names(hits), sc.expected);
  for (auto& h : hits) {
    float face = h.collider->transform()->position().x - 0.5f;
    if (sc.y == 0) {
      // The distance is how far the sphere's centre travels, so contact comes one radius early:
      // 4.5 - 0.3 = 4.2 for "Near".
      EXPECT_NEAR(h.distance, face - sc.radius, 0.02f);
    } else {
      // Grazing an edge: somewhere between touching the face and passing over the corner.
      EXPECT_GT(h.distance, face - sc.radius - 0.01f);
      EXPECT_LT(h.distance, face);
    }
    // The normal tilts when an edge is grazed. At height 0.8 the centre is 0.3 above the edge, so
    // a sphere of 0.4 touches it sqrt(0.16 - 0.09) = 0.26 before the face, and the normal's x is
    // about -0.26 / 0.4 = -0.66.
    EXPECT_LT(h.normal.x, -0.5f);
  }
}

// The box tops are at 0.5. A sphere of 0.4 at height 0.8 reaches down to 0.4 and touches them; at
// 1.0 it reaches only 0.6 and passes over.
INSTANTIATE_TEST_SUITE_P(
    Cases, SphereCastTable,
    ::testing::Values(
        SphereCase{"CentredHitsAll", 0, 0.3f, kDefaultLayers, {"Near", "Far", "BodyRoot", "BodyChild"}},
        // A ray at this height passes above the boxes; a sphere of 0.4 grazes their tops.
        SphereCase{"GrazesTops", 0.8f, 0.4f, kDefaultLayers, {"Near", "Far", "BodyRoot", "BodyChild"}},
        SphereCase{"TooHigh", 1.0f, 0.4f, kDefaultLayers, {}},
        SphereCase{"MaskedToObstacle", 0.8f, 0.4f, LayerMask::GetMask("Obstacle"), {"Far"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(QueryTest, SphereCastAllReportsStartingOverlapsFirstAndSphereCastSkipsThem) {
  // The sphere spans x from 5.3 to 6.3 at the start, so it already overlaps "Near", which ends at
  // 5.5.
  auto hits = Physics::SphereCastAll({5.8f, 0, 0}, 0.5f, {1, 0, 0}, 10, kDefaultLayers,
                                     QueryTriggerInteraction::Ignore);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"Near", "Far", "BodyRoot", "BodyChild"}));
  // An overlap at the start has no contact to report: its distance and point are zero and its
  // normal points against the sweep.
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[0].point, Vector3{});
  EXPECT_EQ(hits[0].normal, (Vector3{-1, 0, 0}));
  RaycastHit first;
  ASSERT_TRUE(Physics::SphereCast({5.8f, 0, 0}, 0.5f, {1, 0, 0}, first, 10, kDefaultLayers,
                                  QueryTriggerInteraction::Ignore));
  EXPECT_EQ(first.collider->gameObject()->name(), "Far");
}

TEST_F(QueryTest, OverlapSphereFindsTouchingColliders) {
  // The sphere spans x from 3.4 to 4.6 and reaches 0.1 into both boxes. Finding "Ignored" shows
  // that the default mask here includes the "Ignore Raycast" layer. The names are sorted below so
  // that the test does not depend on the order of the results.
  auto found = Physics::OverlapSphere({4, 0, 0}, 0.6f);
  ASSERT_EQ(found.size(), 2u);
  std::vector<std::string> names{found[0]->gameObject()->name(), found[1]->gameObject()->name()};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Ignored", "Near"}));
}

}  // namespace

namespace {

// One collider's own ray, at the edge of its reach: each shape lies 2 m from the ray's origin
// (a hull's margin a little nearer); a ray that ends just short of the surface misses, one that
// ends a hair past it hits, one that starts inside misses.
class ColliderRayTest : public physics_test::PhysicsTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(ColliderRayTest, HitsWithinReachOnly) {
  const std::string kind = GetParam();
  GameObject* go = GameObject::Create(kind);
  go->transform()->SetPosition({3, 0, 0});
  Collider* c = nullptr;
  if (kind == "Box") {
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    c = box;
  } else if (kind == "Sphere") {
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->SetRadius(1);
    c = sphere;
  } else {
    auto* hull = go->AddComponent<MeshCollider>();
    hull->SetConvex(true);
    std::vector<Vector3> cube;
    // The three low bits of `i` pick the signs of x, y and z, so 0 to 7 gives each corner once: 5
    // is {1, -1, 1}.
    for (int i = 0; i < 8; ++i)
      cube.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    hull->SetVertices(cube);
    c = hull;
  }
  Steps(1);
  ASSERT_TRUE(c->inWorld());
  RaycastHit hit;
  const Ray ray({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(c->Raycast(ray, hit, 2.05f));
  EXPECT_NEAR(hit.distance, 2.0f, kind == "Hull" ? 0.02f : 1e-3f);
  EXPECT_EQ(hit.collider, c);
  // The limits below start from the measured distance instead of 2, so a hull's margin does not
  // upset them.
  const float at = hit.distance;
  EXPECT_TRUE(c->Raycast(ray, hit, at + 2e-4f));
  EXPECT_FALSE(c->Raycast(ray, hit, at - 0.005f));
  // This ray leaves through the far face at x = 4, well within its reach of 10; a way out must not
  // count as a hit.
  EXPECT_FALSE(c->Raycast(Ray({3, 0, 0}, {1, 0, 0}), hit, 10)) << "from inside";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ColliderRayTest, ::testing::Values("Box", "Sphere", "Hull"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
