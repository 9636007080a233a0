/*
 * Runs the rope solver within physics steps and checks how a rope of particles couples two rigid
 * bodies and reports the colliders near it. MakePair builds the solver, two heads and the rope
 * under one root, and the fixture's pointers are null until it has run. The tests then push the
 * heads from a fixed-step hook or make them kinematic, and advance with Steps. Contacts arrive
 * through listeners on the solver, and their collider indices are resolved through ColliderWorld.
 */
#include <cmath>

#include "engine/rope/ColliderWorld.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeComponents.h"
#include "engine/rope/RopeSolver.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physics_test::FixedHook;

namespace {

class RopeTest : public physics_test::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterRopeComponents();
  }

  // The pets' root with the solver, two heads of mass 1 and the rope between them.
  void MakePair(Vector3 catAt, Vector3 dogAt, float restLength, bool gravity) {
    root = GameObject::Create("catNdog");
    solver = root->AddComponent<RopeSolver>();
    // The solver has a gravity of its own besides that of the bodies, so a weightless test has to
    // switch off both.
    if (!gravity) solver->gravity = {};
    cat = Ball("Cat", catAt, 0.3f, gravity);
    dog = Ball("Dog", dogAt, 0.3f, gravity);
    cat->transform()->SetParent(root->transform());
    dog->transform()->SetParent(root->transform());
    GameObject* ropeObject = GameObject::Create("Rope", root->transform());
    rope = ropeObject->AddComponent<Rope>();
    rope->startBody = cat->GetComponent<Rigidbody>();
    rope->endBody = dog->GetComponent<Rigidbody>();
    rope->restLength = restLength;
    // Comes last because the ends and the rest length are assigned only after AddComponent has
    // returned.
    rope->ResetParticles();
  }

  Rigidbody* body(GameObject* go) { return go->GetComponent<Rigidbody>(); }
  // Straight-line distance between the head centres, so a slack rope gives less than its rest
  // length.
  float HeadDistance() {
    return Vector3::Distance(cat->transform()->position(), dog->transform()->position());
  }

  GameObject* root = nullptr;
  GameObject* cat = nullptr;
  GameObject* dog = nullptr;
  RopeSolver* solver = nullptr;
  Rope* rope = nullptr;
};

TEST_F(RopeTest, HeadsPushedApartStayWithinTheRopesReach) {
  MakePair({-1, 0, 0}, {1, 0, 0}, 3.0f, false);
  auto* push = root->AddComponent<FixedHook>();
  push->fn = [&] {
    // Equal and opposite forces on equal masses keep the midpoint of the pair at x 0.
    body(cat)->AddForce({-180, 0, 0});
    body(dog)->AddForce({180, 0, 0});
  };
  float farthest = 0;
  for (int i = 0; i < 250; ++i) {
    Steps(1);
    farthest = std::max(farthest, HeadDistance());
    const auto& p = rope->particlePositions();
    // n particles make n - 1 segments, so particle k can be at most k segments from the first.
    // With 31 particles a segment would be 0.1 long, and particle 10 could be no more than 1.0
    // away.
    const float segment = 3.0f / static_cast<float>(p.size() - 1);
    for (std::size_t k = 0; k < p.size(); ++k) {
      ASSERT_TRUE(std::isfinite(p[k].x) && std::isfinite(p[k].y) && std::isfinite(p[k].z)) << "step " << i;
      ASSERT_LE(Vector3::Distance(p[k], p.front()), segment * static_cast<float>(k) + 1e-3f) << "step " << i;
    }
  }
  EXPECT_GT(farthest, 2.95f);         // the rope went taut
  EXPECT_LE(farthest, 3.0f + 0.01f);  // and held
  // Held still at full stretch, not oscillating or gaining energy.
  EXPECT_LT(body(cat)->velocity().magnitude(), 0.05f);
  EXPECT_LT(body(dog)->velocity().magnitude(), 0.05f);
  // Half of the 3.0 reach, since the midpoint has stayed at 0.
  EXPECT_NEAR(cat->transform()->position().x, -1.5f, 0.02f);
}

