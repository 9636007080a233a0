/*
 * Queues analytics events and posts them in batches, keeping them in an append-only log so that a
 * restart can resume. A small cursor file holds the install id and the highest sequence number the
 * endpoint has accepted; Open reads it and then queues the logged events above that number. Track
 * adds events, while Pump has to be called regularly, since it syncs the log, polls the network
 * and starts posts. One batch at most is in flight, and OnAnswer either moves the cursor on or
 * sets a retry delay.
 */
#include "sdk/publisher/AnalyticsTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Debug.h"

namespace sdk {
namespace {

std::string NewInstallId() {
  std::random_device rd;
  char buf[33];
  // Four 32-bit draws of 8 hex digits make 32 characters. The size of 9 leaves room for the
  // terminator, which the next round overwrites; the last one lands in buf[32].
  for (int i = 0; i < 4; ++i) std::snprintf(buf + i * 8, 9, "%08x", static_cast<unsigned>(rd()));
  return buf;
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped: if 4 of 10
    // bytes are taken, the next call offers the remaining 6.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

AnalyticsTransport::AnalyticsTransport(Options options) : options_(std::move(options)) {
  // PostNext reads queue_[count - 1], so a batch must hold at least one event.
  options_.batchSize = std::max(1, options_.batchSize);
  Open();
}

AnalyticsTransport::~AnalyticsTransport() {
  if (fd_ >= 0) {
    if (unsynced_) ::fdatasync(fd_);
    ::close(fd_);
  }
}

void AnalyticsTransport::Open() {
  if (!persistent()) {
    installId_ = NewInstallId();
    return;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(options_.folder, ec);
  const std::string logPath = options_.folder + "/" + kLogFile;
  const std::string cursorPath = options_.folder + "/" + kCursorFile;

  nlohmann::json cursor = nlohmann::json::object();
  if (std::ifstream in(cursorPath); in) {
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, which the check below
    // tests for first.
    cursor = nlohmann::json::parse(ss.str(), nullptr, false);
    const bool readable = !cursor.is_discarded() && cursor.is_object() && cursor.contains("installId") &&
                          cursor["installId"].is_string() && cursor.contains("sent") &&
                          cursor["sent"].is_number_unsigned();
    if (!readable) {
      engine::Debug::LogWarning("Analytics: " + cursorPath +
                                " is unreadable; every stored event is sent again (with its id)");
      cursor = nlohmann::json::object();
    }
  }
  if (!cursor.empty()) {
    installId_ = cursor["installId"].get<std::string>();
    // Has to be known before the log is read, because it decides which lines are queued.
    sent_ = cursor["sent"].get<std::uint64_t>();
  }
  const bool newInstall = installId_.empty();
  if (newInstall) installId_ = NewInstallId();

  std::string text;
  if (std::ifstream in(logPath, std::ios::binary); in) {
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  const std::size_t end = text.rfind('\n');
  // Counts the bytes up to and including the last newline. For "a\nb\ncd" that is 4 of 6, so the
  // last 2 are cut; with no newline at all it is 0.
  const std::size_t whole = end == std::string::npos ? 0 : end + 1;
  if (whole < text.size()) {
    engine::Debug::LogWarning("Analytics: " + logPath +
                              " ends in a torn line (a crash while it was written); dropped");
    // Cut before the log is opened for appending, or the next event would be joined onto the
    // fragment.
    fs::resize_file(logPath, whole, ec);
  }
  std::size_t pos = 0;
  while (pos < whole) {
    std::size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("seq") || !j["seq"].is_number_unsigned()) {
      engine::Debug::LogWarning("Analytics: " + logPath +
                                ": skipping a line that is not an event: " + line.substr(0, 80));
      continue;
    }
    const std::uint64_t seq = j["seq"].get<std::uint64_t>();
    // Delivered events count here too, so that their numbers are not given out again.
    lastSeq_ = std::max(lastSeq_, seq);
    if (seq > sent_) queue_.push_back({seq, std::move(line)});
  }
  // Covers a log that ends before the cursor does: with sent_ at 40 and an empty log, the next
  // event is 41. Numbering from 1 would make the next start take new events for delivered ones.
  lastSeq_ = std::max(lastSeq_, sent_);
  // Saved at once so that the next run finds the same id, even if nothing is delivered in this
  // one.
  if (newInstall) WriteCursor();

  fd_ = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0)
    engine::Debug::LogError("Analytics: cannot write " + logPath + "; events are kept in memory only");
}

// Writes and syncs a temporary file, then renames it over the real one, so a crash midway leaves
// the old cursor in place and not a partly written one.
void AnalyticsTransport::WriteCursor() {
  if (!persistent()) return;
  const std::string path = options_.folder + "/" + kCursorFile;
  const std::string tmp = path + ".tmp";
  const std::string text = nlohmann::json{{"installId", installId_}, {"sent", sent_}}.dump() + "\n";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok)
    engine::Debug::LogError("Analytics: cannot write " + path + "; delivered events may be sent again");
}

void AnalyticsTransport::Track(const std::string& name, const nlohmann::ordered_json& params) {
  const std::uint64_t seq = ++lastSeq_;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  nlohmann::ordered_json event{{"id", installId_ + "-" + std::to_string(seq)},
                               {"seq", seq},
                               {"name", name},
                               {"params", params.is_null() ? nlohmann::ordered_json::object() : params},
                               {"time", now}};
  // dump without indentation escapes newlines inside strings, so an event is exactly one line, as
  // the reader in Open expects.
  std::string line = event.dump();
  if (fd_ >= 0) {
    if (WriteAll(fd_, line + "\n"))
      unsynced_ = true;
    else
      engine::Debug::LogError("Analytics: writing " + std::string(kLogFile) +
                              " failed; the event is kept in memory only");
  }
  queue_.push_back({seq, std::move(line)});
}

void AnalyticsTransport::Pump(double seconds) {
  // Syncing here and not in Track lets all events tracked since the last call share one disk sync.
  if (unsynced_ && fd_ >= 0) ::fdatasync(fd_);
  unsynced_ = false;
  // Comes before the posting_ test so that an answer handled during the poll can free the way for
  // the next batch in the same call.
  http_.Poll();
  if (options_.endpoint.empty() || posting_) return;
  wait_ -= seconds;
  if (wait_ > 0 || queue_.empty()) return;
  PostNext();
}

void AnalyticsTransport::PostNext() {
  const std::size_t count =
      std::min<std::size_t>(queue_.size(), static_cast<std::size_t>(options_.batchSize));
  std::string body = "{\"installId\":" + nlohmann::json(installId_).dump() + ",\"events\":[";
  // The stored lines are already JSON, so they are joined with commas as they are, without parsing
  // them again.
  for (std::size_t i = 0; i < count; ++i) body += (i ? "," : "") + queue_[i].line;
  body += "]}";
  const std::uint64_t last = queue_[count - 1].seq;
  // Set before Post, so that an answer clearing the flag cannot be overwritten afterwards.
  posting_ = true;
  http_.Post(options_.endpoint, std::move(body), "application/json", options_.requestTimeout,
             [this, last, count](const HttpClient::Response& r) { OnAnswer(r, last, count); });
}

void AnalyticsTransport::OnAnswer(const HttpClient::Response& r, std::uint64_t last, std::size_t count) {
  posting_ = false;
  if (r.ok()) {
    // Events leave the queue by sequence number, so those tracked while the post was out have
    // higher numbers and stay for a later batch.
    sent_ = last;
    WriteCursor();
    while (!queue_.empty() && queue_.front().seq <= last) queue_.pop_front();
    if (failures_ > 0)
      engine::Debug::Log("Analytics: " + options_.endpoint + " answers again; sending the queue");
    failures_ = 0;
    wait_ = 0;
    return;
  }
  ++failures_;
  // The delay doubles with each failure in a row up to maxRetryDelay: a retryDelay of 5 gives 5,
  // 10, 20 and so on. Capping the exponent at 30 keeps the power bounded however long the endpoint
  // is down. The queue is left untouched, so the same events go out again.
  wait_ = std::min<double>(options_.maxRetryDelay,
                           options_.retryDelay * std::pow(2.0, std::min(failures_ - 1, 30)));
  // Only the first failure in a row is logged, so a long outage does not flood the log.
  if (failures_ == 1)
    engine::Debug::LogWarning("Analytics: posting " + std::to_string(count) + " events to " +
                              options_.endpoint + " failed (" + r.error + "); " +
                              std::to_string(queue_.size()) + " events wait on disk, retrying with backoff");
}

}  // namespace sdk
