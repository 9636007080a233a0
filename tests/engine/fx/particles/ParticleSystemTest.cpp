#include <cmath>

#include "engine/fx/particles/ParticleSystem.h"
#include "engine/physics/LayerMask.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physics_test::Recorder;

namespace {

class ParticleSystemTest : public physics_test::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterParticleComponents();
  }

  // A narrow spray from the origin along +Z; the object is created inactive so the fields are
  // set before it starts playing.
  ParticleSystem* Spray(const std::string& name = "Spray") {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 100;
    ps->startSpeed = 10;
    ps->startSize = 0.1f;
    ps->startLifetime = 2;
    ps->coneAngle = 5;
    ps->coneRadius = 0.1f;
    ps->collisionEnabled = true;
    ps->randomSeed = 7;
    return ps;
  }
};

class SprayQueryTest : public ParticleSystemTest,
                       public ::testing::WithParamInterface<ParticleCollisionQuery> {};

TEST_P(SprayQueryTest, SprayAtABoxReportsEachHitToBothSides) {
  GameObject* box = Box("Fire", {0, 0, 5}, {2, 2, 1});
  auto* boxLog = box->AddComponent<Recorder>();
  ParticleSystem* ps = Spray();
  ps->collisionQuery = GetParam();
  ps->bounce = 0.2f;
  auto* sprayLog = ps->gameObject()->AddComponent<Recorder>();
  ps->gameObject()->SetActive(true);
  ASSERT_TRUE(ps->isPlaying());
  Steps(50);

  int hitsOnBox = boxLog->Count("Particle Spray");
  EXPECT_GT(hitsOnBox, 30);
  EXPECT_EQ(static_cast<int>(boxLog->log.size()), hitsOnBox);
  // Once per hit particle on each side, naming the other side.
  EXPECT_EQ(sprayLog->Count("Particle Fire"), hitsOnBox);
  EXPECT_EQ(sprayLog->log.size(), boxLog->log.size());
  // None went through.
  for (const Particle& p : ps->particles()) EXPECT_LT(p.position.z, 4.5f);
}

INSTANTIATE_TEST_SUITE_P(Queries, SprayQueryTest,
                         ::testing::Values(ParticleCollisionQuery::Ray, ParticleCollisionQuery::Sphere),
                         [](const auto& info) { return std::string(EnumToString(info.param)); });

// A spray fired at a plain floor (top at y = 0) must stay on it: a particle that crosses the
// surface in one step falls out of the level, and a resting one must not sink in over time.
struct FloorCase {
  const char* name;
  ParticleCollisionQuery query;
  float bounce;
  float tilt;  // degrees below the horizon the spray points
};

class SprayAtFloorTest : public ParticleSystemTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(SprayAtFloorTest, NoParticleEndsUpBelowTheFloor) {
  const FloorCase& c = GetParam();
  GameObject* floor = Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
  auto* floorLog = floor->AddComponent<Recorder>();
  ParticleSystem* ps = Spray();
  ps->transform()->SetPosition({0, 1.5f, 0});
  ps->transform()->SetRotation(Quaternion::Euler(c.tilt, 0, 0));
  ps->collisionQuery = c.query;
  ps->bounce = c.bounce;
  ps->startSpeed = 6;
  ps->startLifetime = 6;
  ps->coneAngle = 25;
  ps->gravityModifier = 1;
  ps->gameObject()->SetActive(true);
  Steps(250);

