/*
 * Covers object lifetime, lookup and seeded random numbers. A Ref is a weak handle that reads null
 * once its object is gone, even if another object takes over the slot, while destruction itself
 * either waits for the end of the frame or happens at once. Lookups see active objects by default.
 * Releasers are callbacks tied to an object that run when it goes away.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Random.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

class Objects : public testing_support::EngineTest {};

TEST_F(Objects, RefReadsNullAfterDestroyNotBefore) {
  GameObject* go = GameObject::Create("a");
  Probe* probe = go->AddComponent<Probe>();
  Ref<GameObject> goRef = go;
  Ref<Probe> probeRef = probe;
  Object::Destroy(go);
  EXPECT_TRUE(goRef) << "Destroy takes effect at the end of the frame";
  RunFrames(1);
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(probeRef) << "components go with their object";
  // A Ref that lost its object reads null but still remembers that it was set, which tells it
  // apart from one that was never assigned.
  EXPECT_TRUE(goRef.wasAssigned());
}

// If handles compared the slot alone, old would now point at fresh. It has to stay null while a
// new Ref to the same object works.
TEST_F(Objects, RefDoesNotResolveToAnObjectReusingTheSlot) {
  Ref<GameObject> old = GameObject::Create("old");
  Object::DestroyImmediate(old.get());
  GameObject* fresh = GameObject::Create("fresh");  // likely takes the freed slot
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(fresh).get(), fresh);
}

TEST_F(Objects, DestroyingAComponentKeepsItsObject) {
  GameObject* go = GameObject::Create("a");
  Ref<Probe> probe = go->AddComponent<Probe>();
  Object::DestroyImmediate(probe.get());
  EXPECT_FALSE(probe);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_NE(go->transform(), nullptr);
}

TEST_F(Objects, FindSkipsInactiveObjects) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root->transform());
  child->AddComponent<Probe>();
  child->SetTag("Player");
  EXPECT_EQ(GameObject::Find("root/child"), child);
  EXPECT_EQ(GameObject::Find("child"), child);
  EXPECT_EQ(GameObject::FindWithTag("Player"), child);
  EXPECT_EQ(FindObjectOfType<Probe>(), child->GetComponent<Probe>());
  // Just the root is switched off, so the child is skipped because of its parent. Passing true to
  // GetComponentInChildren brings inactive ones back into the search.
  root->SetActive(false);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
  EXPECT_EQ(child->path(), "root/child");
}

// What other systems hold for an object is released with it, once, after OnDestroy.
TEST_F(Objects, ReleasersRunOnceWhenTheObjectGoes) {
  // Only the address of this variable counts, as it tells one group of keys from another; its
  // value is never used.
  static const char domain = 0;
  GameObject* go = GameObject::Create("a");
  Probe* probe = go->AddComponent<Probe>();
  Strings& log = ProbeLog();
  log.clear();
  auto add = [&](std::uint64_t key) {
    probe->AddReleaser(&domain, key, [&log, key] { log.push_back("release " + std::to_string(key)); });
  };
  // Three adds under key 1 leave one releaser and key 2 adds another, so the count is 2 and
  // "release 1" is logged once.
  for (int cycle = 0; cycle < 3; ++cycle) add(1);  // the same pair again keeps the first
  add(2);
  EXPECT_EQ(probe->releaserCount(), 2u);
  EXPECT_TRUE(probe->HasReleaser(&domain, 1));
  EXPECT_FALSE(probe->HasReleaser(&domain, 3));

  Object::DestroyImmediate(go);
  // Releasers run after OnDestroy, so the hook can still use what they are about to release.
  EXPECT_EQ(log, (Strings{"a.OnDisable", "a.OnDestroy", "release 1", "release 2"}));

  // An object that is not a component releases when it is deleted.
  log.clear();
  GameObject* plain = GameObject::Create("plain");
  plain->AddReleaser(&domain, 7, [&log] { log.push_back("plain"); });
  Object::DestroyImmediate(plain);
  EXPECT_EQ(log, Strings{"plain"});
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  // Seeding again with 42 must replay the same 100 numbers. The integer range leaves out its upper
  // end, so Range(0, 7) gives 0 to 6, while the float check below accepts both ends.
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 7));
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 7), first[i]);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 7);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 100; ++i) {
    float f = Random::Range(-1.0f, 2.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 2.0f);
  }
}

}  // namespace
