// The rope clears grass: the resolver on the pair's solver, fed by the solver's contact report.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/rope/ColliderWorld.h"
#include "engine/rope/RopeSolver.h"
#include "game/pets/RopeColliderResolver.h"
#include "tests/game/pets/PetsFixture.h"

using engine::RopeContact;
using engine::Vector3;

namespace pets_test {
namespace {

class RopeColliderResolverTest : public PetsTest {
 protected:
  static engine::RopeSolver& Solver() {
    return *engine::GameObject::Find("catNdog")->GetComponent<engine::RopeSolver>();
  }
  // Far from the rope, so only the reports the test sends name it.
  static engine::GameObject* Patch(const std::string& name, float x) {
    return SpawnBox(name, {x, 0.2f, 20}, {0.3f, 0.3f, 0.3f});
  }
  // Looks up the patch's index at the time of the call, so the tests run a frame after spawning a
  // patch before they build a contact for it.
  static RopeContact Touch(engine::GameObject* patch, float distance) {
    RopeContact c;
    c.colliderIndex = engine::ColliderWorld::GetInstance().IndexOf(patch->GetComponent<engine::Collider>());
    c.distance = distance;
    return c;
  }
  // Raises the solver's own collision event by hand. The listeners run inside the call, so a test
  // can check the patches straight afterwards without running a frame.
  static void Report(const std::vector<RopeContact>& contacts) {
    Solver().OnCollision().Invoke(&Solver(), contacts);
  }
};

TEST_F(RopeColliderResolverTest, GrassGoesOnlyWhenTheRopeTouchesItAndItsNameSaysGrass) {
  struct Case {
    const char* name;
    float distance;
    bool removed;
  };
  // The limit is strict: 0.01 leaves the grass and 0.009 clears it. The name may hold "Grass"
  // anywhere, but the case must match, so "grass 1" stays even when the rope is inside it.
  const Case cases[] = {
      {"Grass 1", 0.01f, false},  {"Grass 1", 0.009f, true},      {"Grass 1", -0.05f, true},
      {"grass 1", -0.05f, false}, {"TallGrassPatch", 0.0f, true}, {"Bush", -0.05f, false},
  };
  LoadLevel(true);
  for (const Case& c : cases) {
    engine::GameObject* patch = Patch(c.name, 0);
    RunFrames(1);
    Report({Touch(patch, c.distance)});
    EXPECT_EQ(!patch->activeSelf(), c.removed) << c.name << " at " << c.distance;
    // The next case puts its patch in the same place, so this one has to be gone first.
    engine::Object::Destroy(patch);
    RunFrames(1);
  }
}

TEST_F(RopeColliderResolverTest, GrassTouchedTogetherGoesOnePerStep) {
  LoadLevel(true);
  engine::GameObject* patches[] = {Patch("Grass A", -2), Patch("Grass B", 0), Patch("Grass C", 2)};
  RunFrames(1);
  std::vector<RopeContact> step;
  RopeContact nowhere;
  nowhere.colliderIndex = 1 << 20;  // no collider under it: skipped
  nowhere.distance = -1;
  step.push_back(nowhere);
  for (auto* p : patches) step.push_back(Touch(p, -0.02f));
  // The same four contacts are sent three times. Step 1 must pass over the empty contact and clear
  // A, step 2 must pass over the cleared A and take B, and step 3 takes C.
  for (int s = 1; s <= 3; ++s) {
    Report(step);
    int gone = 0;
    for (auto* p : patches) gone += !p->activeSelf();
    EXPECT_EQ(gone, s) << "step " << s;
    EXPECT_FALSE(patches[s - 1]->activeSelf()) << "in the report's order";
  }
  auto* resolver = engine::GameObject::Find("catNdog")->GetComponent<RopeColliderResolver>();
  // Twelve contacts were reported in all, but the list holds one entry for each patch: the empty
  // contact is not recorded and repeats add nothing.
  EXPECT_EQ(resolver->contactsEnter.size(), 3u);
}

// End to end: the real rope lies on the ground between the heads; a grass tuft under it goes.
TEST_F(RopeColliderResolverTest, TheRopeLyingOnGrassClearsIt) {
  LoadLevel(true);
  // Both boxes are 0.04 high and centred at 0.02, so they lie flat on the ground. The stone is the
  // control: it lies beside the tuft along x, and only its name keeps it.
  engine::GameObject* tuft = SpawnBox("Grass Tuft", {0, 0.02f, 0}, {0.6f, 0.04f, 0.6f});
  engine::GameObject* stone = SpawnBox("Stone", {0.5f, 0.02f, 0}, {0.3f, 0.04f, 0.3f});
  RunFrames(60);
  EXPECT_FALSE(tuft->activeSelf());
  EXPECT_TRUE(stone->activeSelf());
}

}  // namespace
}  // namespace pets_test
