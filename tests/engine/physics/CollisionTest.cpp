/*
 * Checks when collision enter and exit events fire and what they carry, by stepping bodies that
 * fall, slide, stack and lift off. Recorder components log the events as strings in order of
 * arrival. Comparing whole logs makes a repeated or missing event fail, not just a wrong one.
 */
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physics_test::Recorder;

namespace {

class CollisionTest : public physics_test::PhysicsTest {};

TEST_F(CollisionTest, LandingEntersOnceWithImpactDataAndLiftingExits) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  auto* groundLog = ground->AddComponent<Recorder>();
  GameObject* ball = Ball("Ball", {0, 2, 0});
  auto* ballLog = ball->AddComponent<Recorder>();
  // At 50 steps a second this is 2 s. The fall takes about 0.55 s, so the ball then rests for
  // dozens of steps that must not log a second enter.
  Steps(100);
  EXPECT_EQ(ballLog->log, std::vector<std::string>{"CollisionEnter Ground"});
  EXPECT_EQ(groundLog->log, std::vector<std::string>{"CollisionEnter Ball"});

  // Seen from the ball: the ground comes up at it at the falling speed, pushing up.
  ASSERT_EQ(ballLog->collisions.size(), 1u);
  // Refers into the recorder's own list, so it is read before further steps can add to that list.
  const Collision& hit = ballLog->collisions[0];
  EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
  // The ground has a collider but no Rigidbody, hence null here.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_GT(hit.relativeVelocity.y, 5.0f);  // fell 1.5 m: about 5.4 m/s
  ASSERT_GT(hit.contactCount(), 0);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
  EXPECT_GT(hit.impulse.y, 0.0f);
  // The ground's view mirrors it.
  const Collision& seen = groundLog->collisions.at(0);
  EXPECT_EQ(seen.rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_LT(seen.relativeVelocity.y, -5.0f);

  ball->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
  // After 0.2 s at 5 m/s upwards the ball is about 0.8 m up, clear of the ground and not yet
  // falling back.
  Steps(10);
  EXPECT_EQ(ballLog->log, (std::vector<std::string>{"CollisionEnter Ground", "CollisionExit Ground"}));
  EXPECT_EQ(groundLog->Count("CollisionExit Ball"), 1);
}

TEST_F(CollisionTest, RestingContactDoesNotFlicker) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  // The crate's underside starts 0.05 above the ground, so the single enter comes from a real
  // landing.
  GameObject* crate = Box("Crate", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f});
  crate->AddComponent<Rigidbody>();
  auto* log = crate->AddComponent<Recorder>();
  // Pushed along the ground so it keeps sliding instead of falling asleep.
  auto* rb = crate->GetComponent<Rigidbody>();
  for (int i = 0; i < 120; ++i) {
    rb->AddForce({4, 0, 0});
    Steps(1);
  }
  // Proves that the crate slid; otherwise the log would say nothing about a moving contact.
  EXPECT_GT(crate->transform()->position().x, 0.5f);
  EXPECT_EQ(log->log, std::vector<std::string>{"CollisionEnter Ground"});
}

TEST_F(CollisionTest, AStackAsleepStaysInContactUntilWokenAndLifted) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* bottom = Box("Bottom", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  auto* bottomBody = bottom->AddComponent<Rigidbody>();
  auto* bottomLog = bottom->AddComponent<Recorder>();
  GameObject* top = Box("Top", {0, 0.75f, 0}, {0.5f, 0.5f, 0.5f});
  auto* topBody = top->AddComponent<Rigidbody>();
  auto* topLog = top->AddComponent<Recorder>();
  Steps(200);
  ASSERT_TRUE(bottomBody->IsSleeping());
  ASSERT_TRUE(topBody->IsSleeping());
  Steps(100);  // asleep all along: no contact may end
  EXPECT_EQ(bottomLog->log, (std::vector<std::string>{"CollisionEnter Ground", "CollisionEnter Top"}));
  EXPECT_EQ(topLog->log, std::vector<std::string>{"CollisionEnter Bottom"});

  // Setting a velocity has to wake the sleeping body, or no exit would follow.
  topBody->SetVelocity({0, 4, 0});
  Steps(10);
  EXPECT_EQ(topLog->log, (std::vector<std::string>{"CollisionEnter Bottom", "CollisionExit Bottom"}));
  // A launch at 4 m/s comes down after about 0.8 s, or 41 steps, well within these.
  Steps(100);  // lands back on it
  EXPECT_EQ(topLog->log, (std::vector<std::string>{"CollisionEnter Bottom", "CollisionExit Bottom",
                                                   "CollisionEnter Bottom"}));
  EXPECT_EQ(bottomLog->Count("CollisionExit Ground"), 0);
}

}  // namespace
