#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

// The game's log: console and log file through spdlog, plus any sink (the event log) that asks.
class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  using Sink = std::function<void(LogLevel, std::string_view)>;
  static std::uint64_t AddSink(Sink sink);
  static void RemoveSink(std::uint64_t id);

  // Also write to this file (appending). Returns false, with a warning, when it cannot be opened.
  static bool OpenLogFile(const std::string& path);
  static void CloseLogFile();
  // Console output is on by default; tests turn it down.
  static void SetConsoleEnabled(bool enabled);
};

}  // namespace engine
