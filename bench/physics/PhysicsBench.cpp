// One physics step of a level-sized scene: two heads on a 32-particle rope, 40 static colliders,
// 10 dynamic props, 2 triggers and a spray of about 200 colliding particles. Reports the whole
// fixed step and, beside it, Bullet's own stepSimulation time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/FindObjectOfType.h"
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

class Steer : public Behaviour {
 public:
  Rigidbody* cat = nullptr;
  Rigidbody* dog = nullptr;
  std::vector<Rigidbody*> props;  // kept rolling when set, the worst case for Bullet
  void FixedUpdate() override {
    // The player's fingers: the heads wander apart and back, so the rope and bodies stay awake.
    float t = static_cast<float>(Time::fixedTime);
    cat->AddForce({-40 * std::cos(t), 0, 25 * std::sin(1.3f * t)});
    dog->AddForce({40 * std::cos(t), 0, -25 * std::sin(0.7f * t)});
    for (std::size_t i = 0; i < props.size(); ++i)
      props[i]->AddForce(
          {8 * std::sin(t + static_cast<float>(i)), 0, 8 * std::cos(0.9f * t + static_cast<float>(i))});
  }
};

GameObject* Static(const std::string& name, Vector3 pos, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

void BuildLevel(bool busyProps) {
  std::vector<Rigidbody*> props;
  Static("Ground", {0, -0.5f, 0}, {40, 1, 40});
  for (int i = 0; i < 39; ++i) {
    float a = static_cast<float>(i) * 0.161f * 6.2831853f;
    float r = 4.0f + static_cast<float>(i % 5) * 2.5f;
    Static("Static" + std::to_string(i),
           {r * std::cos(a), 0.5f + static_cast<float>(i % 3) * 0.5f, r * std::sin(a)},
           {0.6f + 0.1f * static_cast<float>(i % 4), 1.0f + static_cast<float>(i % 3), 0.6f});
  }
  for (int i = 0; i < 10; ++i) {
    GameObject* prop = GameObject::Create("Prop" + std::to_string(i));
    prop->transform()->SetPosition(
        {-3.0f + 0.7f * static_cast<float>(i % 5), 0.5f + static_cast<float>(i / 5), 3.0f});
    if (i % 2)
      prop->AddComponent<SphereCollider>()->SetRadius(0.3f);
    else
      prop->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    props.push_back(prop->AddComponent<Rigidbody>());
  }

  GameObject* pair = GameObject::Create("catNdog");
  pair->AddComponent<RopeSolver>();
  auto head = [&](const char* name, Vector3 at) {
    GameObject* go = GameObject::Create(name, pair->transform());
    go->transform()->SetPosition(at);
    go->AddComponent<CapsuleCollider>()->SetRadius(0.3f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    return rb;
  };
  Rigidbody* cat = head("Cat", {-1, 1, 0});
  Rigidbody* dog = head("Dog", {1, 1, 0});
  auto* rope = GameObject::Create("Rope", pair->transform())->AddComponent<Rope>();
  rope->startBody = cat;
  rope->endBody = dog;
  rope->particleCount = 32;
  rope->restLength = 4;
  rope->ResetParticles();
  auto* steer = pair->AddComponent<Steer>();
  steer->cat = cat;
  steer->dog = dog;
  if (busyProps) steer->props = props;

  GameObject* zone = Static("GoalZone", {0, 1, 3}, {4, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* mouth = GameObject::Create("Mouth", cat->transform());
  mouth->transform()->SetLocalPosition({0, 0, 0.4f});
  auto* mouthCollider = mouth->AddComponent<SphereCollider>();
  mouthCollider->SetRadius(0.2f);
  mouthCollider->SetIsTrigger(true);

  GameObject* faucet = GameObject::Create("Water");
  faucet->SetActive(false);
  faucet->transform()->SetPosition({0, 2, -6});
  auto* spray = faucet->AddComponent<ParticleSystem>();
  spray->rateOverTime = 100;
  spray->startLifetime = 2;
  spray->startSpeed = 6;
  spray->startSize = 0.1f;
  spray->coneAngle = 15;
  spray->coneRadius = 0.2f;
  spray->gravityModifier = 1;
  spray->maxParticles = 200;
  spray->collisionEnabled = true;
  spray->bounce = 0.3f;
  spray->randomSeed = 1;
  faucet->SetActive(true);
}

void BM_LevelPhysicsStep(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  RegisterPhysicsComponents();
  RegisterRopeComponents();
  RegisterParticleComponents();
  SceneManager::Shutdown();
  Time::Reset();
  PlayerLoop::ResetClock();
  BuildLevel(state.range(0) != 0);
  // Let the spray fill up and the props settle into their working state.
  for (int i = 0; i < 200; ++i) PlayerLoop::RunFrame(Time::fixedDeltaTime);
  auto* spray = FindObjectOfType<ParticleSystem>();
  double bullet = 0;
  for (auto _ : state) {
    PlayerLoop::RunFrame(Time::fixedDeltaTime);  // exactly one fixed step
    bullet += Physics::lastBulletStepSeconds();
  }
  state.counters["bullet_us"] = benchmark::Counter(bullet * 1e6 / static_cast<double>(state.iterations()));
  state.counters["particles"] = spray ? spray->particleCount() : 0;
  SceneManager::Shutdown();
}
// Arg 0: props come to rest and sleep, as in a level; arg 1: props kept moving.
BENCHMARK(BM_LevelPhysicsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
