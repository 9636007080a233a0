#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "sdk/publisher/AnalyticsTransport.h"
#include "tests/sdk/publisher/LoopbackServer.h"

namespace {

using publisher_test::LoopbackServer;
using sdk::AnalyticsTransport;

// A collector that records every event id it is sent; `failFirst` answers 500 to that many posts
// after reading them (an answer lost on the way, as far as the game can tell).
struct Collector {
  std::mutex m;
  std::vector<std::string> ids;  // in arrival order, repeats included
  int posts = 0;
  int failFirst = 0;

  void Attach(LoopbackServer& s) {
    s.http.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
      auto j = nlohmann::json::parse(req.body, nullptr, false);
      std::lock_guard lock(m);
      ++posts;
      if (!j.is_discarded())
        for (auto& e : j["events"]) ids.push_back(e["id"].get<std::string>());
      res.status = posts <= failFirst ? 500 : 200;
    });
  }
  std::vector<std::string> Ids() {
    std::lock_guard lock(m);
    return ids;
  }
};

class AnalyticsTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        testing::TempDir() + "analytics-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  AnalyticsTransport::Options Options(int port) const {
    AnalyticsTransport::Options o;
    o.folder = folder;
    o.endpoint = "http://127.0.0.1:" + std::to_string(port) + "/events";
    o.batchSize = 2;
    o.retryDelay = 0.05f;
    o.maxRetryDelay = 0.2f;
    o.requestTimeout = 2;
    return o;
  }
  // Frames of 1/60 s, with a little real time for the loopback server, until `done` or 10 s.
  static bool PumpUntil(AnalyticsTransport& t, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      t.Pump(1.0 / 60.0);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  static void PumpFrames(AnalyticsTransport& t, int frames) {
    for (int i = 0; i < frames; ++i) {
      t.Pump(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::vector<std::string> StoredLines() const {
    std::ifstream in(folder + "/" + AnalyticsTransport::kLogFile);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  std::string folder;
};

TEST_F(AnalyticsTransportTest, UnreachableEndpointLosesNothingAndTheQueueArrivesOnceWhenItIsBack) {
  engine::Debug::SetConsoleEnabled(false);
  const int port = LoopbackServer::FreePort();
  ASSERT_GT(port, 0);
  std::string install;
  {
    AnalyticsTransport t(Options(port));
    install = t.installId();
    for (int level = 1; level <= 5; ++level)
      t.Track("level_started", {{"level", level}, {"ABtest", "a_0315_and"}});
    PumpFrames(t, 60);  // refused, and refused again after each backoff
    EXPECT_EQ(t.queued(), 5u);
    EXPECT_EQ(t.sentSequence(), 0u);
  }  // the game quits while offline
  ASSERT_EQ(StoredLines().size(), 5u);

  Collector collector;
  LoopbackServer server;
  collector.Attach(server);
  AnalyticsTransport t(Options(port));
  EXPECT_EQ(t.installId(), install);
  EXPECT_EQ(t.queued(), 5u);
  t.Track("level_failed", {{"level", 5}, {"ABtest", "a_0315_and"}});
  PumpFrames(t, 20);  // still down
  ASSERT_TRUE(server.Start(port));
  ASSERT_TRUE(PumpUntil(t, [&] { return t.sentSequence() == 6 && !t.posting(); }));
  PumpFrames(t, 30);  // nothing more goes out

  std::vector<std::string> expected;
  for (int seq = 1; seq <= 6; ++seq) expected.push_back(install + "-" + std::to_string(seq));
  EXPECT_EQ(collector.Ids(), expected);
  EXPECT_EQ(t.queued(), 0u);

  // The cursor survived: a later start sends nothing again.
  AnalyticsTransport again(Options(port));
  EXPECT_EQ(again.queued(), 0u);
  again.Track("level_started", {{"level", 6}});
  ASSERT_TRUE(PumpUntil(again, [&] { return again.sentSequence() == 7 && !again.posting(); }));
  expected.push_back(install + "-7");
  EXPECT_EQ(collector.Ids(), expected);
  engine::Debug::SetConsoleEnabled(true);
}

// The collector got the batch but its answer never arrived: the batch goes again with the same
// ids, for the collector to drop (at least once, with ids that make it once).
TEST_F(AnalyticsTransportTest, BatchWhoseAnswerIsLostGoesAgainWithTheSameIds) {
  engine::Debug::SetConsoleEnabled(false);
  Collector collector;
  collector.failFirst = 1;
  LoopbackServer server;
  collector.Attach(server);
  ASSERT_TRUE(server.Start());
  AnalyticsTransport t(Options(server.port()));
  t.Track("a", nullptr);
  t.Track("b", nullptr);
  ASSERT_TRUE(PumpUntil(t, [&] { return t.sentSequence() == 2 && !t.posting(); }));
  const std::string id = t.installId();
  EXPECT_EQ(collector.Ids(), (std::vector<std::string>{id + "-1", id + "-2", id + "-1", id + "-2"}));
  engine::Debug::SetConsoleEnabled(true);
}

TEST_F(AnalyticsTransportTest, TornLastLineIsDroppedAndNumberingGoesOn) {
  {
    AnalyticsTransport::Options o;
    o.folder = folder;
    AnalyticsTransport t(o);
    t.Track("a", {{"level", 1}});
    t.Track("b", {{"level", 2}});
  }
  {
    std::ofstream out(folder + "/" + AnalyticsTransport::kLogFile, std::ios::app);
    out << R"({"id":"x-3","seq":3,"name":"c","par)";  // the crash came mid-write
  }
  engine::Debug::SetConsoleEnabled(false);
  AnalyticsTransport::Options o;
  o.folder = folder;
  AnalyticsTransport t(o);
  engine::Debug::SetConsoleEnabled(true);
  EXPECT_EQ(t.queued(), 2u);
  t.Track("c", {{"level", 3}});
  auto lines = StoredLines();
  ASSERT_EQ(lines.size(), 3u);
  auto last = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(last["seq"], 3);
  EXPECT_EQ(last["name"], "c");
  EXPECT_EQ(last["params"]["level"], 3);
}

// A damaged cursor costs repeats, never events: everything stored is queued again, ids unchanged.
TEST_F(AnalyticsTransportTest, DamagedCursorQueuesEveryStoredEventAgain) {
  AnalyticsTransport::Options o;
  o.folder = folder;
  std::string firstId;
  {
    AnalyticsTransport t(o);
    t.Track("a", nullptr);
    t.Track("b", nullptr);
    firstId = t.installId() + "-1";
  }
  std::ofstream(folder + "/" + AnalyticsTransport::kCursorFile, std::ios::trunc)
      << R"({"installId":7,"sent":"two"})";
  engine::Debug::SetConsoleEnabled(false);
  AnalyticsTransport t(o);
  engine::Debug::SetConsoleEnabled(true);
  EXPECT_EQ(t.queued(), 2u);
  EXPECT_EQ(t.lastSequence(), 2u);
  EXPECT_EQ(nlohmann::json::parse(StoredLines()[0])["id"], firstId);
}

}  // namespace
