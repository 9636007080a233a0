/*
 * Common ground for the physics tests: a fixture that puts the physics settings into a known state
 * before each test, helpers that place simple objects, and behaviours that tests attach to them. A
 * test builds its scene and then calls Steps to advance it. Recorder collects the callbacks that
 * arrive meanwhile, and FixedHook lets a test act inside the step loop.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

namespace physics_test {

// Writes every physics callback it receives as "<hook> <other object's name>".
class Recorder : public engine::Behaviour {
 public:
  std::vector<std::string> log;
  // Copies of what OnCollisionEnter received, in order; exits and triggers add nothing here.
  std::vector<engine::Collision> collisions;

  void OnTriggerEnter(engine::Collider* other) override {
    log.push_back("TriggerEnter " + other->gameObject()->name());
  }
  void OnTriggerExit(engine::Collider* other) override {
    log.push_back("TriggerExit " + other->gameObject()->name());
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    log.push_back("CollisionEnter " + c.gameObject->name());
    collisions.push_back(c);
  }
  void OnCollisionExit(const engine::Collision& c) override {
    log.push_back("CollisionExit " + c.gameObject->name());
  }
  void OnParticleCollision(engine::GameObject* other) override { log.push_back("Particle " + other->name()); }

  // Compares whole entries, so "TriggerEnter Ball" does not count "TriggerEnter Ball2"; objects
  // that share a name are counted together.
  int Count(const std::string& entry) const {
    int n = 0;
    for (auto& e : log) n += e == entry;
    return n;
  }
};

// Runs a callback in FixedUpdate, before each physics step.
class FixedHook : public engine::Behaviour {
 public:
  std::function<void()> fn;
  void FixedUpdate() override {
    if (fn) fn();
  }
};

class PhysicsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterPhysicsComponents();
    engine::LayerTable::UseDefaults();
    engine::Physics::SetGravity({0, -9.81f, 0});
    // Static, so a test that switches it off would change the tests after it if it were not set
    // again here.
    engine::Physics::queriesHitTriggers = true;
  }

  // Exactly `n` physics steps, one per frame.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::PlayerLoop::RunFrame(engine::Time::fixedDeltaTime);
  }

  static engine::GameObject* Box(const std::string& name, engine::Vector3 pos,
                                 engine::Vector3 size = {1, 1, 1}, engine::Transform* parent = nullptr) {
    // With a parent, `pos` is still a world position, because it is set through SetPosition after
    // parenting.
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
  }

  static engine::GameObject* Ball(const std::string& name, engine::Vector3 pos, float radius = 0.5f,
                                  bool gravity = true) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
    // Unlike Box, which adds no Rigidbody, this makes a body of its own, with mass and drag left
    // at their defaults.
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(gravity);
    return go;
  }
};

}  // namespace physics_test
