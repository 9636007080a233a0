/*
 * Checks that a loop over LiveSnapshot survives calls that change the registry it was made from.
 * Members enter a static registry when enabled and leave it when disabled, and a member's Call can
 * destroy others, itself or add a new one. The snapshot must skip members destroyed since it was
 * taken and leave out those added later.
 */
#include "engine/core/LiveSnapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A registry member whose call may destroy another member or add one to the registry.
class Member : public Behaviour {
 public:
  static std::vector<Member*>& registry() {
    static std::vector<Member*> list;
    return list;
  }
  GameObject* destroyOnCall = nullptr;
  bool addOnCall = false;
  bool destroySelf = false;
  std::vector<std::string>* calls = nullptr;

  void OnEnable() override { registry().push_back(this); }
  void OnDisable() override { std::erase(registry(), this); }
  // The order matters: destroying itself comes last, because after it no field of this member may
  // be touched.
  void Call() {
    calls->push_back(gameObject()->name());
    if (addOnCall) Make("late");
    if (destroyOnCall) Object::DestroyImmediate(destroyOnCall);
    if (destroySelf) Object::DestroyImmediate(gameObject());
  }
  Member* Make(const std::string& name) {
    auto* m = GameObject::Create(name)->AddComponent<Member>();
    m->calls = calls;
    return m;
  }
};

class LiveSnapshotTest : public testing_support::EngineTest {
 protected:
  std::vector<std::string> calls;
  std::vector<Member*> members;
  void SetUp() override {
    EngineTest::SetUp();
    // The registry is static and shared by the tests, so it is emptied before the four members
    // enter it in the order a, b, c, d.
    Member::registry().clear();
    for (const char* name : {"a", "b", "c", "d"}) {
      auto* m = GameObject::Create(name)->AddComponent<Member>();
      m->calls = &calls;
      members.push_back(m);
    }
  }
  void CallAll() {
    for (Member* m : LiveSnapshot(Member::registry())) m->Call();
  }
};

// a removes b before its turn, c adds "late" and removes itself, and d removes a. That leaves d
// and "late" for the second round.
TEST_F(LiveSnapshotTest, SkipsWhatACallDestroyedAndIgnoresWhatItAdded) {
  members[0]->destroyOnCall = members[1]->gameObject();  // the next one
  members[2]->destroySelf = true;
  members[2]->addOnCall = true;
  members[3]->destroyOnCall = members[0]->gameObject();  // one already called
  CallAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d"}));
  calls.clear();
  // d's target is already gone, so the pointer is cleared before d is called again.
  members[3]->destroyOnCall = nullptr;
  CallAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"d", "late"}));
}

TEST_F(LiveSnapshotTest, DestroyingTheLastOneFromTheFirstEndsTheLoopCleanly) {
  // a removes d and b removes c, so the loop has to end after b although it began with four
  // entries.
  members[0]->destroyOnCall = members[3]->gameObject();
  members[1]->destroyOnCall = members[2]->gameObject();
  CallAll();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Member::registry().size(), 2u);
}

}  // namespace