  ASSERT_GT(ps->particleCount(), 200);
  int below = 0, onFloor = 0;
  float lowest = 1e9f;
  for (const Particle& p : ps->particles()) {
    lowest = std::min(lowest, p.position.y);
    below += p.position.y < -1e-3f;
    onFloor += p.position.y < 0.2f;
  }
  EXPECT_EQ(below, 0) << "lowest at y = " << lowest;
  // They did land, and said so.
  EXPECT_GT(floorLog->Count("Particle Spray"), ps->particleCount());
  if (c.bounce == 0) {
    EXPECT_GT(onFloor, ps->particleCount() / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Sprays, SprayAtFloorTest,
                         ::testing::Values(FloorCase{"RayAngled", ParticleCollisionQuery::Ray, 1, 30},
                                           FloorCase{"RayAngledNoBounce", ParticleCollisionQuery::Ray, 0, 30},
                                           FloorCase{"RayGrazing", ParticleCollisionQuery::Ray, 0.3f, 5},
                                           FloorCase{"RayStraightDown", ParticleCollisionQuery::Ray, 0, 90},
                                           FloorCase{"SphereAngled", ParticleCollisionQuery::Sphere, 1, 30},
                                           FloorCase{"SphereAngledNoBounce", ParticleCollisionQuery::Sphere,
                                                     0, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, TheRestOfAStepAfterABounceDoesNotTunnel) {
  // Fast drops hit the floor just short of a thin wall; what is left of their step after the
  // bounce heads at the wall and is longer than the wall is thick.
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  auto* wallLog = Box("Wall", {1, 1, 0}, {0.02f, 2, 4})->AddComponent<Recorder>();
  ParticleSystem* ps = Spray();
  ps->transform()->SetPosition({0, 0.6f, 0});
  ps->transform()->SetRotation(Quaternion::LookRotation(Vector3{0.9f, -0.6f, 0}));
  ps->startSpeed = 40;
  ps->coneAngle = 3;
  ps->coneRadius = 0;
  ps->bounce = 1;
  ps->gameObject()->SetActive(true);
  for (int step = 0; step < 50; ++step) {
    Steps(1);
    for (const Particle& p : ps->particles()) {
      ASSERT_LT(p.position.x, 1.0f) << "step " << step;
      ASSERT_GT(p.position.y, 0.0f) << "step " << step;
    }
  }
  EXPECT_GT(wallLog->Count("Particle Spray"), 20);
}

TEST_F(ParticleSystemTest, CollidesOnlyWithChosenLayersAndNotWithTriggers) {
  GameObject* wall = Box("Wall", {0, 0, 5}, {2, 2, 1});
  wall->layer = LayerMask::NameToLayer("Obstacle");
  auto* wallLog = wall->AddComponent<Recorder>();
  GameObject* zone = Box("Zone", {0, 0, 2}, {2, 2, 1});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  ParticleSystem* ps = Spray();
  ps->collidesWith = LayerMask::GetMask("Default");
  ps->gameObject()->SetActive(true);
  Steps(50);
  EXPECT_TRUE(wallLog->log.empty());
  EXPECT_TRUE(zoneLog->log.empty());
  float farthest = 0;
  for (const Particle& p : ps->particles()) farthest = std::max(farthest, p.position.z);
  EXPECT_GT(farthest, 6.0f);  // straight through the wall it ignores
}

TEST_F(ParticleSystemTest, PlayStopClearBurstsAndLimits) {
  ParticleSystem* ps = Spray();
  ps->collisionEnabled = false;
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 0;
  ps->startLifetime = 1;
  ps->bursts = {{0, 20}, {0.2f, 5}};
  ps->maxParticles = 22;
  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 20);
  Steps(11);
  EXPECT_EQ(ps->particleCount(), 22);  // the second burst, capped
  Steps(15);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // particles still alive
  Steps(40);                     // the last burst's particles die at 1.2 s
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());

  ps->rateOverTime = 50;
  ps->looping = true;
  ps->maxParticles = 1000;
  ps->Play();
  Steps(20);
  EXPECT_NEAR(ps->particleCount(), 20 + 5 + 50 * 0.4, 1);  // both bursts and 0.4 s of rate
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  int left = ps->particleCount();
  Steps(5);
  EXPECT_EQ(ps->particleCount(), left);  // no new ones, the old ones live on
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
  ParticleSystem* parent = Spray("Parent");
  parent->playOnAwake = false;
  GameObject* child = GameObject::Create("Child", parent->transform());
  auto* sub = child->AddComponent<ParticleSystem>();
  sub->playOnAwake = false;
  parent->gameObject()->SetActive(true);
  EXPECT_FALSE(sub->isPlaying());
  parent->Play();
  EXPECT_TRUE(sub->isPlaying());
  parent->Stop();
  EXPECT_FALSE(sub->isPlaying());
}

TEST_F(ParticleSystemTest, MovesInWorldSpaceUnderScaledGravityAndRepeatsWithItsSeed) {
  auto run = [&](float gravityModifier) {
    SceneManager::Shutdown();
    ParticleSystem* ps = Spray();
    ps->collisionEnabled = false;
    ps->gravityModifier = gravityModifier;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    ps->coneAngle = 0;
    ps->coneRadius = 0;
    ps->gameObject()->SetActive(true);
    // Turning the emitter afterwards does not carry particles already out.
    ps->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Steps(50);
    return ps->particles().at(0).position;
  };
  Vector3 p = run(0.5f);
  EXPECT_NEAR(p.z, 10.0f, 1e-3f);
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.y, -0.5f * 9.81f * 0.0004f * 1275, 1e-3f);
  EXPECT_EQ(run(0.5f), p);
}

// A spray moved under another parent (a tap's water handed to a pet's head) emits from and along
// that parent as it moves and turns, and its hits reach the hit object's components.
TEST_F(ParticleSystemTest, ASprayUnderAMovedParentEmitsFromItAndHitsWhatItFaces) {
  ParticleSystem* ps = Spray();
  ps->lifetimeLoss = 1;
  ps->gameObject()->SetActive(true);
  GameObject* head = GameObject::Create("Head");
  ps->transform()->SetParent(head->transform());
  ps->transform()->SetLocalPosition(Vector3::zero());
  ps->transform()->SetLocalRotation(Quaternion::identity());
  head->transform()->SetPosition({20, 0, 0});
  head->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X
  GameObject* target = Box("Target", {24, 0, 0}, {0.5f, 2, 2});
  auto* rec = target->AddComponent<Recorder>();
  GameObject* old = Box("Old", {0, 0, 4}, {2, 2, 0.5f});
  auto* oldRec = old->AddComponent<Recorder>();
  ps->Clear();
  Steps(40);
  EXPECT_GT(rec->Count("Particle Spray"), 10);
  EXPECT_EQ(oldRec->Count("Particle Spray"), 0) << "nothing comes from where the spray was";
  for (const Particle& p : ps->particles()) EXPECT_GT(p.position.x, 19.5f);
}

TEST_F(ParticleSystemTest, APaletteColoursEachParticleWithOneOfItsColoursAndLeavesNoOtherSequence) {
  auto burst = [&](std::vector<Color> palette) {
    SceneManager::Shutdown();
    ParticleSystem* ps = Spray();
    ps->collisionEnabled = false;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 300}};
    ps->startColor = {0.5f, 0.5f, 0.5f, 1};
    ps->startColors = std::move(palette);
    ps->gameObject()->SetActive(true);
    return ps->particles();
  };
  const std::vector<Color> palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const std::vector<Particle> coloured = burst(palette);
  ASSERT_EQ(coloured.size(), 300u);
  int counts[3] = {};
  for (const Particle& p : coloured) {
    int found = -1;
    for (int i = 0; i < 3; ++i)
      if (p.color == palette[i]) found = i;
    ASSERT_GE(found, 0) << "a colour outside the palette";
    ++counts[found];
  }
  for (int n : counts) EXPECT_GT(n, 60) << "every colour is drawn, about a third each";
  EXPECT_EQ(burst(palette)[17].color, coloured[17].color) << "the seed repeats the colours";
  // Without a palette every particle has the start colour.
  for (const Particle& p : burst({})) EXPECT_EQ(p.color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

}  // namespace
