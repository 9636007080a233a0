/*
 * Pins down when coroutines started on a component resume, what stops them and how their failures
 * are reported. Each test starts routines on a host, steps the engine with RunFrames and compares
 * the frame numbers or log lines the routines left behind. A routine runs at once up to its first
 * wait; after that the scheduler resumes it in a pass after Update, or after LateUpdate for
 * end-of-frame waits. The fixture's freed counter, raised through FrameGuard, shows whether a
 * coroutine's frame was really destroyed, and its errors list holds what was logged.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/OwnerScope.h"
#include "engine/core/Time.h"
#include "engine/jobs/Scheduler.h"
#include "tests/engine/jobs/JobsFixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

Coroutine MarkAfterSeconds(float seconds, std::vector<int>* frames) {
  co_await WaitForSeconds{seconds};
  frames->push_back(Time::frameCount);
}

Coroutine MarkEachFrame(std::vector<int>* frames, int* destroyed) {
  // The guard lives in the coroutine frame. The loop below has no exit, so its destructor runs
  // only when the frame is destroyed from outside, which is how the tests tell a freed routine
  // from one left suspended.
  FrameGuard guard{destroyed};
  frames->push_back(Time::frameCount);
  for (;;) {
    co_await NextFrame{};
    frames->push_back(Time::frameCount);
  }
}

Coroutine Note(Strings* log, std::string what) {
  log->push_back(what);
  co_return;
}

class CoroutineTest : public JobsTest {};

// --- waits ---

struct SecondsCase {
  const char* name;
  float seconds;
  int startFrame;  // 0: started before the first frame, else from Update of that frame
  int expectedFrame;
};
// GoogleTest finds this by argument lookup and prints the case name on failure; without it the
// struct would be shown as raw bytes.
void PrintTo(const SecondsCase& c, std::ostream* os) { *os << c.name; }

class WaitForSecondsTest : public CoroutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitForSecondsTest, ResumesOnFirstFrameAtOrPastTheTime) {
  const SecondsCase& c = GetParam();
  std::vector<int> frames;
  Host* host = MakeHost();
  if (c.startFrame == 0) {
    host->StartCoroutine(MarkAfterSeconds(c.seconds, &frames));
  } else {
    host->onUpdate = [&](Host* h) {
      if (Time::frameCount == c.startFrame) h->StartCoroutine(MarkAfterSeconds(c.seconds, &frames));
    };
  }
  // Stops one frame short to prove the routine does not resume early, then runs past the expected
  // frame so that a second resume would show up as an extra entry.
  RunFrames(c.expectedFrame - 1);
  EXPECT_TRUE(frames.empty());
  RunFrames(3);
  EXPECT_EQ(frames, std::vector<int>{c.expectedFrame});
}

// Frames last 1/60 s, so 0.1 s takes 6 of them: frame 6 when started before the first frame, frame
// 7 when started in frame 1's Update. A third of a second from frame 10 takes 20 and ends in frame
// 30. Zero, negative and NaN times still wait one frame. The names become part of the test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Frames, WaitForSecondsTest,
    ::testing::Values(SecondsCase{"TenthBeforeFirstFrame", 0.1f, 0, 6},
                      SecondsCase{"TenthFromUpdate", 0.1f, 1, 7}, SecondsCase{"OneAndAHalf", 1.5f, 0, 90},
                      // 241 frames of float 1/60 sum to a hair less than the float 241/60.
                      SecondsCase{"ExactFrameMultiple", 241 / 60.0f, 0, 241},
                      SecondsCase{"ThirdFromFrame10", 1.0f / 3.0f, 10, 30},
                      SecondsCase{"ZeroWaitsOneFrame", 0.0f, 4, 5},
                      SecondsCase{"NegativeWaitsOneFrame", -2.0f, 0, 1},
                      SecondsCase{"NaNWaitsOneFrame", std::numeric_limits<float>::quiet_NaN(), 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoroutineTest, WaitForSecondsFollowsScaledTime) {
  std::vector<int> frames;
  MakeHost()->StartCoroutine(MarkAfterSeconds(0.1f, &frames));
  // Set after the routine has started, so the wait must follow the scale as time passes rather
  // than fix an end frame up front. At half speed each frame adds 1/120 s, and 0.1 s takes 12
  // frames instead of 6.
  Time::timeScale = 0.5f;
  RunFrames(11);
  EXPECT_TRUE(frames.empty());
  RunFrames(1);
  EXPECT_EQ(frames, std::vector<int>{12});
}

TEST_F(CoroutineTest, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
  std::vector<int> frames;
  Host* host = MakeHost();
  host->onUpdate = [&](Host* h) {
    if (Time::frameCount == 2) h->StartCoroutine(MarkEachFrame(&frames, &freed));
  };
  RunFrames(1);
  EXPECT_TRUE(frames.empty());
  RunFrames(1);
  // Started in frame 2's Update: its first part ran then, NextFrame resumes in frame 3, not 2.
  EXPECT_EQ(frames, std::vector<int>{2});
  RunFrames(3);
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(CoroutineTest, EndOfFrameAfterLateUpdateAndBeforeDeferredDestroys) {
  Strings log;
  Host* host = MakeHost();
  Ref<GameObject> victim = GameObject::Create("victim");
  // What a Probe routine needs comes in as parameters, because those are copied into the coroutine
  // frame. The captures of a coroutine lambda stay in the lambda object, which may be gone when
  // the routine resumes. Pointers are copied as pointers, so what they point to must outlive the
  // routine.
  struct Probe {
    static Coroutine Run(Strings* log, Ref<GameObject> victim) {
      log->push_back("start");
      co_await WaitForEndOfFrame{};
      log->push_back(victim ? "end of frame, victim alive" : "end of frame, victim gone");
      co_await NextFrame{};
      log->push_back("next frame");
      co_await WaitForEndOfFrame{};
      log->push_back(victim ? "end of frame 2, victim alive" : "end of frame 2, victim gone");
    }
  };
  host->onUpdate = [&](Host* h) {
    log.push_back("Update");
    if (Time::frameCount == 1) {
      // The destroy is deferred: the Ref still tests true at the end of frame 1 and false at the
      // end of frame 2, so end-of-frame waits resume before the pending destroys are carried out.
      Object::Destroy(victim.get());
      h->StartCoroutine(Probe::Run(&log, victim));
    }
  };
  host->onLateUpdate = [&](Host*) { log.push_back("LateUpdate"); };
  RunFrames(2);
  EXPECT_EQ(log, (Strings{"Update", "start", "LateUpdate", "end of frame, victim alive", "Update",
                          "next frame", "LateUpdate", "end of frame 2, victim gone"}));
}

TEST_F(CoroutineTest, EndOfFrameWaitedAtEndOfFrameResumesNextFrame) {
  std::vector<int> frames;
  struct Probe {
    static Coroutine Run(std::vector<int>* frames) {
      // A wait begun at the end of frame 1 must not be met by that same end of frame, or all three
      // entries would read 1. The fourth frame run by the test adds nothing, since the loop is
      // over.
      for (int i = 0; i < 3; ++i) {
        co_await WaitForEndOfFrame{};
        frames->push_back(Time::frameCount);
      }
    }
  };
  MakeHost()->StartCoroutine(Probe::Run(&frames));
  RunFrames(4);
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
}

struct PredicateCase {
  const char* name;
  bool until;  // WaitUntil(flag) or WaitWhile(!flag)
};
void PrintTo(const PredicateCase& c, std::ostream* os) { *os << c.name; }

class PredicateWaitTest : public CoroutineTest, public ::testing::WithParamInterface<PredicateCase> {};

TEST_P(PredicateWaitTest, ChecksAfterUpdateEachFrame) {
  bool flag = false;
  int checks = 0;
  std::vector<int> frames;
  struct Probe {
    static Coroutine Run(bool until, bool* flag, int* checks, std::vector<int>* frames) {
      // The comma operator counts the check first and then returns the flag. The lambda copies the
      // pointers, not the values, so it sees the flag change while the routine waits.
      if (until)
        co_await WaitUntil{[=] { return ++*checks, *flag; }};
      else
        co_await WaitWhile{[=] { return ++*checks, !*flag; }};
      frames->push_back(Time::frameCount);
    }
  };
  Host* host = MakeHost();
  host->onUpdate = [&](Host*) { flag = Time::frameCount >= 5; };
  host->StartCoroutine(Probe::Run(GetParam().until, &flag, &checks, &frames));
  RunFrames(8);
  EXPECT_EQ(frames, std::vector<int>{5});  // set in frame 5's Update, seen in frame 5's pass
  // One check in each of frames 1 to 5: none at the co_await itself and none after the condition
  // was met, although the test runs 8 frames.
  EXPECT_EQ(checks, 5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PredicateWaitTest,
                         ::testing::Values(PredicateCase{"WaitUntil", true},
                                           PredicateCase{"WaitWhile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoroutineTest, PredicateAlreadyTrueStillWaitsForTheNextFrame) {
  std::vector<int> frames;
  struct Probe {
    static Coroutine Run(std::vector<int>* frames) {
      co_await WaitUntil{[] { return true; }};
      frames->push_back(Time::frameCount);
    }
  };
  Host* host = MakeHost();
  host->onUpdate = [&](Host* h) {
    // Started in frame 3's Update, so the pass of that frame is still to come, yet it must not
    // check the new wait. The predicate is first looked at in frame 4.
    if (Time::frameCount == 3) h->StartCoroutine(Probe::Run(&frames));
  };
  RunFrames(5);
  EXPECT_EQ(frames, std::vector<int>{4});
}

// --- stopping ---

struct StopCase {
  const char* name;
  std::function<void(Host*)> act;
  bool keepsRunning;
  // Of the cases below, the deferred destroy and the plain disable have this false; only the
  // second also keeps running.
  bool stopsAtOnce;  // else at the next pass (deferred destroy)
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopTest : public CoroutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StopsWithItsComponentOrObject) {
  std::vector<int> frames;
  GameObject* parent = GameObject::Create("parent");
  Host* host = MakeHost("host", parent->transform());
  // Turns false once the component is destroyed, so the code further down can tell whether there
  // is still a host to wake up.
  Ref<Host> hostRef = host;
  CoroutineHandle handle = host->StartCoroutine(MarkEachFrame(&frames, &freed));
  RunFrames(2);
  ASSERT_TRUE(handle.running());
  GetParam().act(host);
  EXPECT_EQ(handle.running(), !GetParam().stopsAtOnce);
  EXPECT_EQ(freed, GetParam().stopsAtOnce ? 1 : 0);
  RunFrames(1);
  // Counted after one more frame, because in the deferred destroy case the routine is still alive
  // right after act and ends only within that frame.
  const std::size_t seen = frames.size();
  if (hostRef) {
    // Coming back does not bring a stopped coroutine back.
    parent->SetActive(true);
    hostRef->gameObject()->SetActive(true);
    hostRef->SetEnabled(true);
  }
  RunFrames(3);
  if (GetParam().keepsRunning) {
    EXPECT_EQ(frames.size(), seen + 3);
    EXPECT_TRUE(handle.running());
    EXPECT_EQ(freed, 0);
  } else {
    EXPECT_EQ(frames.size(), seen);
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(freed, 1);  // the frame was freed, not just left suspended
    if (hostRef) {
      EXPECT_EQ(Scheduler::CoroutineCount(hostRef.get()), 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopTest,
    ::testing::Values(
        StopCase{"DestroyImmediateComponent", [](Host* h) { Object::DestroyImmediate(h); }, false, true},
        StopCase{"DestroyObjectAtEndOfFrame", [](Host* h) { Object::Destroy(h->gameObject()); }, false,
                 false},
        StopCase{"DestroyDisabledComponent",
                 [](Host* h) {
                   // Disabling alone does not stop a routine, as the DisableComponentOnly case
                   // shows, so the destroy must still find one to stop on a component that is
                   // already disabled.
                   h->SetEnabled(false);
                   Object::DestroyImmediate(h);
                 },
                 false, true},
        StopCase{"DeactivateObject", [](Host* h) { h->gameObject()->SetActive(false); }, false, true},
        StopCase{"DeactivateParent",
                 [](Host* h) { h->transform()->parent()->gameObject()->SetActive(false); }, false, true},
        StopCase{"DeactivateObjectOfDisabledComponent",
                 [](Host* h) {
                   h->SetEnabled(false);
                   h->gameObject()->SetActive(false);
                 },
                 false, true},
        StopCase{"DeactivateAndReactivateObjectOfDisabledComponent",
                 [](Host* h) {
                   // The object is active again before the next pass, so a check of its state in
                   // the pass would notice nothing. The routine has to be stopped at the moment of
                   // deactivation, even though its component was already disabled.
                   h->SetEnabled(false);
                   h->gameObject()->SetActive(false);
                   h->gameObject()->SetActive(true);
                 },
                 false, true},
        StopCase{"StopAllCoroutines", [](Host* h) { h->StopAllCoroutines(); }, false, true},
        StopCase{"DisableComponentOnly", [](Host* h) { h->SetEnabled(false); }, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoroutineTest, StopFromInsideEndsAtTheNextWait) {
  Strings log;
  struct Probe {
    static Coroutine Run(Host* host, Strings* log, int* destroyed) {
      FrameGuard guard{destroyed};
      co_await NextFrame{};
      // The routine is executing here, and C++ allows a coroutine frame to be destroyed only while
      // it is suspended. The stop therefore takes effect at the next co_await: the handle no
      // longer runs, the frame is freed once, and the line after that wait is not reached.
      host->StopAllCoroutines();
      log->push_back("after stop");  // like Unity: the rest of this step still runs
      co_await NextFrame{};
      log->push_back("never");
    }
  };
  Host* host = MakeHost();
  CoroutineHandle h = host->StartCoroutine(Probe::Run(host, &log, &freed));
  RunFrames(1);
  EXPECT_FALSE(h.running());
  RunFrames(3);
  EXPECT_EQ(log, Strings{"after stop"});
  EXPECT_EQ(freed, 1);
}

TEST_F(CoroutineTest, DestroyingOwnObjectFromInsideIsSafe) {
  struct Probe {
    static Coroutine Run(GameObject* go, int* destroyed) {
      FrameGuard guard{destroyed};
      co_await NextFrame{};
      // The host component goes away together with its object while the routine is still on the
      // stack. From here on the body uses only its own frame, which has to last until the next
      // co_await.
      Object::DestroyImmediate(go);
      co_await NextFrame{};
    }
  };
  Host* host = MakeHost();
  host->StartCoroutine(Probe::Run(host->gameObject(), &freed));
  RunFrames(3);
  EXPECT_EQ(freed, 1);
}

TEST_F(CoroutineTest, RefusedOnInactiveObject) {
  Host* host = MakeHost("sleeper");
  host->gameObject()->SetActive(false);
  std::vector<int> frames;
  CoroutineHandle h = host->StartCoroutine(MarkEachFrame(&frames, &freed));
  EXPECT_FALSE(h);
  // MarkEachFrame records a frame before its first wait, so an empty list proves that the body was
  // never entered, not merely that it was stopped early.
  EXPECT_TRUE(frames.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("sleeper"), std::string::npos);
  EXPECT_NE(errors[0].find("inactive"), std::string::npos);
}

// --- by name ---

class Blinker : public Host {
 public:
  // Ties a name to a member function, so that each StartCoroutine("Blink") makes a fresh routine.
  Blinker() { RegisterCoroutine("Blink", &Blinker::Blink); }
  int blinks = 0;

 private:
  Coroutine Blink() {
    for (;;) {
      ++blinks;
      co_await NextFrame{};
    }
  }
};

TEST_F(CoroutineTest, StartAndStopByName) {
  Blinker* b = GameObject::Create("lamp")->AddComponent<Blinker>();
  std::vector<int> frames;
  CoroutineHandle anon = b->StartCoroutine(MarkEachFrame(&frames, &freed));
  CoroutineHandle first = b->StartCoroutine("Blink");
  CoroutineHandle second = b->StartCoroutine("Blink");
  EXPECT_TRUE(first && second && first != second);
  // Starting under a name twice gives two independent routines, and each blinks once before its
  // first wait. Two frames with two routines add 4, which makes 6. Stopping by name then ends
  // both.
  EXPECT_EQ(b->blinks, 2);
  RunFrames(2);
  EXPECT_EQ(b->blinks, 6);

  b->StopCoroutine("Blink");
  RunFrames(2);
  EXPECT_EQ(b->blinks, 6);
  EXPECT_FALSE(first.running());
  EXPECT_FALSE(second.running());
  EXPECT_TRUE(anon.running());  // only routines started by that name
  EXPECT_TRUE(errors.empty());
}

TEST_F(CoroutineTest, UnknownNameIsAnError) {
  Blinker* b = GameObject::Create("lamp")->AddComponent<Blinker>();
  EXPECT_FALSE(b->StartCoroutine("Blnk"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Blnk'"), std::string::npos);
  EXPECT_NE(errors[0].find("lamp"), std::string::npos);
  EXPECT_EQ(Scheduler::CoroutineCount(b), 0u);
}

// --- nesting ---

TEST_F(CoroutineTest, NestedRoutineRunsToCompletionFirst) {
  // The numbers trace the nesting: the start is frame 0, the child's two waits end in frame 2, and
  // the parent goes on in that same frame. Awaiting a routine without waits costs no frame either,
  // so the parent's own NextFrame ends in frame 3.
  Strings log;
  struct Probe {
    static Coroutine Child(Strings* log) {
      log->push_back("child start " + std::to_string(Time::frameCount));
      co_await NextFrame{};
      co_await NextFrame{};
      log->push_back("child end " + std::to_string(Time::frameCount));
    }
    static Coroutine Parent(Strings* log) {
      log->push_back("parent start");
      co_await Child(log);
      log->push_back("parent after child " + std::to_string(Time::frameCount));
      co_await Note(log, "child without waits");
      co_await NextFrame{};
      log->push_back("parent end " + std::to_string(Time::frameCount));
    }
  };
  MakeHost()->StartCoroutine(Probe::Parent(&log));
  RunFrames(4);
  EXPECT_EQ(log, (Strings{"parent start", "child start 0", "child end 2", "parent after child 2",
                          "child without waits", "parent end 3"}));
}

TEST_F(CoroutineTest, StoppingParentFreesNestedFrames) {
  struct Probe {
    static Coroutine Child(int* destroyed) {
      FrameGuard guard{destroyed};
      for (;;) co_await NextFrame{};
    }
    static Coroutine Parent(int* destroyed) {
      FrameGuard guard{destroyed};
      co_await Child(destroyed);
    }
  };
  Host* host = MakeHost();
  CoroutineHandle h = host->StartCoroutine(Probe::Parent(&freed));
  RunFrames(2);
  host->StopCoroutine(h);
  // One for the child's guard and one for the parent's: stopping the outer routine must also
  // release the routine it is awaiting.
  EXPECT_EQ(freed, 2);
}

// --- failures ---

TEST_F(CoroutineTest, ExceptionEndsOnlyThatRoutine) {
  std::vector<int> frames;
  struct Probe {
    static Coroutine Throws(int* destroyed) {
      FrameGuard guard{destroyed};
      co_await NextFrame{};
      throw std::runtime_error("boom");
    }
  };
  Blinker* host = GameObject::Create("lamp")->AddComponent<Blinker>();
  // The lambda is not a coroutine itself. It reads freed through this and returns at once, and the
  // routine it makes holds the pointer as a parameter in its own frame.
  host->RegisterCoroutine("Fail", [this] { return Probe::Throws(&freed); });
  CoroutineHandle bad = host->StartCoroutine("Fail");
  CoroutineHandle good = host->StartCoroutine(MarkEachFrame(&frames, &freed));
  RunFrames(3);
  EXPECT_FALSE(bad.running());
  EXPECT_TRUE(good.running());
  // One entry from the start and one for each of the 3 frames: the failing routine is resumed
  // before this one and must not cut the pass short.
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_EQ(freed, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Fail'"), std::string::npos);
  EXPECT_NE(errors[0].find("lamp"), std::string::npos);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(CoroutineTest, NestedExceptionReachesTheAwaiter) {
  Strings log;
  struct Probe {
    static Coroutine Child() {
      co_await NextFrame{};
      throw std::runtime_error("child failed");
    }
    static Coroutine Catches(Strings* log) {
      try {
        co_await Child();
      } catch (const std::exception& e) {
        log->push_back(std::string("caught ") + e.what());
      }
      co_await NextFrame{};
      log->push_back("went on");
    }
    static Coroutine DoesNotCatch(Strings* log) {
      co_await Child();
      log->push_back("never");
    }
  };
  Host* host = MakeHost();
  host->StartCoroutine(Probe::Catches(&log));
  // Both routines get the same exception from their child. Where it is caught the parent carries
  // on and nothing is logged; here it leaves the outermost routine, which ends and gives the
  // single error.
  CoroutineHandle uncaught = host->StartCoroutine(Probe::DoesNotCatch(&log));
  RunFrames(3);
  EXPECT_EQ(log, (Strings{"caught child failed", "went on"}));
  EXPECT_FALSE(uncaught.running());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("child failed"), std::string::npos);
}

TEST_F(CoroutineTest, FailingOrMissingPredicateEndsTheRoutine) {
  struct Probe {
    static Coroutine Throwing() {
      co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad predicate"); }};
    }
    static Coroutine Missing() { co_await WaitWhile{}; }
  };
  Host* host = MakeHost();
  CoroutineHandle a = host->StartCoroutine(Probe::Throwing());
  CoroutineHandle b = host->StartCoroutine(Probe::Missing());
  // The missing predicate is refused at the co_await itself, so this routine has ended before any
  // frame runs and its error comes first. The throwing predicate is not called until the first
  // frame's check, which makes its error the second, although its routine was started earlier.
  EXPECT_FALSE(b.running());
  RunFrames(2);
  EXPECT_FALSE(a.running());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("predicate"), std::string::npos);
  EXPECT_NE(errors[1].find("bad predicate"), std::string::npos);
}

// --- the pass ---

TEST_F(CoroutineTest, StartedDuringThePassDoesNotResumeInIt) {
  std::vector<int> outer, inner;
  struct Probe {
    static Coroutine Outer(Host* host, std::vector<int>* outer, std::vector<int>* inner, int* destroyed) {
      for (;;) {
        co_await NextFrame{};
        outer->push_back(Time::frameCount);
        // The new routine records frame 2 as soon as it is started, in the middle of the pass. If
        // that pass also reached routines added while it runs, frame 2 would be recorded twice.
        if (Time::frameCount == 2) host->StartCoroutine(MarkEachFrame(inner, destroyed));
      }
    }
  };
  Host* host = MakeHost();
  host->StartCoroutine(Probe::Outer(host, &outer, &inner, &freed));
  RunFrames(4);
  EXPECT_EQ(outer, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(inner, (std::vector<int>{2, 3, 4}));  // once per frame, never twice in frame 2
}

TEST_F(CoroutineTest, ResumeInStartOrder) {
  Strings log;
  struct Probe {
    static Coroutine Run(Strings* log, std::string name) {
      co_await NextFrame{};
      log->push_back(name);
    }
  };
  Host* a = MakeHost("a");
  Host* b = MakeHost("b");
  // The host made second starts first and the starts alternate between hosts, so neither creation
  // order nor grouping by host would give the expected log.
  b->StartCoroutine(Probe::Run(&log, "first"));
  a->StartCoroutine(Probe::Run(&log, "second"));
  b->StartCoroutine(Probe::Run(&log, "third"));
  RunFrames(1);
  EXPECT_EQ(log, (Strings{"first", "second", "third"}));
}

// A routine is its owner's code whoever started it: what it starts after a wait dies with the owner.
Coroutine StartDelayedCallLater(Tween* made, Object** scope) {
  // After this wait the code that started the routine is no longer on the stack, so the owner
  // scope seen below must have been set up by whatever resumes it.
  co_await NextFrame{};
  *scope = OwnerScope::current();
  *made = Tween::DelayedCall(1.0f, [] {});
}

TEST_F(CoroutineTest, RoutineResumesAsItsOwnersCode) {
  Host* host = MakeHost();
  Tween made;
  Object* scope = nullptr;
  host->StartCoroutine(StartDelayedCallLater(&made, &scope));
  // The routine resumes in frame 1 and the call is due a full second later, so it is still pending
  // after 2 frames. That it is inactive at the end comes from destroying the host, not from having
  // run.
  RunFrames(2);
  EXPECT_EQ(scope, host);
  EXPECT_EQ(made.link(), host);
  Object::DestroyImmediate(host->gameObject());
  EXPECT_FALSE(made.active());
}

}  // namespace