TEST_F(RopeTest, PullingOneHeadDragsTheOtherAndStretchingScaleLengthensTheRope) {
  MakePair({-1, 0, 0}, {1, 0, 0}, 2.5f, false);
  auto* push = root->AddComponent<FixedHook>();
  // Only the dog is pushed, so any motion of the cat has come through the rope. The heads start 2
  // apart on 2.5 of rope, which leaves 0.5 of slack to take up first.
  push->fn = [&] { body(dog)->AddForce({20, 0, 0}); };
  Steps(100);
  EXPECT_GT(cat->transform()->position().x, 0.0f);  // followed the dog
  EXPECT_GT(body(cat)->velocity().x, 1.0f);
  EXPECT_NEAR(HeadDistance(), 2.5f, 0.02f);
  rope->SetStretchingScale(1.5f);
  Steps(60);
  // The scale multiplies the rest length: 2.5 * 1.5 = 3.75.
  EXPECT_NEAR(HeadDistance(), 3.75f, 0.05f);
}

TEST_F(RopeTest, ALockedHeadHoldsTheOther) {
  MakePair({0, 0, 0}, {1, 0, 0}, 2.0f, false);
  // A kinematic body is not moved by forces, so the cat's position can be compared exactly, while
  // the dog is stopped one full rope length, 2.0, from it.
  body(cat)->SetIsKinematic(true);
  auto* push = root->AddComponent<FixedHook>();
  push->fn = [&] { body(dog)->AddForce({50, 0, 0}); };
  Steps(150);
  EXPECT_EQ(cat->transform()->position(), Vector3{});
  EXPECT_NEAR(dog->transform()->position().x, 2.0f, 0.02f);
}

// A rope hanging between two fixed heads over a box: the report carries particle indices,
// distances and registry indices that resolve to the box.
TEST_F(RopeTest, ContactReportNamesTouchedCollidersThroughTheRegistry) {
  // The heads are 4 apart on 5 of rope, which is enough slack for the middle to sag from y 1 down
  // to the box's top at 0.5.
  MakePair({-2, 1, 0}, {2, 1, 0}, 5.0f, true);
  body(cat)->SetIsKinematic(true);
  body(dog)->SetIsKinematic(true);
  GameObject* grass = Box("Grass", {0, 0, 0}, {1, 1, 1});
  Collider* grassCollider = grass->GetComponent<Collider>();
  std::vector<std::vector<RopeContact>> reports;
  solver->OnCollision().AddListener([&](RopeSolver* s, const std::vector<RopeContact>& contacts) {
    EXPECT_EQ(s, solver);
    // Stores a copy, so each step's contacts can still be read after the listener has returned.
    reports.push_back(contacts);
  });
  Steps(100);
  ASSERT_EQ(reports.size(), 100u);  // one report per step, empty ones included

  ColliderWorld& world = ColliderWorld::GetInstance();
  const int index = world.IndexOf(grassCollider);
  ASSERT_GE(index, 0);
  EXPECT_EQ(world.GetCollider(index), grassCollider);
  const auto& last = reports.back();
  ASSERT_FALSE(last.empty());
  int touching = 0;
  for (const RopeContact& c : last) {
    EXPECT_EQ(c.rope, rope);
    EXPECT_EQ(world.GetCollider(c.colliderIndex), grassCollider);  // never the heads' colliders
    // Contacts are reported out to the margin, so a positive distance means near but not touching;
    // only those at or below 0 are counted as touching further down.
    EXPECT_LE(c.distance, solver->collisionMargin);
    // The two end particles must not show up in the report, hence the strict bounds on both sides.
    ASSERT_GT(c.particle, 0);
    ASSERT_LT(c.particle, rope->particleCount - 1);
    // The distance is the particle's clearance over the box as the step found it: within one
    // step's fall of where the particle rests now.
    float d;
    Vector3 n;
    ASSERT_TRUE(
        grassCollider->SignedDistance(rope->particlePositions()[static_cast<std::size_t>(c.particle)], d, n));
    // SignedDistance measures from the particle's centre, while the report measures from its
    // surface, so the radius is taken off.
    EXPECT_NEAR(c.distance, d - rope->particleRadius, 0.01f);
    touching += c.distance <= 0;
  }
  EXPECT_GT(touching, 0);
  // Resting on top, not sunk into it.
  for (Vector3 p : rope->particlePositions()) {
    // The box reaches 0.5 to each side; particles nearer its edges are left out, as the rope may
    // bend down there.
    if (std::fabs(p.x) < 0.4f) {
      EXPECT_GT(p.y, 0.5f + rope->particleRadius - 0.01f);
    }
  }
}

