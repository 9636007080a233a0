#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The run's event log: one JSON object per line, in the order things happen. Each line starts with
// the frame ("f"), the game time ("t") and the kind; the rest are the kind's own fields. The format
// is documented in docs/event-log.md and only ever grows.
class EventLog {
 public:
  using Fields = nlohmann::ordered_json;

  // Opens (truncates) a log file; false when it cannot be created.
  static bool Open(const std::string& path);
  // Keeps lines in memory instead (tests).
  static void OpenMemory();
  static void Close();
  static bool enabled();

  // Writes one line of this kind; `fields` must be an object (or null for none). Lines reach the
  // file whole, at the latest on the next Flush.
  static void Write(std::string_view kind, const Fields& fields = nullptr);
  // Hands every written line to the system, so a run that is killed keeps them (the programs call
  // it once per frame).
  static void Flush();
  static std::vector<std::string> TakeLines();  // memory mode only
};

}  // namespace engine
