/*
 * Sends each message to the console, to an optional log file and to registered sinks. Messages go
 * through Write, which reads one shared LogState created on first use; the spdlog loggers add
 * their patterns, while sinks receive the bare level and text. Opening a file closes the previous
 * one first.
 */
#include "engine/core/Debug.h"

#include <memory>
#include <utility>
#include <vector>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleEnabled = true;
  std::vector<std::pair<std::uint64_t, Debug::Sink>> sinks;
  std::uint64_t nextId = 0;
  bool writing = false;
};

LogState& L() {
  static LogState* s = [] {
    auto* st = new LogState();
    st->console = spdlog::stderr_color_mt("tethered");
    st->console->set_pattern("%^[%l]%$ %v");
    return st;
  }();
  return *s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Debug::Log(std::string_view m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(std::string_view m) { Write(LogLevel::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogLevel::Error, m); }

void Debug::Write(LogLevel level, std::string_view message) {
  LogState& s = L();
  // Passing the message as an argument to "{}" keeps braces inside it from being read as format
  // fields.
  if (s.consoleEnabled) s.console->log(ToSpd(level), "{}", message);
  if (s.file) s.file->log(ToSpd(level), "{}", message);
  if (s.writing) return;  // a sink that logs must not recurse into the sinks
  s.writing = true;
  // Iterates over a copy, since a sink may add or remove sinks while it runs. One removed
  // meanwhile is still called in this round.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(level, message);
  s.writing = false;
}

std::uint64_t Debug::AddSink(Sink sink) {
  LogState& s = L();
  // Ids start at 1 and are not reused, so removing by a stale id does nothing.
  s.sinks.emplace_back(++s.nextId, std::move(sink));
  return s.nextId;
}

void Debug::RemoveSink(std::uint64_t id) {
  std::erase_if(L().sinks, [id](auto& p) { return p.first == id; });
}

bool Debug::OpenLogFile(const std::string& path) {
  LogState& s = L();
  CloseLogFile();
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    s.file = std::make_shared<spdlog::logger>("tethered-file", sink);
    s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    // Info is the lowest level ToSpd yields, so every message is flushed as it is written.
    s.file->flush_on(spdlog::level::info);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    // The old file is closed and no new one is set, so this warning reaches only the console and
    // the sinks.
    LogWarning(std::string("Cannot open the log file ") + path + ": " + e.what());
    return false;
  }
}

void Debug::CloseLogFile() {
  LogState& s = L();
  if (s.file) s.file->flush();
  s.file.reset();
}

void Debug::SetConsoleEnabled(bool enabled) { L().consoleEnabled = enabled; }

}  // namespace engine
