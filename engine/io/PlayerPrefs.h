#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The player's settings: typed key-value pairs kept in SQLite (WAL mode) in the data folder.
//
// Reads come from an in-memory copy loaded at Open, so a Get costs a map lookup. A write updates
// the copy at once and is queued; the frame's Commit stage writes the queue in one transaction, so
// a crash loses at most the writes of the frame it happened in and never leaves a half-written
// store. A store that is damaged or not a database is moved aside and the game starts on defaults;
// so is an empty file where a store existed (a new store is written before Open returns, so only
// damage leaves one empty), while a store that never existed opens without a word. When no store
// can be created at all the settings live in memory for the session.
//
// Before Open and after Close the store is memory-only: values set then are not persisted and
// Open replaces them with what the data folder holds.
//
// Main thread only: the copy, the queue and the connection are unguarded, like the rest of the
// engine's per-frame state.
class PlayerPrefs {
 public:
  // Opens `<dataDir>/playerprefs.db`, creating the folder when missing. ":memory:" keeps nothing
  // on disk; an empty `dataDir` means DefaultDataDir(). Closes a store already open. Returns true
  // when the settings persist (false: memory only, the reason logged).
  static bool Open(const std::string& dataDir);
  // Commits what is queued and closes the store. Programs call it on the way out.
  static void Close();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Commits the queued writes now. False when the commit failed (they stay queued).
  static bool Save();

  // Every stored setting, ordered by key: {key: value}.
  static nlohmann::ordered_json Entries();

  // Writes waiting for the next commit.
  static std::size_t pendingChanges();
  // True when the open store is a file on disk.
  static bool persistent();
  // The store's file; empty when memory-only.
  static const std::string& storePath();
  // $XDG_DATA_HOME/tethered, else ~/.local/share/tethered; empty when neither can be found.
  static std::string DefaultDataDir();

  static constexpr const char* kFileName = "playerprefs.db";
};

}  // namespace engine
