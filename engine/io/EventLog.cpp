#include "engine/io/EventLog.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

struct LogState {
  std::FILE* file = nullptr;
  bool memory = false;
  std::vector<std::string> lines;
  std::string pending;  // whole lines not yet handed to the file
  std::uint64_t debugSink = 0;
};

LogState& L() {
  static LogState* s = new LogState();
  return *s;
}

void HookDebug() {
  LogState& s = L();
  if (s.debugSink) return;
  s.debugSink = Debug::AddSink([](LogLevel level, std::string_view text) {
    EventLog::Write("log", {{"level", ToString(level)}, {"text", std::string(text)}});
  });
}

}  // namespace

bool EventLog::Open(const std::string& path) {
  Close();
  LogState& s = L();
  s.file = std::fopen(path.c_str(), "wb");
  if (!s.file) return false;
  std::setvbuf(s.file, nullptr, _IONBF, 0);  // lines are gathered in `pending` instead
  HookDebug();
  return true;
}

void EventLog::OpenMemory() {
  Close();
  L().memory = true;
  HookDebug();
}

void EventLog::Close() {
  LogState& s = L();
  Flush();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.memory = false;
  if (s.debugSink) Debug::RemoveSink(s.debugSink);
  s.debugSink = 0;
}

bool EventLog::enabled() { return L().file || L().memory; }

void EventLog::Write(std::string_view kind, const Fields& fields) {
  LogState& s = L();
  if (!s.file && !s.memory) return;
  Fields line;
  line["f"] = Time::frameCount;
  // Game time rounded to 0.1 ms keeps the log readable; it is still exact per frame and run.
  line["t"] = std::round(Time::time * 10000.0) / 10000.0;
  line["kind"] = kind;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.memory) {
    s.lines.push_back(std::move(text));
  } else {
    s.pending += text;
    s.pending.push_back('\n');
    // A frame that writes a lot still goes out in whole lines, never split by a stdio buffer.
    if (s.pending.size() >= kFlushBytes) Flush();
  }
}

void EventLog::Flush() {
  LogState& s = L();
  if (!s.file || s.pending.empty()) return;
  std::fwrite(s.pending.data(), 1, s.pending.size(), s.file);
  std::fflush(s.file);
  s.pending.clear();
}

std::vector<std::string> EventLog::TakeLines() {
  std::vector<std::string> out;
  out.swap(L().lines);
  return out;
}

}  // namespace engine