TEST_F(RopeTest, ARemovedColliderLeavesTheRegistry) {
  MakePair({-2, 1, 0}, {2, 1, 0}, 5.0f, true);
  body(cat)->SetIsKinematic(true);
  body(dog)->SetIsKinematic(true);
  GameObject* grass = Box("Grass", {0, 0, 0});
  // Far beyond the rope's end at x 2. It is there to show that removing the grass leaves other
  // indices as they were.
  GameObject* stone = Box("Stone", {5, 0, 0});
  ColliderWorld& world = ColliderWorld::GetInstance();
  const int grassIndex = world.IndexOf(grass->GetComponent<Collider>());
  const int stoneIndex = world.IndexOf(stone->GetComponent<Collider>());
  ASSERT_GE(grassIndex, 0);
  const int before = world.count();
  std::vector<RopeContact> lastReport;
  solver->OnCollision().AddListener([&](RopeSolver*, const std::vector<RopeContact>& c) { lastReport = c; });
  Steps(60);
  ASSERT_FALSE(lastReport.empty());

  // What the grass resolver does: deactivate the touched object from inside the report.
  int removedAt = -1;
  solver->OnCollision().AddListener([&](RopeSolver*, const std::vector<RopeContact>& c) {
    for (const RopeContact& contact : c)
      if (Collider* col = world.GetCollider(contact.colliderIndex);
          col && col->gameObject()->name() == "Grass") {
        col->gameObject()->SetActive(false);
        removedAt = contact.colliderIndex;
        // Stops at the first grass contact, since the rest of the report may name the same
        // collider, which is now out of the registry.
        return;
      }
  });
  Steps(1);
  ASSERT_EQ(removedAt, grassIndex);
  // The freed index resolves to null and the count drops by one, but the stone keeps its index:
  // entries are not moved up to fill the gap.
  EXPECT_EQ(world.GetCollider(grassIndex), nullptr);
  EXPECT_EQ(world.IndexOf(grass->GetComponent<Collider>()), -1);
  EXPECT_EQ(world.count(), before - 1);
  EXPECT_EQ(world.GetCollider(stoneIndex), stone->GetComponent<Collider>());
  Steps(5);
  for (const RopeContact& c : lastReport) EXPECT_NE(c.colliderIndex, grassIndex);

  // Destroying an object empties its entry just as deactivating does, and indices outside the
  // registry give null too.
  Object::DestroyImmediate(stone);
  EXPECT_EQ(world.GetCollider(stoneIndex), nullptr);
  EXPECT_EQ(world.GetCollider(-1), nullptr);
  EXPECT_EQ(world.GetCollider(1 << 20), nullptr);
}

TEST_F(RopeTest, TriggersAreReportedButDoNotHoldTheRope) {
  MakePair({-2, 1, 0}, {2, 1, 0}, 5.0f, true);
  body(cat)->SetIsKinematic(true);
  body(dog)->SetIsKinematic(true);
  GameObject* zone = Box("Zone", {0, 0, 0}, {1, 1, 1});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  int insideContacts = 0;
  solver->OnCollision().AddListener([&](RopeSolver*, const std::vector<RopeContact>& c) {
    // Counts contacts more than 0.1 deep, which a solid box would not let the rope reach.
    for (auto& contact : c) insideContacts += contact.distance < -0.1f;
  });
  Steps(100);
  EXPECT_GT(insideContacts, 0);
  // The rope sagged through the zone: its middle hangs below the zone's top.
  EXPECT_LT(rope->particlePositions()[rope->particlePositions().size() / 2].y, 0.4f);
}

}  // namespace
