// A component owns what it subscribes to and starts: none of it reaches the component once it is
// destroyed, however it goes. Run under the sanitizer build, a call into a dead component is a
// heap-use-after-free report, not just a failed expectation.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Signal.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/jobs/Scheduler.h"
#include "engine/jobs/Tween.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "tests/support/EngineFixture.h"

using Strings = std::vector<std::string>;

namespace {

Strings& Log() {
  static Strings log;
  return log;
}

struct FrameGuard {
  int* freed;
  ~FrameGuard() { ++*freed; }
};

// Subscribes on creation, starts a tween on a panel it does not own, a delayed call and a
// coroutine on Start, and writes into itself from every one of them.
class Worker : public engine::MonoBehaviour {
 public:
  engine::Signal<int>* clicked = nullptr;
  engine::Transform* panel = nullptr;
  int* framesFreed = nullptr;
  int calls = 0;

  void Awake() override { Messenger::AddListener(StringMgr::LevelInit, this, &Worker::OnLevelInit); }
  void Start() override {
    clicked->AddListener(this, &Worker::OnClicked);
    engine::Tween::Scale(panel, 2.0f, 1.0f).OnComplete([this] { Note("tween"); });
    engine::Tween::DelayedCall(1.0f, [this] { Note("delayed"); });
    StartCoroutine(Tick());
  }
  void OnLevelInit(int) { Note("bus"); }
  void OnClicked(int) { Note("signal"); }

 private:
  engine::Coroutine Tick() {
    FrameGuard guard{framesFreed};
    for (;;) {
      co_await engine::NextFrame{};
      Note("coroutine");
    }
  }
  void Note(const char* what) {
    ++calls;
    Log().push_back(what);
  }
};

// Listens before the worker; set to destroy it from inside a broadcast.
class Killer : public engine::Behaviour {
 public:
  std::function<void()> during;
  void OnLevelInit(int) {
    if (during) during();
  }
};

struct DeathCase {
  const char* name;
  std::function<void(Worker*, Killer*)> destroy;
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class ComponentLifetime : public testing_support::EngineTest,
                          public ::testing::WithParamInterface<DeathCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    Log().clear();
  }
  void TearDown() override {
    Messenger::ClearAllDelegate();
    engine::Tween::KillAll();
    EngineTest::TearDown();
  }
};

TEST_P(ComponentLifetime, NothingReachesADestroyedComponent) {
  engine::Signal<int> clicked;
  engine::GameObject* panel = engine::GameObject::Create("panel");
  engine::GameObject* parent = engine::GameObject::Create("parent");
  auto* killer = engine::GameObject::Create("killer")->AddComponent<Killer>();
  Messenger::AddListener(StringMgr::LevelInit, killer, &Killer::OnLevelInit);
  int framesFreed = 0;
  auto* worker = engine::GameObject::Create("worker", parent->transform())->AddComponent<Worker>();
  worker->clicked = &clicked;
  worker->panel = panel->transform();
  worker->framesFreed = &framesFreed;

  RunFrames(3);
  Messenger::Broadcast(StringMgr::LevelInit, 1);
  clicked.Invoke(1);
  EXPECT_EQ(Log(), (Strings{"coroutine", "coroutine", "bus", "signal"}));
  ASSERT_EQ(engine::Tween::ActiveCount(), 2);

  GetParam().destroy(worker, killer);
  RunFrames(1);  // deferred destroys take effect
  Log().clear();
  EXPECT_EQ(Messenger::ListenerCount(StringMgr::LevelInit), 1u) << "only the killer's handler is left";
  EXPECT_EQ(clicked.listenerCount(), 0u);

  Messenger::Broadcast(StringMgr::LevelInit, 2);
  clicked.Invoke(2);
  RunFrames(90);  // past the tween's and the delayed call's end
  EXPECT_EQ(Log(), Strings{});
  EXPECT_EQ(framesFreed, 1) << "the coroutine's frame is freed";
  EXPECT_EQ(engine::Tween::ActiveCount(), 0);
  EXPECT_LT(panel->transform()->localScale().x, 2.0f) << "the panel stays where the tween left it";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ComponentLifetime,
    ::testing::Values(DeathCase{"ComponentDestroyedImmediately",
                                [](Worker* w, Killer*) { engine::Object::DestroyImmediate(w); }},
                      DeathCase{"ObjectDestroyedAtTheEndOfTheFrame",
                                [](Worker* w, Killer*) { engine::Object::Destroy(w->gameObject()); }},
                      DeathCase{"ParentDestroyed",
                                [](Worker* w, Killer*) {
                                  engine::Object::DestroyImmediate(w->gameObject()->parentObject());
                                }},
                      DeathCase{"DestroyedByAnEarlierHandlerOfTheSameBroadcast",
                                [](Worker* w, Killer* k) {
                                  k->during = [w] { engine::Object::DestroyImmediate(w->gameObject()); };
                                  Messenger::Broadcast(StringMgr::LevelInit, 3);  // the worker is not called
                                  k->during = nullptr;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// The times a component adds and removes its handlers keep their meaning exactly: here it listens
// from creation until it is disabled, and does not listen again when re-enabled.
class CreatedUntilDisabled : public engine::Behaviour {
 public:
  int calls = 0;
  void Awake() override {
    Messenger::AddListener(StringMgr::CoinCountChange, this, &CreatedUntilDisabled::OnCoins);
  }
  void OnDisable() override {
    Messenger::RemoveListener(StringMgr::CoinCountChange, this, &CreatedUntilDisabled::OnCoins);
  }
  void OnCoins(int) { ++calls; }
};

TEST_F(ComponentLifetime, HandTimedRemovalKeepsItsMeaning) {
  auto* c = engine::GameObject::Create("c")->AddComponent<CreatedUntilDisabled>();
  Messenger::Broadcast(StringMgr::CoinCountChange, 10);
  c->SetEnabled(false);
  c->SetEnabled(true);
  Messenger::Broadcast(StringMgr::CoinCountChange, 11);
  EXPECT_EQ(c->calls, 1);
  EXPECT_FALSE(Messenger::HasEntry(StringMgr::CoinCountChange));
  engine::Object::DestroyImmediate(c->gameObject());
  EXPECT_EQ(Messenger::EntryCount(), 0u);
}

}  // namespace
