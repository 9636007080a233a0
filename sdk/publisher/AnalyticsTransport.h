#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/publisher/HttpClient.h"

namespace sdk {

// Carries analytics events from the game to the publisher's collector.
//
// Every event gets the next sequence number and an id made of the install's id and that number,
// and is appended as one JSON line to analytics.jsonl in the data folder before Track returns
// (the file is synced to the disk at the next Pump, once a frame). When an endpoint is set, the
// events after the send cursor are posted in order, in batches:
//   {"installId": "...", "events": [<the events' lines as stored>]}
// Only a 2xx answer moves the cursor; it is then written to analytics-cursor.json (a temporary
// file, synced, renamed over the old one). A refused, failed or unanswered post is tried again
// after a delay that doubles with each failure in a row, up to a ceiling; events wait on disk
// meanwhile, across restarts, so none is lost.
//
// What this guarantees: an event tracked is never lost by a crash of the game (only a power loss
// within the frame it was tracked in can lose it), and an event whose batch was acknowledged and
// whose cursor write completed is never posted again. A crash after the collector answered but
// before the cursor was written, or an answer lost on the way (a timeout), posts that batch again
// at the next try with the same ids: delivery is at least once, and the ids let the collector
// drop a repeat, which makes it once. A torn last line (a crash inside Track) is dropped when the
// file is next opened. A data folder of ":memory:" (or empty) keeps the queue in memory only.
class AnalyticsTransport {
 public:
  struct Options {
    std::string folder;
    std::string endpoint;  // empty: events are only stored
    int batchSize = 20;
    float retryDelay = 1.0f;
    float maxRetryDelay = 300.0f;
    float requestTimeout = 10.0f;
  };
  static constexpr const char* kLogFile = "analytics.jsonl";
  static constexpr const char* kCursorFile = "analytics-cursor.json";

  explicit AnalyticsTransport(Options options);
  ~AnalyticsTransport();
  AnalyticsTransport(const AnalyticsTransport&) = delete;
  AnalyticsTransport& operator=(const AnalyticsTransport&) = delete;

  void Track(const std::string& name, const nlohmann::ordered_json& params);
  // Once a frame, with the real seconds since the last call: syncs the file, polls the post in
  // flight, and posts the next batch when one is due. Never waits on the network.
  void Pump(double seconds);

  std::uint64_t lastSequence() const { return lastSeq_; }
  std::uint64_t sentSequence() const { return sent_; }
  std::size_t queued() const { return queue_.size(); }
  bool posting() const { return posting_; }
  const std::string& installId() const { return installId_; }

 private:
  struct Queued {
    std::uint64_t seq;
    std::string line;
  };
  void Open();
  void WriteCursor();
  void PostNext();
  void OnAnswer(const HttpClient::Response& r, std::uint64_t last, std::size_t count);
  bool persistent() const { return !options_.folder.empty() && options_.folder != ":memory:"; }

  Options options_;
  std::string installId_;
  std::uint64_t lastSeq_ = 0;
  std::uint64_t sent_ = 0;
  std::deque<Queued> queue_;
  int fd_ = -1;
  bool unsynced_ = false;
  bool posting_ = false;
  int failures_ = 0;
  double wait_ = 0;
  HttpClient http_;  // last: its transfers end before the rest of the transport goes
};

}  // namespace sdk
