// One physics step of a level-sized scene: two heads on a 32-particle rope steered about the middle
// of the floor, 40 static colliders, 2 triggers, a spray of about 200 colliding particles, and
// props: 10 beside the pair (resting, or kept rolling), and for the larger cases more resting
// along the edges of the floor. Reports the whole fixed step and, beside it, Bullet's own
// stepSimulation time. Before and after timing it checks that it still times a level: heads on the
// floor, particles above it, the rope touching it, the pair going in and out of the goal zone, the
// resting props asleep.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchCheck.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeComponents.h"
#include "engine/rope/RopeSolver.h"

using namespace engine;

namespace {

constexpr float kFloorHalf = 20;  // the ground is 40 x 40, its top at y = 0
constexpr float kHeadHeight = 1;  // a standing head's centre (capsule of height 2)

// The player's fingers: each head is pulled towards a point that wanders over the middle of the
// floor, in and out of the goal zone, and the rope between them lies on the ground.
class Steer : public Behaviour {
 public:
  Rigidbody* cat = nullptr;
  Rigidbody* dog = nullptr;
  std::vector<Rigidbody*> rolling;  // props kept moving (the worst case for Bullet)
  void FixedUpdate() override {
    float t = static_cast<float>(Time::fixedTime);
    Pull(cat, {-1.0f + 0.6f * std::sin(0.5f * t), 0, 2.0f + 1.5f * std::sin(1.6f * t)});
    Pull(dog, {1.0f + 0.6f * std::cos(0.4f * t), 0, 1.5f + 1.5f * std::sin(1.2f * t + 1)});
    for (std::size_t i = 0; i < rolling.size(); ++i)
      rolling[i]->AddForce(
          {8 * std::sin(t + static_cast<float>(i)), 0, 8 * std::cos(0.9f * t + static_cast<float>(i))});
  }

