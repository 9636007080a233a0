/*
 * Checks how a signal's listeners are tied to the lifetime of the component that owns them. Panels
 * log each call and whether it ran inside their own OwnerScope. The tests destroy owners and
 * signals in different orders, then compare the log, the signal's listener count and the owner's
 * releaser count.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/Signal.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

class Panel : public Behaviour {
 public:
  Strings* log = nullptr;
  void OnReplay(int v) {
    // The suffix is "own" only while this panel is the current owner, so the log also proves which
    // scope the signal set for the call.
    log->push_back(gameObject()->name() + ".OnReplay(" + std::to_string(v) + ")" +
                   (OwnerScope::current() == this ? " own" : " other"));
  }
};

class Signals : public testing_support::EngineTest {
 protected:
  Panel* MakePanel(const char* name) {
    auto* p = GameObject::Create(name)->AddComponent<Panel>();
    p->log = &log;
    return p;
  }
  Strings Take() { return std::exchange(log, {}); }
  Strings log;
};

TEST_F(Signals, OwnerBoundListenersGoWithTheirOwner) {
  Signal<int> clicked;
  Panel* a = MakePanel("A");
  Panel* b = MakePanel("B");
  // This listener has no owner, so no destruction below removes it; it is the one left at the end.
  clicked.AddListener([this](int v) { log.push_back("free(" + std::to_string(v) + ")"); });
  clicked.AddListener(a, &Panel::OnReplay);
  // A lambda bound to an owner gets the same scope and release as a member function.
  clicked.AddListener(b, [b](int v) { b->OnReplay(v); });
  clicked.AddListener(b, &Panel::OnReplay);
  clicked.Invoke(1);
  EXPECT_EQ(Take(), (Strings{"free(1)", "A.OnReplay(1) own", "B.OnReplay(1) own", "B.OnReplay(1) own"}));
  EXPECT_EQ(OwnerScope::current(), nullptr);

  Object::Destroy(b->gameObject());
  clicked.Invoke(2);  // B lives until the end of the frame
  EXPECT_EQ(clicked.listenerCount(), 4u);
  RunFrames(1);
  EXPECT_EQ(clicked.listenerCount(), 2u) << "B's listeners are released with it";
  clicked.Invoke(3);
  // Discards the output of calls 2 and 3 so that the next check sees only call 4.
  Take();

  Object::DestroyImmediate(a->gameObject());
  clicked.Invoke(4);
  EXPECT_EQ(Take(), Strings{"free(4)"});
  EXPECT_EQ(clicked.listenerCount(), 1u);
}

TEST_F(Signals, OwnerDestroyedByAnEarlierListenerIsNotCalled) {
  Signal<int> clicked;
  Panel* a = MakePanel("A");
  Panel* b = MakePanel("B");
  // B is destroyed while the signal is still going through its listeners, so its later entry must
  // be skipped in that same Invoke.
  clicked.AddListener(a, [b](int) { Object::DestroyImmediate(b->gameObject()); });
  clicked.AddListener(b, &Panel::OnReplay);
  clicked.Invoke(1);
  EXPECT_EQ(Take(), Strings{});
  EXPECT_EQ(clicked.listenerCount(), 1u);
}

TEST_F(Signals, SignalDestroyedBeforeTheOwnerIsNoHarm) {
  Panel* a = MakePanel("A");
  auto first = std::make_unique<Signal<int>>();
  first->AddListener(a, &Panel::OnReplay);
  first.reset();
  // A new signal may take the dead one's memory; its connections are its own.
  auto second = std::make_unique<Signal<int>>();
  second->AddListener(a, &Panel::OnReplay);
  // The dead signal's releaser stays with the owner, so there is one for each signal. Destroying
  // the owner must cope with the first and still disconnect the second.
  EXPECT_EQ(a->releaserCount(), 2u);
  Object::DestroyImmediate(a->gameObject());
  EXPECT_EQ(second->listenerCount(), 0u);
  second->Invoke(1);
  EXPECT_EQ(Take(), Strings{});
}

TEST_F(Signals, ConnectCyclesKeepOneReleaser) {
  Signal<int> clicked;
  Panel* a = MakePanel("A");
  // Each pass connects and disconnects, and two more connections follow, yet the owner holds one
  // releaser for this signal. Otherwise repeated connecting would make the owner's list grow.
  for (int i = 0; i < 5; ++i) clicked.RemoveListener(clicked.AddListener(a, &Panel::OnReplay));
  clicked.AddListener(a, &Panel::OnReplay);
  clicked.AddListener(a, &Panel::OnReplay);
  EXPECT_EQ(a->releaserCount(), 1u);
  clicked.RemoveListeners(a);
  EXPECT_EQ(clicked.listenerCount(), 0u);
}

}  // namespace
