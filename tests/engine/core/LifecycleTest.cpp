/*
 * Pins down the order in which components get their hooks and the frame loop runs its stages. A
 * Probe component writes lines such as "a.Awake" to a shared log; the tests act on objects, run
 * frames of 1/60 s and compare the log with the expected lines. The first part is a table of cases
 * run by one parameterized test, and the second covers fixed steps, stage order, components added
 * in mid-frame and owner scopes. The log outlives a single step, so it has to be cleared before
 * the part being measured.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Lifecycle.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/PlayerLoop.h"
#include "tests/engine/core/Probe.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// Keeps only the hooks that change state (not the per-frame ones) unless asked otherwise.
Strings TakeLog(bool withFrameHooks = false) {
  // Reading also empties the log, so consecutive calls return what happened between them. The
  // suffixes include the dot, so just the hook name after the object's name is matched.
  Strings out;
  for (auto& s : ProbeLog()) {
    bool frameHook = s.ends_with(".Update") || s.ends_with(".LateUpdate") || s.ends_with(".FixedUpdate");
    if (withFrameHooks || !frameHook) out.push_back(s);
  }
  ProbeLog().clear();
  return out;
}

// One row of the table: act does the work and expected is the full log it must leave, without the
// per-frame hooks. The name also becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct LifecycleCase {
  const char* name;
  std::function<void()> act;
  Strings expected;
};

class LifecycleOrder : public testing_support::EngineTest,
                       public ::testing::WithParamInterface<LifecycleCase> {};

// Clears the log first so that earlier lines cannot leak in, then compares the whole list, so an
// extra hook fails the case just as a missing one does.
TEST_P(LifecycleOrder, CallsHooksInOrder) {
  ProbeLog().clear();
  GetParam().act();
  EXPECT_EQ(TakeLog(), GetParam().expected);
}

// On an active object outside a batch, Awake and OnEnable have already run when this returns.
GameObject* Make(const char* name, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<Probe>();
  return go;
}

void Frame() { PlayerLoop::RunFrame(1.0f / 60.0f); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleOrder,
    ::testing::Values(LifecycleCase{"AddOnActiveObject", [] { Make("a"); }, {"a.Awake", "a.OnEnable"}},
                      LifecycleCase{"StartBeforeFirstUpdateOnly",
                                    [] {
                                      // Two frames run, but Start may show up just once, and not
                                      // before the first of them.
                                      Make("a");
                                      Frame();
                                      Frame();
                                    },
                                    {"a.Awake", "a.OnEnable", "a.Start"}},
                      LifecycleCase{"AddOnInactiveObjectWaitsForActivation",
                                    [] {
                                      GameObject* go = GameObject::Create("a");
                                      go->SetActive(false);
                                      go->AddComponent<Probe>();
                                      // The marker splits the log: nothing may come before it, as
                                      // an inactive object holds back even Awake.
                                      ProbeLog().push_back("--");
                                      go->SetActive(true);
                                    },
                                    {"--", "a.Awake", "a.OnEnable"}},
                      LifecycleCase{"DisableAndEnableComponent",
                                    [] {
                                      auto* p = Make("a")->GetComponent<Probe>();
                                      p->SetEnabled(false);
                                      p->SetEnabled(true);
                                    },
                                    {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}},
                      LifecycleCase{"DisabledComponentAwakesButDoesNotEnable",
                                    [] {
                                      GameObject* go = GameObject::Create("a");
                                      go->SetActive(false);
                                      // Disabled before its object was ever active. Activation
                                      // then still brings Awake, but OnEnable waits for the
                                      // component's own switch.
                                      go->AddComponent<Probe>()->SetEnabled(false);
                                      go->SetActive(true);
                                    },
                                    {"a.Awake"}},
                      LifecycleCase{
                          "DeactivatingParentDisablesChildren",
                          [] {
                            GameObject* p = Make("p");
                            Make("c", p->transform());
                            // Only the parent is switched off, yet the child's component gets
                            // OnDisable too, after the parent's.
                            p->SetActive(false);
                          },
                          {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable"}},
                      LifecycleCase{"DestroyWaitsForEndOfFrameChildrenFirst",
                                    [] {
                                      GameObject* p = Make("p");
                                      Make("c", p->transform());
                                      // Destroy just marks the object. Both probes still get Start
                                      // in the next frame, and at its end the child is taken down
                                      // completely before the parent's OnDisable.
                                      Object::Destroy(p);
                                      ProbeLog().push_back("--");
                                      Frame();
                                    },
                                    {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "--", "p.Start",
                                     "c.Start", "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}},
                      LifecycleCase{"DestroyImmediateOfNeverActiveObjectCallsNothing",
                                    [] {
                                      GameObject* go = GameObject::Create("a");
                                      go->SetActive(false);
                                      go->AddComponent<Probe>();
                                      // The probe never had its Awake, so it gets no OnDestroy
                                      // either: the two come as a pair.
                                      Object::DestroyImmediate(go);
                                    },
                                    {}},
                      LifecycleCase{"DestroyInactiveAwokenObjectSkipsDisable",
                                    [] {
                                      GameObject* go = Make("a");
                                      // OnDisable runs here, so the destruction that follows goes
                                      // straight to OnDestroy and does not disable a second time.
                                      go->SetActive(false);
                                      Object::DestroyImmediate(go);
                                    },
                                    {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
                      LifecycleCase{"BatchHoldsAwakeUntilItEnds",
                                    [] {
                                      {
                                        // While the batch is open, both objects are made without
                                        // any hook running. When it closes, each object gets Awake
                                        // and OnEnable together, in order of creation, so b's
                                        // Awake comes after a's OnEnable.
                                        Lifecycle::Batch batch;
                                        Make("a");
                                        Make("b");
                                        ProbeLog().push_back("--");
                                      }
                                    },
                                    {"--", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}}),
    [](const auto& info) { return std::string(info.param.name); });

class FrameOrder : public testing_support::EngineTest {};

TEST_F(FrameOrder, FixedStepsFollowTheClockAndUpdateRunsOncePerFrame) {
  ProbeLog().clear();
  Make("a");
  // Five frames of 1/60 s hold 4 fixed steps of 0.02 s (at 0.02, 0.04, 0.06, 0.08).
  for (int i = 0; i < 5; ++i) Frame();
  // Asks for the per-frame hooks as well, since those are what is counted here. Five frames last
  // about 0.083 s, so a fifth fixed step at 0.10 is not yet due.
  Strings log = TakeLog(true);
  auto count = [&](const std::string& s) { return std::count(log.begin(), log.end(), s); };
  EXPECT_EQ(count("a.FixedUpdate"), 4);
  EXPECT_EQ(count("a.Update"), 5);
  EXPECT_EQ(count("a.LateUpdate"), 5);
}

TEST_F(FrameOrder, HitchIsClampedToMaximumDeltaTime) {
  // A frame of a whole second would hold 50 fixed steps. Cut to 1/3 s it holds 0.333 / 0.02 =
  // 16.67, so 16 whole ones.
  PlayerLoop::RunFrame(1.0f);
  // 1/3 s at most: 16 steps of 0.02 s (plus float slack at most one more).
  EXPECT_GE(PlayerLoop::lastFixedSteps(), 16);
  EXPECT_LE(PlayerLoop::lastFixedSteps(), 17);
}

TEST_F(FrameOrder, StagesRunInFrameOrder) {
  // The hooks are added in a mixed-up order on purpose, so the sorted result can come only from
  // the stages and not from the order of adding.
  Strings order;
  std::vector<PlayerLoop::HookId> ids;
  for (auto [stage, name] :
       std::vector<std::pair<FrameStage, const char*>>{{FrameStage::Commit, "commit"},
                                                       {FrameStage::Render, "render"},
                                                       {FrameStage::AfterUpdate, "afterUpdate"},
                                                       {FrameStage::Input, "input"},
                                                       {FrameStage::EndOfFrame, "endOfFrame"},
                                                       {FrameStage::AfterLateUpdate, "afterLate"}})
    ids.push_back(PlayerLoop::AddHook(stage, 0, [&order, n = std::string(name)] { order.push_back(n); }));
  Frame();
  // The hooks hold a reference to the local order list, so they must be removed before the test
  // returns, or a later frame would write to a dead variable.
  for (auto id : ids) PlayerLoop::RemoveHook(id);
  EXPECT_EQ(order, (Strings{"input", "afterUpdate", "afterLate", "render", "endOfFrame", "commit"}));
}

TEST_F(FrameOrder, ComponentAddedDuringUpdateStartsNextFrame) {
  // Makes a probe from inside Update, once. The flag keeps the second frame from adding another,
  // which would spoil the log.
  struct Spawner : Behaviour {
    bool spawned = false;
    void Update() override {
      if (!spawned) {
        spawned = true;
        Make("late");
      }
    }
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  ProbeLog().clear();
  Frame();
  // The new component wakes at once, but Start, Update and LateUpdate all wait, even though this
  // frame's late updates were still to come.
  EXPECT_EQ(TakeLog(true), (Strings{"late.Awake", "late.OnEnable"}));
  Frame();
  // The second frame brings the clock to about 0.033 s, past the first fixed step at 0.02, which
  // is why FixedUpdate appears here.
  EXPECT_EQ(TakeLog(true), (Strings{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}))
      << "Start comes before the first fixed step too";
}

// Work a hook starts is linked to the component whose hook it is; see OwnerScope.
TEST_F(FrameOrder, HooksRunInTheirComponentsScope) {
  // Notes for each hook whether the current owner is this very component. Comparing with `this`
  // matters, since the scope of its GameObject would not count as its own.
  struct Scoped : Behaviour {
    Strings* seen = nullptr;
    void Note(const char* hook) {
      if (!seen) return;  // AddComponent runs Awake before the test can set `seen`
      seen->push_back(std::string(hook) + (OwnerScope::current() == this ? " own" : " other"));
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
  };
  Strings seen;
  GameObject* go = GameObject::Create("s");
  auto* s = go->AddComponent<Scoped>();
  // Set after the component is up, so the first OnEnable is not recorded and the list begins with
  // the OnDisable below.
  s->seen = &seen;
  EXPECT_EQ(OwnerScope::current(), nullptr);
  {
    OwnerScope outer(go);  // code of another object adds a component: its hooks are its own
    s->SetEnabled(false);
    s->SetEnabled(true);
    // The hooks have put their own scope on top and taken it off again, so the outer owner is
    // back.
    EXPECT_EQ(OwnerScope::current(), go);
  }
  // The first frame ends at about 0.017 s, before the first fixed step; the second passes 0.02 s.
  // That is why FixedUpdate stands between the two rounds of Update.
  for (int i = 0; i < 2; ++i) Frame();
  Object::DestroyImmediate(go);
  EXPECT_EQ(OwnerScope::current(), nullptr);
  EXPECT_EQ(seen,
            (Strings{"OnDisable own", "OnEnable own", "Start own", "Update own", "LateUpdate own",
                     "FixedUpdate own", "Update own", "LateUpdate own", "OnDisable own", "OnDestroy own"}));
}

}  // namespace