 private:
  static void Pull(Rigidbody* head, Vector3 target) {
    Vector3 to = target - head->position();
    Vector3 v = head->velocity();
    head->AddForce({30 * to.x - 8 * v.x, 0, 30 * to.z - 8 * v.z});
  }
};

class TriggerCounter : public Behaviour {
 public:
  int events = 0;
  void OnTriggerEnter(Collider*) override { ++events; }
  void OnTriggerExit(Collider*) override { ++events; }
};

GameObject* Static(const std::string& name, Vector3 pos, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

Rigidbody* Prop(int i, Vector3 at) {
  GameObject* prop = GameObject::Create("Prop" + std::to_string(i));
  prop->transform()->SetPosition(at);
  if (i % 2)
    prop->AddComponent<SphereCollider>()->SetRadius(0.3f);
  else
    prop->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  return prop->AddComponent<Rigidbody>();
}

struct Level {
  Rigidbody* cat = nullptr;
  Rigidbody* dog = nullptr;
  RopeSolver* solver = nullptr;
  ParticleSystem* spray = nullptr;
  TriggerCounter* zone = nullptr;
  std::vector<Rigidbody*> edgeProps;  // resting on the floor's edges, away from the action
};

// `props` in all: the first 10 beside the pair, the rest resting along the edges of the floor
// (outside the ring of static colliders).
Level BuildLevel(int props, bool rollingProps) {
  Level level;
  Static("Ground", {0, -0.5f, 0}, {2 * kFloorHalf, 1, 2 * kFloorHalf});
  for (int i = 0; i < 39; ++i) {
    float a = static_cast<float>(i) * 0.161f * 6.2831853f;
    float r = 4.0f + static_cast<float>(i % 5) * 2.5f;
    Static("Static" + std::to_string(i),
           {r * std::cos(a), 0.5f + static_cast<float>(i % 3) * 0.5f, r * std::sin(a)},
           {0.6f + 0.1f * static_cast<float>(i % 4), 1.0f + static_cast<float>(i % 3), 0.6f});
  }
  std::vector<Rigidbody*> nearPair;
  // In the spray's way, out of the heads'.
  for (int i = 0; i < std::min(props, 10); ++i)
    nearPair.push_back(Prop(i, {-3.0f + 0.7f * static_cast<float>(i), i % 2 ? 0.3f : 0.25f, -2.0f}));
  // Cells of a 1 m grid clear of the static ring, each prop standing on the floor.
  for (int i = 10, cell = 0; i < props; ++cell) {
    const int perRow = 38;
    float x = -18.5f + static_cast<float>(cell % perRow), z = -18.5f + static_cast<float>(cell / perRow);
    if (z > 18.5f) break;
    if (std::hypot(x, z) < 16.0f) continue;
    level.edgeProps.push_back(Prop(i, {x, i % 2 ? 0.3f : 0.25f, z}));
    ++i;
  }

  GameObject* pair = GameObject::Create("catNdog");
  level.solver = pair->AddComponent<RopeSolver>();
  auto head = [&](const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name, pair->transform());
    go->transform()->SetPosition(at);
    go->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    return rb;
  };
  level.cat = head("Cat", {-1, kHeadHeight, 1});
  level.dog = head("Dog", {1, kHeadHeight, 1});
  auto* rope = GameObject::Create("Rope", pair->transform())->AddComponent<Rope>();
  rope->startBody = level.cat;
  rope->endBody = level.dog;
  rope->particleCount = 32;
  rope->restLength = 4;
  rope->ResetParticles();
  auto* steer = pair->AddComponent<Steer>();
  steer->cat = level.cat;
  steer->dog = level.dog;
  if (rollingProps) steer->rolling = nearPair;

  GameObject* zone = Static("GoalZone", {0, 1, 3}, {4, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  level.zone = zone->AddComponent<TriggerCounter>();
  GameObject* mouth = GameObject::Create("Mouth", level.cat->transform());
  mouth->transform()->SetLocalPosition({0, 0, 0.4f});
  auto* mouthCollider = mouth->AddComponent<SphereCollider>();
  mouthCollider->SetRadius(0.2f);
  mouthCollider->SetIsTrigger(true);

  GameObject* faucet = GameObject::Create("Water");
  faucet->SetActive(false);
  faucet->transform()->SetPosition({0, 2, -6});
  level.spray = faucet->AddComponent<ParticleSystem>();
  level.spray->rateOverTime = 100;
  level.spray->startLifetime = 2;
  level.spray->startSpeed = 6;
  level.spray->startSize = 0.1f;
  level.spray->coneAngle = 15;
  level.spray->coneRadius = 0.2f;
  level.spray->gravityModifier = 1;
  level.spray->maxParticles = 200;
  level.spray->collisionEnabled = true;
  level.spray->bounce = 0.3f;
  level.spray->randomSeed = 1;
  faucet->SetActive(true);
  return level;
}

// What the level looks like at one moment; false (the benchmark failed) when it is not a level.
bool CheckScene(benchmark::State& state, const Level& level, bool propsAtRest, const char* when) {
  const std::string at = std::string(" (") + when + ")";
  for (Rigidbody* head : {level.cat, level.dog}) {
    Vector3 p = head->position();
    bool onFloor =
        std::fabs(p.x) < kFloorHalf && std::fabs(p.z) < kFloorHalf && std::fabs(p.y - kHeadHeight) < 0.1f;
    if (!bench::Check(
            state, onFloor,
            head->gameObject()->name() + " is not standing on the floor: y = " + std::to_string(p.y) + at))
      return false;
  }
  const auto& particles = level.spray->particles();
  if (!bench::Check(state, particles.size() > 100, "the spray holds too few particles" + at)) return false;
  for (const Particle& p : particles)
    if (!bench::Check(state, p.position.y > -0.01f,
                      "a particle is below the floor: y = " + std::to_string(p.position.y) + at))
      return false;
  if (propsAtRest)
    for (Rigidbody* prop : level.edgeProps)
      if (!bench::Check(state, prop->IsSleeping(), prop->gameObject()->name() + " is not at rest" + at))
        return false;
  return true;
}

// What happened over a run of steps: the rope lay on the ground and the pair went in and out of
// the goal zone (checked over runs long enough for the steering to take them there).
struct Activity {
  int steps = 0;
  int stepsWithRopeContacts = 0;
  int triggerEvents = 0;
  void Step(const Level& level) {
    ++steps;
    stepsWithRopeContacts += !level.solver->contacts().empty();
  }
  bool Check(benchmark::State& state, const char* when) const {
    const std::string at = std::string(" (") + when + ")";
    if (!bench::Check(state, 2 * stepsWithRopeContacts >= steps,
                      "the rope touched nothing in " + std::to_string(steps - stepsWithRopeContacts) +
                          " of " + std::to_string(steps) + " steps" + at))
      return false;
    return steps < 200 || bench::Check(state, triggerEvents > 0, "no trigger events" + at);
  }
};

void BM_LevelPhysicsStep(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  RegisterPhysicsComponents();
  RegisterRopeComponents();
  RegisterParticleComponents();
  SceneManager::Shutdown();
  Time::Reset();
  PlayerLoop::ResetClock();
  const int props = static_cast<int>(state.range(0));
  const bool rolling = state.range(1) != 0;
  Level level = BuildLevel(props, rolling);
  if (!bench::Check(state, static_cast<int>(level.edgeProps.size()) == std::max(0, props - 10),
                    "not every prop found a place on the floor")) {
    SceneManager::Shutdown();
    return;
  }
  // Let the spray fill up and the props settle into their working state.
  Activity warmUp;
  int eventsBefore = level.zone->events;
  for (int i = 0; i < 250; ++i) {
    PlayerLoop::RunFrame(Time::fixedDeltaTime);
    warmUp.Step(level);
  }
  warmUp.triggerEvents = level.zone->events - eventsBefore;
  if (!warmUp.Check(state, "warm-up") || !CheckScene(state, level, !rolling, "before timing")) {
    SceneManager::Shutdown();
    return;
  }

  Activity timed;
  eventsBefore = level.zone->events;
  double bullet = 0;
  for (auto _ : state) {
    PlayerLoop::RunFrame(Time::fixedDeltaTime);  // exactly one fixed step
    bullet += Physics::lastBulletStepSeconds();
    timed.Step(level);
  }
  timed.triggerEvents = level.zone->events - eventsBefore;
  if (timed.Check(state, "timed steps") && CheckScene(state, level, !rolling, "after timing")) {
    state.counters["bullet_us"] = benchmark::Counter(bullet * 1e6 / static_cast<double>(state.iterations()));
    state.counters["particles"] = static_cast<double>(level.spray->particleCount());
  }
  SceneManager::Shutdown();
}
// Args: props in all; whether the 10 beside the pair are kept rolling (0: everything comes to rest
// and sleeps, as in a level).
BENCHMARK(BM_LevelPhysicsStep)
    ->ArgNames({"props", "rolling"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({50, 0})
    ->Args({200, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
