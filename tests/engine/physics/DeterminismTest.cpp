/*
 * Plays one scene twice from a clean start and demands the same final state down to the last bit.
 * Run tears down the old scene, resets the clocks, builds the level, plays the frames and returns
 * a hash of the bodies and rope particles. The kick passed to Run is the only input that varies,
 * and a slightly different one must change the hash.
 */
#include <bit>
#include <cstdint>

#include "engine/core/FindObjectOfType.h"
#include "engine/physics/HingeJoint.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeComponents.h"
#include "engine/rope/RopeSolver.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;

namespace {

class DeterminismTest : public physics_test::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterRopeComponents();
  }

  // A small level: ground, a pile of props, a hinged lamp, two heads on a rope being dragged.
  static void BuildScene(float kick) {
    Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
    Box("Wall", {4, 1, 0}, {0.5f, 2, 4});
    for (int i = 0; i < 8; ++i) {
      // Two rows of four: i % 4 picks the column and the integer division i / 4 the row. Prop 5
      // gets x = -2 + 0.6 = -1.4, y = 0.3 + 0.7 = 1.0 and z = 0.5.
      GameObject* prop = Box("Prop" + std::to_string(i),
                             {-2.0f + 0.6f * static_cast<float>(i % 4),
                              0.3f + 0.7f * static_cast<float>(i / 4), 0.1f * static_cast<float>(i)},
                             {0.5f, 0.5f, 0.5f});
      // Props 0, 3 and 6 start at rest; the others get one or two times the kick.
      prop->AddComponent<Rigidbody>()->SetVelocity({kick * static_cast<float>(i % 3), 0, 0});
    }
    GameObject* lamp = Box("Lamp", {0, 4, 2}, {0.3f, 0.3f, 0.3f});
    lamp->AddComponent<Rigidbody>();
    auto* hinge = lamp->AddComponent<HingeJoint>();
    hinge->SetAnchor({-1, 0, 0});
    hinge->SetAxis({0, 0, 1});

    GameObject* pair = GameObject::Create("catNdog");
    pair->AddComponent<RopeSolver>();
    GameObject* cat = Ball("Cat", {-1, 0.5f, -2}, 0.3f);
    GameObject* dog = Ball("Dog", {1, 0.5f, -2}, 0.3f);
    cat->transform()->SetParent(pair->transform());
    dog->transform()->SetParent(pair->transform());
    auto* rope = pair->AddComponent<Rope>();
    rope->startBody = cat->GetComponent<Rigidbody>();
    rope->endBody = dog->GetComponent<Rigidbody>();
    // The heads start 2 apart, so the rope is slack until the drag has separated them.
    rope->restLength = 3;
    auto* drag = cat->AddComponent<physics_test::FixedHook>();
    Rigidbody* catBody = cat->GetComponent<Rigidbody>();
    // Captured by value, because the local pointer is gone by the time the hook runs.
    drag->fn = [catBody] { catBody->AddForce({-30, 0, 5}); };
  }

  // Takes the float's bits, not its value, so even 0.0 and -0.0 count as different. Multiplying by
  // an odd number modulo 2^64 can be undone, so a single differing float cannot be lost in later
  // rounds.
  static std::uint64_t Mix(std::uint64_t h, float f) {
    h ^= std::bit_cast<std::uint32_t>(f);
    return h * 0x100000001B3ull;
  }

  // The result depends on order, so both runs must also list their objects in the same sequence.
  static std::uint64_t StateHash() {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) {
      Vector3 p = rb->position(), v = rb->velocity(), w = rb->angularVelocity();
      Quaternion q = rb->rotation();
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z}) h = Mix(h, f);
    }
    for (Rope* rope : FindObjectsOfType<Rope>())
      for (Vector3 p : rope->particlePositions())
        for (float f : {p.x, p.y, p.z}) h = Mix(h, f);
    return h;
  }

  std::uint64_t Run(float kick) {
    // Old objects would be hashed too, and leftover clock time could shift which frames the
    // physics steps fall in.
    SceneManager::Shutdown();
    Time::Reset();
    PlayerLoop::ResetClock();
    BuildScene(kick);
    RunFrames(300);  // 5 s of 60 fps frames: 250 steps
    return StateHash();
  }
};

TEST_F(DeterminismTest, TwoRunsOfTheSameSceneEndInTheSameState) {
  std::uint64_t first = Run(1.0f);
  // Copied out now, because the next Run destroys this scene.
  Vector3 cat = GameObject::Find("catNdog/Cat")->transform()->position();
  EXPECT_LT(cat.x, -2.0f);  // the scene really moved
  std::uint64_t second = Run(1.0f);
  EXPECT_EQ(first, second);
  // And the hash does see a difference in the input.
  EXPECT_NE(Run(1.01f), first);
}

}  // namespace
