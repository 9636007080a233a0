/*
 * Drives tasks from both ends: a test plays the producer through TaskSource, and the small
 * coroutines here play the consumers that co_await the task. Task coroutines resume inside the
 * SetResult or SetError call itself, so their tests run no frames. An engine Coroutine instead
 * resumes through the scheduler, so the last test must run a frame between completing a source and
 * reading the log.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/jobs/Task.h"
#include "tests/engine/jobs/JobsFixture.h"

using namespace engine;

namespace {

class TaskTest : public JobsTest {};

Task<int> Doubled(Task<int> input) {
  const int v = co_await input;
  co_return v * 2;
}

// Reads as its steps: two waits, then the sum; a failed step fails the whole.
Task<int> Sum(Task<int> a, Task<int> b, std::vector<std::string>* steps) {
  steps->push_back("start");
  const int x = co_await a;
  steps->push_back("a");
  const int y = co_await b;
  steps->push_back("b");
  co_return x + y;
}

Task<void> Throws() {
  throw std::runtime_error("no such bundle");
  // Unreachable, but its presence makes this a coroutine; without it the throw would reach the
  // caller instead of failing the returned task.
  co_return;
}

TEST_F(TaskTest, SourceCompletesOnceAndCallbacksRunAtOnceWhenDone) {
  TaskSource<int> source;
  Task<int> task = source.task();
  std::vector<int> seen;
  task.OnCompleted([&](const Task<int>& t) { seen.push_back(t.Result()); });
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_THROW((void)task.Result(), TaskError);
  // The first completion wins: the 8 and the late error leave the result at 7, and the callback is
  // not run again.
  source.SetResult(7);
  source.SetResult(8);
  source.SetError("late");
  EXPECT_TRUE(task.IsSucceeded());
  EXPECT_EQ(task.Result(), 7);
  task.OnCompleted([&](const Task<int>& t) { seen.push_back(t.Result() + 100); });
  EXPECT_EQ(seen, (std::vector<int>{7, 107}));
}

TEST_F(TaskTest, CoroutineTaskRunsEagerlyAndResumesWhenItsInputsComplete) {
  TaskSource<int> a, b;
  std::vector<std::string> steps;
  Task<int> sum = Sum(a.task(), b.task(), &steps);
  EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
  b.SetResult(5);  // completing out of order changes nothing
  EXPECT_FALSE(sum.IsCompleted());
  // Sum resumes here and finds b already complete, so it runs to its end within this call: 2 + 5 =
  // 7.
  a.SetResult(2);
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "a", "b"}));
  ASSERT_TRUE(sum.IsSucceeded());
  EXPECT_EQ(sum.Result(), 7);

  EXPECT_EQ(Doubled(Task<int>::FromResult(4)).Result(), 8) << "a finished input completes at once";
}

TEST_F(TaskTest, ErrorsTravelToTheAwaiterAndThrownExceptionsFailTheTask) {
  TaskSource<int> a;
  std::vector<std::string> steps;
  // The second input is already complete, so a lone "start" in steps shows that the error left Sum
  // at its first co_await.
  Task<int> sum = Sum(a.task(), Task<int>::FromResult(1), &steps);
  a.SetError("download failed: 404");
  ASSERT_TRUE(sum.IsFaulted());
  EXPECT_EQ(sum.Error(), "download failed: 404");
  EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
  try {
    (void)sum.Result();
    FAIL() << "Result of a failed task must throw";
  } catch (const TaskError& e) {
    EXPECT_STREQ(e.what(), "download failed: 404");
  }
  Task<void> t = Throws();
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_EQ(t.Error(), "no such bundle");
  EXPECT_TRUE(Task<void>::FromError("").IsFaulted()) << "an error is never empty";
  EXPECT_EQ(Task<void>::FromError("").Error(), "failed");
}

Coroutine AwaitInRoutine(Task<int> task, std::vector<std::string>* log) {
  try {
    const int v = co_await task;
    log->push_back("value " + std::to_string(v) + " at frame " + std::to_string(Time::frameCount));
  } catch (const TaskError& e) {
    log->push_back(std::string("error ") + e.what());
  }
}

TEST_F(TaskTest, EngineCoroutinesResumeThroughTheSchedulerAfterCompletion) {
  TaskSource<int> ok, bad, never;
  std::vector<std::string> log;
  Host* host = MakeHost();
  host->StartCoroutine(AwaitInRoutine(ok.task(), &log));
  host->StartCoroutine(AwaitInRoutine(bad.task(), &log));
  Host* gone = MakeHost("gone");
  gone->StartCoroutine(AwaitInRoutine(never.task(), &log));
  RunFrames(2);
  EXPECT_TRUE(log.empty());
  ok.SetResult(3);
  bad.SetError("truncated");
  EXPECT_TRUE(log.empty()) << "completion does not run the routine inside the producer";
  // The routine's host dies while it waits, so the later completion of its task must add nothing
  // to the log.
  Object::DestroyImmediate(gone->gameObject());
  never.SetResult(1);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"value 3 at frame " + std::to_string(Time::frameCount),
                                           "error truncated"}));
  // The input is finished, so the routine runs to its end inside StartCoroutine, with no frame
  // needed.
  EXPECT_EQ(host->StartCoroutine(AwaitInRoutine(Task<int>::FromResult(9), &log)).running(), false)
      << "a finished task does not suspend the routine";
  // A match at position 0 checks the prefix only, leaving the frame number open.
  EXPECT_EQ(log.back().rfind("value 9", 0), 0u);
}

}  // namespace
