/*
 * Tests the string-keyed message bus by what its handlers leave behind: each handler appends a
 * text such as "A.OnInt(7)" to one shared list, and a test compares the list as a whole, so order,
 * number and payload of the calls are checked together. The fixture empties the bus and that list
 * and makes two listeners, A and B, before each test. Tables of cases cover the rules of adding,
 * removing and broadcasting and the refusal of handlers of another type. Separate tests cover
 * destroyed targets, a throwing handler, the event log and typed events. The bus is reached
 * through static calls, so its state outlives a test unless it is cleared.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/EventLog.h"
#include "game/core/BusEvent.h"
#include "game/core/GameEnums.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "tests/support/EngineFixture.h"

using CallBackDelegate::Callback;
using Strings = std::vector<std::string>;

namespace {

// One list for the whole program, built on first use, so the free functions and every listener
// write to the same place. It keeps its content between tests, which is why SetUp clears it.
Strings& Calls() {
  static Strings calls;
  return calls;
}

const std::string kEvent = "TestEvent";
const std::string kOther = "OtherEvent";

// A component that records each handler call as "<object>.<method>(<payload>)".
class Listener : public engine::Behaviour {
 public:
  void OnNone() { Note("OnNone", ""); }
  void OnInt(int v) { Note("OnInt", std::to_string(v)); }
  void OnOtherInt(int v) { Note("OnOtherInt", std::to_string(v)); }
  void OnFloat(float v) { Note("OnFloat", std::to_string(static_cast<int>(v))); }
  void OnPet(int a, CatOrDog pet) { Note("OnPet", std::to_string(a) + "," + engine::EnumToString(pet)); }
  // A null b is noted as "null" instead of being followed, so OnTwo(3, nullptr) leaves
  // "OnTwo(3,null)".
  void OnTwo(int a, Listener* b) {
    Note("OnTwo", std::to_string(a) + "," + (b ? b->gameObject()->name() : "null"));
  }
  void OnThree(int a, CatOrDog pet, std::string text) {
    Note("OnThree", std::to_string(a) + "," + engine::EnumToString(pet) + "," + text);
  }
  // Note is not const and cannot be called from here, so the text is put together by hand in the
  // same form.
  void OnConst(int v) const {
    Calls().push_back(gameObject()->name() + ".OnConst(" + std::to_string(v) + ")");
  }

  // Set by a test to run something inside this listener's OnInt.
  std::function<void()> during;
  // Notes itself before it runs the hook, so in the list this call stands ahead of whatever the
  // hook sets off. With no hook set it acts like OnInt under another name.
  void OnIntThenRun(int v) {
    Note("OnIntThenRun", std::to_string(v));
    if (during) during();
  }
  // The note comes before the throw, so a test can see that the handler was reached.
  void OnIntThrow(int v) {
    Note("OnIntThrow", std::to_string(v));
    throw std::runtime_error("handler failed");
  }

 private:
  // Puts the name of the owning object in front, which is how one method on two listeners gives
  // two different texts, "A.OnInt(1)" and "B.OnInt(1)".
  void Note(const char* method, const std::string& args) {
    Calls().push_back(gameObject()->name() + "." + method + "(" + args + ")");
  }
};

// A plain function has no object behind it, so its text carries the fixed word Free in place of an
// object name.
void FreeOnInt(int v) { Calls().push_back("Free(" + std::to_string(v) + ")"); }
void OtherFreeOnInt(int v) { Calls().push_back("OtherFree(" + std::to_string(v) + ")"); }

Listener* MakeListener(const char* name) {
  return engine::GameObject::Create(name)->AddComponent<Listener>();
}

class BusTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must come before the listeners are made and used: a handler left under the same name would
    // add calls, or fix another payload type for that name.
    Messenger::ClearAllDelegate();
    Calls().clear();
    a = MakeListener("A");
    b = MakeListener("B");
  }
  void TearDown() override {
    Messenger::ClearAllDelegate();
    // Some tests leave the in-memory log open when they end or when an ASSERT stops them early.
    // Closing it here keeps logging from running on into the next test.
    engine::EventLog::Close();
    EngineTest::TearDown();
  }
  // Swapping hands out the calls so far and leaves the shared list empty, so a second TakeCalls in
  // the same test sees only what happened in between.
  static Strings TakeCalls() {
    Strings out;
    out.swap(Calls());
    return out;
  }

  Listener* a = nullptr;
  Listener* b = nullptr;
};

// --- the rules of adding, removing and broadcasting, one case each ---

struct Pets {
  Listener* a;
  Listener* b;
};

// One row of the rule table. The rows are built outside any fixture, so act receives the two
// listeners as an argument instead of capturing them.
struct BusCase {
  const char* name;
  std::function<void(Pets)> act;
  // The full list of calls in order, not a subset: an extra call fails the case as much as a
  // missing one.
  Strings calls;
  // Refers to kEvent alone. A case may use other names as well, and their entries are not checked.
  bool entryRemains;
};

class BusRules : public BusTest, public ::testing::WithParamInterface<BusCase> {};

// act runs against the fresh A and B of this test, and both checks look at the state after it has
// returned.
TEST_P(BusRules, CallsAndEntryMatch) {
  GetParam().act(Pets{a, b});
  EXPECT_EQ(TakeCalls(), GetParam().calls);
  EXPECT_EQ(Messenger::HasEntry(kEvent), GetParam().entryRemains);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusRules,
    ::testing::Values(
        BusCase{"BroadcastWithoutListenersLeavesNoEntry",
                [](Pets) { Messenger::Broadcast(kEvent, 1); },
                {},
                false},
        BusCase{"CallsInOrderOfAddition",
                [](Pets p) {
                  // B is added first although SetUp creates A first, so the expected order can
                  // only come from the order of addition.
                  Messenger::AddListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::Broadcast(kEvent, 7);
                },
                {"B.OnInt(7)", "A.OnInt(7)"},
                true},
        BusCase{"SameHandlerTwiceRunsTwiceAndOneRemovalLeavesOne",
                [](Pets p) {
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::Broadcast(kEvent, 1);
                  // This Callback is a new object, yet it matches the ones added above, because
                  // equality goes by target and method. One of the two equal entries goes, so the
                  // broadcast of 2 is heard once.
                  Messenger::RemoveListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::Broadcast(kEvent, 2);
                },
                {"A.OnInt(1)", "A.OnInt(1)", "A.OnInt(2)"},
                true},
        BusCase{"RemovalTakesTheLastEqualOccurrence",
                [](Pets p) {
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::AddListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  // The list is A, B, A. Taking out the last A leaves A, B, while taking out the
                  // first would leave B, A and reverse the expected calls.
                  Messenger::RemoveListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::Broadcast(kEvent, 3);
                },
                {"A.OnInt(3)", "B.OnInt(3)"},
                true},
        BusCase{"EqualityNeedsSameTargetAndSameMethod",
                [](Pets p) {
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnOtherInt));
                  Messenger::AddListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                  Messenger::AddListener(kEvent, Callback<int>(&FreeOnInt));
                  // Neither this removal nor the next matches a handler: B is registered with
                  // another method, and the other function was never added. All four handlers
                  // therefore hear the 4.
                  Messenger::RemoveListener(kEvent, Callback<int>(p.b, &Listener::OnOtherInt));
                  Messenger::RemoveListener(kEvent, Callback<int>(&OtherFreeOnInt));
                  Messenger::Broadcast(kEvent, 4);
                  // These two removals do match, which leaves A.OnInt and B.OnInt in their old
                  // order for the 5.
                  Messenger::RemoveListener(kEvent, Callback<int>(p.a, &Listener::OnOtherInt));
                  Messenger::RemoveListener(kEvent, Callback<int>(&FreeOnInt));
                  Messenger::Broadcast(kEvent, 5);
                },
                {"A.OnInt(4)", "A.OnOtherInt(4)", "B.OnInt(4)", "Free(4)", "A.OnInt(5)", "B.OnInt(5)"},
                true},
        BusCase{"RemovingFromAnUnknownNameCreatesNothing",
                [](Pets p) { Messenger::RemoveListener(kEvent, Callback<int>(p.a, &Listener::OnInt)); },
                {},
                false},
        BusCase{"RemovingTheLastHandlerRemovesTheEntry",
                [](Pets p) {
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::RemoveListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::Broadcast(kEvent, 1);
                },
                {},
                false},
        BusCase{"AnotherTypeFitsOnceTheNameIsEmpty",
                [](Pets p) {
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  Messenger::RemoveListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  // While an int handler is registered, a handler without payload is refused with
                  // InvalidCastException. It is accepted here because removing the last handler
                  // took the entry, and its type, away.
                  Messenger::AddListener(kEvent, Callback(p.a, &Listener::OnNone));
                  Messenger::Broadcast(kEvent);
                },
                {"A.OnNone()"},
                true},
        BusCase{"BroadcastOfAnotherPayloadTypeIsDropped",
                [](Pets p) {
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  // Payload types must match exactly and nothing is converted: no argument, a
                  // float, an unsigned and two ints are each dropped without an exception. Only
                  // the last broadcast, sent as an int, reaches the handler.
                  Messenger::Broadcast(kEvent);
                  Messenger::Broadcast(kEvent, 1.0f);
                  Messenger::Broadcast(kEvent, 1u);
                  Messenger::Broadcast(kEvent, 1, 2);
                  Messenger::Broadcast<int>(kEvent, 9);
                },
                {"A.OnInt(9)"},
                true},
        BusCase{"NamesAreCaseSensitive",
                [](Pets p) {
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnInt));
                  // One name differs in case and the other by a trailing space. Neither finds the
                  // entry, which stays as it was.
                  Messenger::Broadcast("testevent", 1);
                  Messenger::Broadcast("TestEvent ", 1);
                },
                {},
                true},
        BusCase{"EveryArityDeliversItsPayload",
                [](Pets p) {
                  // The payload types are taken from the method's signature here, so Callback<int>
                  // need not be spelled out, and the const method works the same way.
                  Messenger::AddListener(kEvent, Callback(p.a, &Listener::OnNone));
                  Messenger::AddListener("two", Callback(p.a, &Listener::OnTwo));
                  Messenger::AddListener("three", Callback(p.b, &Listener::OnThree));
                  Messenger::AddListener("const", Callback(p.b, &Listener::OnConst));
                  Messenger::Broadcast(kEvent);
                  Messenger::Broadcast("two", 2, p.b);
                  // The text goes in as a std::string, the very type the handler takes, since the
                  // payload has to match exactly.
                  Messenger::Broadcast("three", 3, CatOrDog::Dog, std::string("bone"));
                  Messenger::Broadcast("const", 4);
                },
                {"A.OnNone()", "A.OnTwo(2,B)", "B.OnThree(3,Dog,bone)", "B.OnConst(4)"},
                true},
        BusCase{"RemovedDuringBroadcastStillRunsThere",
                [](Pets p) {
                  // During the first broadcast A removes B, yet B still hears the 1, because a
                  // broadcast keeps to the handlers it started with. For the 2, B is gone, and the
                  // repeated removal finds nothing to take.
                  p.a->during = [p] {
                    Messenger::RemoveListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                  };
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnIntThenRun));
                  Messenger::AddListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                  Messenger::Broadcast(kEvent, 1);
                  Messenger::Broadcast(kEvent, 2);
                },
                {"A.OnIntThenRun(1)", "B.OnInt(1)", "A.OnIntThenRun(2)"},
                true},
        BusCase{"AddedDuringBroadcastFirstRunsOnTheNext",
                [](Pets p) {
                  // B is added while the 1 is being delivered and does not hear it. The broadcast
                  // of 2 starts with both handlers and runs A, then B.
                  p.a->during = [p] {
                    Messenger::AddListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                    p.a->during = nullptr;
                  };
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnIntThenRun));
                  Messenger::Broadcast(kEvent, 1);
                  Messenger::Broadcast(kEvent, 2);
                },
                {"A.OnIntThenRun(1)", "A.OnIntThenRun(2)", "B.OnInt(2)"},
                true},
        BusCase{"ClearedDuringBroadcastFinishesThatBroadcast",
                [](Pets p) {
                  // The bus is emptied by the first handler, but the running broadcast still goes
                  // on to B. The broadcast of 2 then finds no entry and calls nobody.
                  p.a->during = [] { Messenger::ClearAllDelegate(); };
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnIntThenRun));
                  Messenger::AddListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                  Messenger::Broadcast(kEvent, 1);
                  Messenger::Broadcast(kEvent, 2);
                },
                {"A.OnIntThenRun(1)", "B.OnInt(1)"},
                false},
        BusCase{"NestedBroadcastRunsInsideTheOuterOne",
                [](Pets p) {
                  // A nested broadcast is carried out on the spot and not queued, so B.OnNone
                  // stands between the two handlers of the outer one.
                  p.a->during = [] { Messenger::Broadcast(kOther); };
                  Messenger::AddListener(kEvent, Callback<int>(p.a, &Listener::OnIntThenRun));
                  Messenger::AddListener(kEvent, Callback<int>(p.b, &Listener::OnInt));
                  Messenger::AddListener(kOther, Callback(p.b, &Listener::OnNone));
                  Messenger::Broadcast(kEvent, 1);
                },
                {"A.OnIntThenRun(1)", "B.OnNone()", "B.OnInt(1)"},
                true}),
    [](const ::testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });

// --- handlers of another type ---

struct CastCase {
  const char* name;
  std::function<void(Listener*)> act;
  // The type name the exception must report for the refused handler. The registered type is
  // Callback<int> in each case.
  const char* handlerType;
};

class BusTypeErrors : public BusTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(BusTypeErrors, FailAndLeaveTheEntryAsItWas) {
  // This first handler fixes the payload type of the name as int, and that is what the handler
  // from the case then clashes with.
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
  try {
    GetParam().act(a);
    FAIL() << "no InvalidCastException";
  } catch (const InvalidCastException& e) {
    EXPECT_EQ(e.eventType(), kEvent);
    EXPECT_EQ(e.registeredType(), "CallBackDelegate::Callback<int>");
    EXPECT_EQ(e.handlerType(), GetParam().handlerType);
    const std::string what = e.what();
    // The message must show the event name in quotes and the refused type, so that it can be
    // understood without reading the exception's fields.
    EXPECT_NE(what.find("\"TestEvent\""), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().handlerType), std::string::npos) << what;
  }
  // The refused call may not leave a trace: there is still one handler, and an int still reaches
  // it.
  EXPECT_EQ(Messenger::ListenerCount(kEvent), 1u);
  Messenger::Broadcast(kEvent, 5);
  EXPECT_EQ(TakeCalls(), Strings{"A.OnInt(5)"});
}

// Removing a handler of another type throws just as adding one does. This differs from removing
// from a name without an entry, or removing an unregistered handler of the right type, which both
// pass silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, BusTypeErrors,
    ::testing::Values(
        CastCase{"AddNone",
                 [](Listener* l) { Messenger::AddListener(kEvent, Callback(l, &Listener::OnNone)); },
                 "CallBackDelegate::Callback<>"},
        CastCase{"AddFloat",
                 [](Listener* l) { Messenger::AddListener(kEvent, Callback(l, &Listener::OnFloat)); },
                 "CallBackDelegate::Callback<float>"},
        CastCase{"RemoveTwo",
                 [](Listener* l) { Messenger::RemoveListener(kEvent, Callback(l, &Listener::OnPet)); },
                 "CallBackDelegate::Callback<int, CatOrDog>"},
        CastCase{"RemoveNone",
                 [](Listener* l) { Messenger::RemoveListener(kEvent, Callback(l, &Listener::OnNone)); },
                 "CallBackDelegate::Callback<>"}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

TEST_F(BusTest, HandlerNeedsATarget) {
  // A typed null pointer, since a bare nullptr would not tell the method's target type. The
  // exception comes from building the Callback, before the bus is involved.
  Listener* none = nullptr;
  EXPECT_THROW(Callback<int>(none, &Listener::OnInt), std::invalid_argument);
  EXPECT_THROW(Callback<int>(static_cast<void (*)(int)>(nullptr)), std::invalid_argument);
}

// --- destroyed targets ---

TEST_F(BusTest, DestroyedTargetIsSkippedAndDropped) {
  Listener* c = MakeListener("C");
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
  Messenger::AddListener(kEvent, Callback<int>(b, &Listener::OnInt));
  Messenger::AddListener(kEvent, Callback<int>(c, &Listener::OnInt));
  // B dies between A and C in the list, so the survivors show that skipping it disturbs neither
  // the neighbours nor their order.
  engine::Object::DestroyImmediate(b->gameObject());

  Messenger::Broadcast(kEvent, 1);
  EXPECT_EQ(TakeCalls(), (Strings{"A.OnInt(1)", "C.OnInt(1)"}));
  EXPECT_EQ(Messenger::ListenerCount(kEvent), 2u);

  // Order and last-occurrence removal still hold for the survivors.
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
  // The list is A, C, A at this point. Removing the last A gives A, C again, as the next broadcast
  // confirms.
  Messenger::RemoveListener(kEvent, Callback<int>(a, &Listener::OnInt));
  Messenger::Broadcast(kEvent, 2);
  EXPECT_EQ(TakeCalls(), (Strings{"A.OnInt(2)", "C.OnInt(2)"}));
}

// B is alive when the broadcast starts and dead when its turn comes, so whether a target lives has
// to be checked right before each call. This is unlike a handler that was merely removed, which
// still runs in that broadcast.
TEST_F(BusTest, TargetDestroyedByAnEarlierHandlerIsNotCalled) {
  a->during = [this] { engine::Object::DestroyImmediate(b->gameObject()); };
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnIntThenRun));
  Messenger::AddListener(kEvent, Callback<int>(b, &Listener::OnInt));
  Messenger::Broadcast(kEvent, 1);
  EXPECT_EQ(TakeCalls(), Strings{"A.OnIntThenRun(1)"});
  EXPECT_EQ(Messenger::ListenerCount(kEvent), 1u);
}

TEST_F(BusTest, NameWhoseTargetsAllDiedLosesItsEntry) {
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
  // Destroy takes effect at the end of the frame, unlike DestroyImmediate, so A still hears the 1.
  // RunFrames(1) then completes the destruction.
  engine::Object::Destroy(a->gameObject());
  Messenger::Broadcast(kEvent, 1);  // still alive until the end of the frame
  RunFrames(1);
  Messenger::Broadcast(kEvent, 2);
  EXPECT_EQ(TakeCalls(), Strings{"A.OnInt(1)"});
  EXPECT_FALSE(Messenger::HasEntry(kEvent));
  // Adding a handler without payload where an int handler was registered would throw if the old
  // entry were still there.
  Messenger::AddListener(kEvent, Callback(b, &Listener::OnNone));
  EXPECT_EQ(Messenger::ListenerCount(kEvent), 1u);
}

// --- a failing handler ---

TEST_F(BusTest, FailingHandlerStopsTheBroadcastAndPropagates) {
  // The list becomes A, C, B, A with C destroyed. The broadcast calls A, passes over C and stops
  // at B's exception, so A.OnOtherInt at the end does not hear the 1.
  Listener* c = MakeListener("C");
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
  Messenger::AddListener(kEvent, Callback<int>(c, &Listener::OnInt));
  Messenger::AddListener(kEvent, Callback<int>(b, &Listener::OnIntThrow));
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnOtherInt));
  engine::Object::DestroyImmediate(c->gameObject());

  EXPECT_THROW(Messenger::Broadcast(kEvent, 1), std::runtime_error);
  EXPECT_EQ(TakeCalls(), (Strings{"A.OnInt(1)", "B.OnIntThrow(1)"}));
  // The list survives the failure, without the dead handler it met on the way.
  EXPECT_EQ(Messenger::ListenerCount(kEvent), 3u);
  // With the throwing handler gone, the same list serves the next broadcast, and the handler that
  // was cut off before now gets its turn.
  Messenger::RemoveListener(kEvent, Callback<int>(b, &Listener::OnIntThrow));
  Messenger::Broadcast(kEvent, 2);
  EXPECT_EQ(TakeCalls(), (Strings{"A.OnInt(2)", "A.OnOtherInt(2)"}));
}

// --- the event log ---

TEST_F(BusTest, EveryBroadcastIsLogged) {
  // Through the string-keyed bus: its handlers and payloads here are not the event's own.
  const std::string& hint = StringMgr::HintBroadcast.name();
  Messenger::AddListener(hint, Callback(a, &Listener::OnTwo));
  engine::EventLog::OpenMemory();
  Messenger::Broadcast(hint, 3, b);
  Messenger::Broadcast(StringMgr::GameStart);  // nobody listens: it still happened
  Messenger::Broadcast(StringMgr::HideHint, CatOrDog::Cat);
  // The handler under this name takes an int and a Listener*, so a lone float fits nothing. The
  // log line is expected all the same, with 2.5 as its argument.
  Messenger::Broadcast(hint, 2.5f);  // dropped, but broadcast all the same
  Strings lines = engine::EventLog::TakeLines();
  engine::EventLog::Close();

  ASSERT_EQ(lines.size(), 4u);
  const nlohmann::json expected[] = {
      {{"kind", "bus"}, {"name", "HintBroadcast"}, {"args", {3, "B"}}},
      {{"kind", "bus"}, {"name", "GameStart"}, {"args", nlohmann::json::array()}},
      {{"kind", "bus"}, {"name", "HideHint"}, {"args", {"Cat"}}},
      {{"kind", "bus"}, {"name", "HintBroadcast"}, {"args", {2.5}}},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    nlohmann::json line = nlohmann::json::parse(lines[i]);
    // The test fixes no values for these two fields, so it asks only that they are there and takes
    // them out before comparing the rest exactly.
    EXPECT_TRUE(line.contains("f") && line.contains("t")) << lines[i];
    line.erase("f");
    line.erase("t");
    EXPECT_EQ(line, expected[i]) << lines[i];
  }
  EXPECT_EQ(TakeCalls(), Strings{"A.OnTwo(3,B)"});

  // The log was closed above, so a broadcast leaves no line behind.
  Messenger::Broadcast(StringMgr::GameStart);
  EXPECT_TRUE(engine::EventLog::TakeLines().empty());
}

TEST_F(BusTest, NestedBroadcastIsLoggedAfterTheOuterOne) {
  a->during = [] { Messenger::Broadcast(StringMgr::GameWin); };
  Messenger::AddListener(StringMgr::LevelInit, Callback<int>(a, &Listener::OnIntThenRun));
  engine::EventLog::OpenMemory();
  // GameWin is broadcast from inside A's handler, yet its line comes second. The outer line must
  // therefore be in the log before the first handler runs.
  Messenger::Broadcast(StringMgr::LevelInit, 12);
  Strings lines = engine::EventLog::TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "LevelInit");
  EXPECT_EQ(nlohmann::json::parse(lines[0])["args"], nlohmann::json::array({12}));
  EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "GameWin");
}

// --- handlers owned by their target ---

TEST_F(BusTest, DestroyedTargetTakesItsHandlersWithIt) {
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnOtherInt));
  Messenger::AddListener(kEvent, Callback<int>(b, &Listener::OnInt));
  // The same handler twice under a second name, and nobody else there: both copies have to go with
  // A, and since the list is then empty the entry goes too.
  Messenger::AddListener(kOther, Callback(a, &Listener::OnNone));
  Messenger::AddListener(kOther, Callback(a, &Listener::OnNone));
  engine::Object::DestroyImmediate(a->gameObject());
  // Gone at once, without a broadcast to find them dead.
  EXPECT_EQ(Messenger::ListenerCount(kEvent), 1u);
  EXPECT_FALSE(Messenger::HasEntry(kOther));
  Messenger::Broadcast(kEvent, 1);
  EXPECT_EQ(TakeCalls(), Strings{"B.OnInt(1)"});
}

// A destroys itself in its first handler. Its second handler is then skipped like that of any dead
// target, B still hears the 1, and only B's handler remains.
TEST_F(BusTest, TargetDestroyingItselfLetsTheBroadcastFinish) {
  a->during = [this] { engine::Object::DestroyImmediate(a->gameObject()); };
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnIntThenRun));
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
  Messenger::AddListener(kEvent, Callback<int>(b, &Listener::OnInt));
  Messenger::Broadcast(kEvent, 1);
  EXPECT_EQ(TakeCalls(), (Strings{"A.OnIntThenRun(1)", "B.OnInt(1)"}));
  EXPECT_EQ(Messenger::ListenerCount(kEvent), 1u);
}

// The target keeps one releaser for each name it has handlers under, however often it subscribes.
// Fifty rounds and one more method on kEvent give 1, the first handler on kOther gives 2, and a
// releaser per subscription would have given 51 on kEvent alone.
TEST_F(BusTest, SubscribeCyclesKeepOneReleaserPerName) {
  for (int i = 0; i < 50; ++i) {
    Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnInt));
    Messenger::RemoveListener(kEvent, Callback<int>(a, &Listener::OnInt));
  }
  Messenger::AddListener(kEvent, Callback<int>(a, &Listener::OnOtherInt));
  EXPECT_EQ(a->releaserCount(), 1u);
  Messenger::AddListener(kOther, Callback(a, &Listener::OnNone));
  EXPECT_EQ(a->releaserCount(), 2u);
  Messenger::AddListener(kEvent, Callback<int>(&FreeOnInt));  // a plain function has no owner
  EXPECT_EQ(a->releaserCount(), 2u);
}

// --- typed events ---

class Base : public engine::Behaviour {
 public:
  void OnBase(Base* which) { Calls().push_back("OnBase(" + which->gameObject()->name() + ")"); }
};
// Adds nothing of its own. It lets a test send a Derived* through an event declared for Base*.
class Derived : public Base {};

TEST_F(BusTest, TypedEventsAreTheStringBusWithCheckedTypes) {
  const BusEvent<Base*> picked{"Picked"};
  auto* base = engine::GameObject::Create("base")->AddComponent<Base>();
  auto* derived = engine::GameObject::Create("derived")->AddComponent<Derived>();
  Messenger::AddListener(picked, base, &Base::OnBase);
  // The typed form takes a ready Callback, a target with its method, or a plain function. All
  // three end up in the same list, in the order they were added.
  Messenger::AddListener(StringMgr::LevelInit, Callback<int>(a, &Listener::OnInt));
  Messenger::AddListener(StringMgr::LevelInit, b, &Listener::OnInt);
  Messenger::AddListener(StringMgr::LevelInit, &FreeOnInt);

  // The payload type comes from the event and not from the argument. Broadcast by name, a Derived*
  // would count as a type of its own and be dropped.
  Messenger::Broadcast(picked, derived);  // goes as a Base*, so it is heard
  Messenger::Broadcast(StringMgr::LevelInit, 7);
  EXPECT_EQ(TakeCalls(), (Strings{"OnBase(derived)", "A.OnInt(7)", "B.OnInt(7)", "Free(7)"}));

  // One table: the string form sees the same entry, with the same rules.
  EXPECT_EQ(Messenger::ListenerCount(StringMgr::LevelInit.name()), 3u);
  // The rule about payload types holds across both forms: the typed calls above made this name an
  // int entry, so adding a handler without payload by name is refused.
  EXPECT_THROW(Messenger::AddListener(StringMgr::LevelInit.name(), Callback(a, &Listener::OnNone)),
               InvalidCastException);
  // Removed by name here and through the event in the next two lines. Either form finds handlers
  // added by the other, and with the third one gone the entry disappears.
  Messenger::RemoveListener(StringMgr::LevelInit.name(), Callback<int>(a, &Listener::OnInt));
  Messenger::RemoveListener(StringMgr::LevelInit, b, &Listener::OnInt);
  Messenger::RemoveListener(StringMgr::LevelInit, &FreeOnInt);
  EXPECT_FALSE(Messenger::HasEntry(StringMgr::LevelInit));
}

TEST_F(BusTest, TypedBroadcastLogsTheSameLine) {
  engine::EventLog::OpenMemory();
  Messenger::Broadcast(StringMgr::LevelInit.name(), 12);
  Messenger::Broadcast(StringMgr::LevelInit, 12);
  // Sent once by name and once through the event, as with the 12 above, so the lines can be
  // compared in pairs. An object is logged by its name, here "A".
  Messenger::Broadcast(StringMgr::otherHideHint.name(), a->gameObject());
  Messenger::Broadcast(StringMgr::otherHideHint, a->gameObject());
  // A bare nullptr has no payload type of its own and relies on the event to supply it. In the log
  // it becomes a JSON null, so the argument list still has one element.
  Messenger::Broadcast(StringMgr::otherHideHint, nullptr);
  Strings lines = engine::EventLog::TakeLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(lines[2], lines[3]);
  EXPECT_EQ(nlohmann::json::parse(lines[3])["args"], nlohmann::json::array({"A"}));
  EXPECT_EQ(nlohmann::json::parse(lines[4])["args"], nlohmann::json::array({nullptr}));
}

}  // namespace
