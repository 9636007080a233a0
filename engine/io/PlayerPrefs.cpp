#include "engine/io/PlayerPrefs.h"

#include <sqlite3.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/io/EventLog.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// After a failed commit the frame hook waits this many frames before trying again, so a full disk
// or a locked file does not cost every frame a failing transaction. Save and Close try at once.
constexpr int kRetryFrames = 30;
// Another process holding the write lock briefly (a backup tool) should not fail the commit, but
// the frame must not stall for long either.
constexpr int kBusyTimeoutMs = 20;

const char* TypeName(const Value& v) {
  switch (v.index()) {
    case 0:
      return "int";
    case 1:
      return "float";
    default:
      return "string";
  }
}

nlohmann::ordered_json ToJson(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  return std::get<std::string>(v);
}

struct Statements {
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;

  void Finalize() {
    for (sqlite3_stmt** s : {&begin, &commit, &rollback, &upsert, &erase, &eraseAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
  }
};

using ValueMap = std::map<std::string, Value, std::less<>>;

struct PrefsState {
  ValueMap values;
  // Per key, the last write of the frame (nullopt: deleted); applied after a pending DeleteAll.
  std::map<std::string, std::optional<Value>, std::less<>> pending;
  bool pendingDeleteAll = false;
  sqlite3* db = nullptr;  // null: memory-only
  Statements st;
  std::string path;
  PlayerLoop::HookId hook = 0;
  int retryWait = 0;
  std::string lastFailure;  // reason of the failing streak already logged
};

PrefsState& S() {
  static PrefsState* s = new PrefsState();
  return *s;
}

// A store that fails this way is not going to get better by retrying: it is damaged or not ours.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct OpenError {
  std::string reason;
  bool damaged = false;
};

// One step of a statement that must finish (DONE); on failure fills `err` from the connection.
bool StepDone(sqlite3* db, sqlite3_stmt* stmt, OpenError* err = nullptr) {
  int rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok && err) {
    err->reason = sqlite3_errmsg(db);
    err->damaged = IsDamage(rc);
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return ok;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql, OpenError& err) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    err.reason = sqlite3_errmsg(db);
    // A fixed statement that does not compile against the file means its tables are not ours.
    err.damaged = IsDamage(rc) || (rc & 0xff) == SQLITE_ERROR;
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

// Runs a fixed statement, returning its first column of every row.
bool Query(sqlite3* db, const char* sql, std::vector<std::string>& rows, OpenError& err) {
  sqlite3_stmt* stmt = Prepare(db, sql, err);
  if (!stmt) return false;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  if (rc != SQLITE_DONE) {
    err.reason = sqlite3_errmsg(db);
    err.damaged = IsDamage(rc);
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

std::string ColumnString(sqlite3_stmt* stmt, int col) {
  const void* p = sqlite3_column_blob(stmt, col);
  int n = sqlite3_column_bytes(stmt, col);
  return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// Reads one stored row; nullopt (with the reason) for a row this build cannot take.
std::optional<Value> ReadRow(sqlite3_stmt* stmt, std::string& why) {
  std::string type = ColumnString(stmt, 1);
  int kind = sqlite3_column_type(stmt, 2);
  if (type == "int") {
    sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
    if (kind == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
        v <= std::numeric_limits<int>::max())
      return static_cast<int>(v);
    why = "not a 32-bit integer";
  } else if (type == "float") {
    // SQLite turns NaN into NULL on the way in, so NULL is how a stored NaN comes back.
    if (kind == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    double d = sqlite3_column_double(stmt, 2);
    if ((kind == SQLITE_FLOAT || kind == SQLITE_INTEGER) && !(std::isfinite(d) && std::fabs(d) > FLT_MAX))
      return static_cast<float>(d);
    why = "not a float";
  } else if (type == "string") {
    if (kind == SQLITE_TEXT) return ColumnString(stmt, 2);
    why = "not a string";
  } else {
    why = "unknown type '" + type + "'";
  }
  return std::nullopt;
}

// Opens and checks the store at `file` and loads its settings. On failure nothing is left open,
// except that a damaged store's connection goes to `damagedDb`: closing it would let SQLite tidy
// up (and delete) side files that belong with the damaged store.
bool OpenStore(const std::string& file, sqlite3*& outDb, Statements& outSt, ValueMap& outValues,
               OpenError& err, sqlite3** damagedDb = nullptr) {
  // SQLite takes an empty file for an empty database, but only a damaged store is ever empty:
  // the first Open writes the table before it returns. A store that never existed has no file.
  std::error_code sizeError;
  const bool wasEmpty = fs::is_regular_file(file, sizeError) && fs::file_size(file, sizeError) == 0;
  sqlite3* db = nullptr;
  Statements st;
  auto fail = [&] {
    st.Finalize();
    if (err.damaged && damagedDb)
      *damagedDb = db;
    else
      sqlite3_close_v2(db);
    return false;
  };
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    err.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    err.damaged = IsDamage(rc);
    return fail();
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Check before changing anything: a file that turns out not to be a sound store is moved aside
  // exactly as it was found.
  std::vector<std::string> rows;
  if (!Query(db, "PRAGMA integrity_check", rows, err)) return fail();
  if (rows.empty() || rows[0] != "ok") {
    std::string msg = "integrity check failed";
    for (std::size_t i = 0; i < rows.size() && i < 3; ++i) msg += (i ? "; " : ": ") + rows[i];
    err.reason = msg;
    err.damaged = true;
    return fail();
  }
  rows.clear();
  if (!Query(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", rows, err)) return fail();
  if (rows.size() == 1 && rows[0] == "0") {
    if (wasEmpty) {
      err.reason = "an empty file where a store existed";
      err.damaged = true;
      return fail();
    }
    sqlite3_stmt* create = Prepare(
        db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
        err);
    if (!create) return fail();
    bool created = StepDone(db, create, &err);
    sqlite3_finalize(create);
    if (!created) return fail();
  }
  // These do not compile against a table of another shape: then the file is not a store of ours.
  sqlite3_stmt* select = Prepare(db, "SELECT key, type, value FROM prefs", err);
  if (!select) return fail();
  auto failSelect = [&] {
    sqlite3_finalize(select);
    return fail();
  };
  if (!(st.begin = Prepare(db, "BEGIN IMMEDIATE", err)) || !(st.commit = Prepare(db, "COMMIT", err)) ||
      !(st.rollback = Prepare(db, "ROLLBACK", err)) ||
      !(st.upsert = Prepare(db,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            err)) ||
      !(st.erase = Prepare(db, "DELETE FROM prefs WHERE key = ?1", err)) ||
      !(st.eraseAll = Prepare(db, "DELETE FROM prefs", err)))
    return failSelect();

  rows.clear();
  if (!Query(db, "PRAGMA journal_mode=WAL", rows, err)) return failSelect();
  if (rows.empty() || rows[0] != "wal")
    Debug::LogWarning("PlayerPrefs: " + file + " cannot use write-ahead logging (journal mode '" +
                      (rows.empty() ? std::string() : rows[0]) + "'); commits stay atomic but slower");
  rows.clear();
  if (!Query(db, "PRAGMA synchronous=NORMAL", rows, err)) return failSelect();

  ValueMap values;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    std::string key = ColumnString(select, 0);
    std::string why;
    if (auto v = ReadRow(select, why))
      values.insert_or_assign(std::move(key), std::move(*v));
    else
      Debug::LogWarning("PlayerPrefs: ignoring the setting \"" + key + "\" in " + file + ": " + why);
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    err.reason = sqlite3_errmsg(db);
    err.damaged = IsDamage(rc);
    return fail();
  }

  outDb = db;
  outSt = st;
  outValues = std::move(values);
  return true;
}

std::string Timestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the damaged store and its side files to `<file>.corrupt-<timestamp>` (side files keep
// their suffix so the pair can still be opened for a look). A side file left behind would be
// replayed into the fresh store, so failing to move one fails the whole move. Runs while the
// damaged connection is still open; SQLite holds the files by descriptor, so closing it afterwards
// touches only the moved copies.
bool MoveAside(const std::string& file, std::string& aside, std::string& why) {
  static constexpr const char* kSides[] = {"-wal", "-shm", "-journal"};
  std::error_code ec;
  std::string base = file + ".corrupt-" + Timestamp();
  aside = base;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = base + "-" + std::to_string(n);

  if (fs::exists(file, ec)) {
    fs::rename(file, aside, ec);
    if (ec) {
      why = ec.message();
      return false;
    }
  }
  for (const char* side : kSides) {
    std::string from = file + side;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + side, ec);
    if (ec && !fs::remove(from, ec)) {
      why = from + ": " + ec.message();
      return false;
    }
  }
  return true;
}

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
  sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool Commit() {
  PrefsState& s = S();
  if (!s.db) {
    s.pending.clear();
    s.pendingDeleteAll = false;
    return true;
  }
  if (s.pending.empty() && !s.pendingDeleteAll) return true;

  OpenError err;
  bool ok = StepDone(s.db, s.st.begin, &err);
  if (ok && s.pendingDeleteAll) ok = StepDone(s.db, s.st.eraseAll, &err);
  for (auto it = s.pending.begin(); ok && it != s.pending.end(); ++it) {
    const auto& [key, value] = *it;
    if (!value) {
      BindKey(s.st.erase, key);
      ok = StepDone(s.db, s.st.erase, &err);
      continue;
    }
    sqlite3_stmt* up = s.st.upsert;
    BindKey(up, key);
    sqlite3_bind_text(up, 2, TypeName(*value), -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&*value))
      sqlite3_bind_int(up, 3, *i);
    else if (auto* f = std::get_if<float>(&*value))
      sqlite3_bind_double(up, 3, *f);
    else {
      const std::string& text = std::get<std::string>(*value);
      sqlite3_bind_text64(up, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    ok = StepDone(s.db, up, &err);
  }
  if (ok) ok = StepDone(s.db, s.st.commit, &err);

  if (!ok) {
    // Some failures roll the transaction back themselves; the rest must not stay half-applied.
    if (!sqlite3_get_autocommit(s.db)) StepDone(s.db, s.st.rollback);
    s.retryWait = kRetryFrames;
    if (err.reason != s.lastFailure) {
      s.lastFailure = err.reason;
      Debug::LogError("PlayerPrefs: cannot save settings to " + s.path + " (" + err.reason + "); " +
                      std::to_string(s.pending.size() + (s.pendingDeleteAll ? 1 : 0)) +
                      " changes stay queued for the next commit");
    }
    return false;
  }
  s.pending.clear();
  s.pendingDeleteAll = false;
  s.retryWait = 0;
  if (!s.lastFailure.empty()) {
    Debug::Log("PlayerPrefs: settings saved to " + s.path + " again");
    s.lastFailure.clear();
  }
  return true;
}

void FrameCommit() {
  PrefsState& s = S();
  if (s.retryWait > 0) {
    --s.retryWait;
    return;
  }
  Commit();
}

void MemoryOnly(const std::string& message) {
  Debug::LogError(message + "; settings will not be saved this session");
}

void Write(std::string_view key, Value value) {
  PrefsState& s = S();
  if (EventLog::enabled())
    EventLog::Write("prefs",
                    {{"op", "set"}, {"key", key}, {"type", TypeName(value)}, {"value", ToJson(value)}});
  if (s.db) s.pending.insert_or_assign(std::string(key), value);
  s.values.insert_or_assign(std::string(key), std::move(value));
}

template <class T>
const T* Find(std::string_view key) {
  auto& values = S().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
  Close();
  if (dataDir == ":memory:") return false;

  std::string dir = dataDir.empty() ? DefaultDataDir() : dataDir;
  if (dir.empty()) {
    MemoryOnly("PlayerPrefs: no data folder given and no home folder to default to");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::error_code statError;  // a name too long to look up, say; create_directories said why
  if (ec && !fs::is_directory(dir, statError)) {
    MemoryOnly("PlayerPrefs: cannot create the data folder " + dir + " (" + ec.message() + ")");
    return false;
  }
  std::string file = (fs::path(dir) / kFileName).string();

  PrefsState& s = S();
  OpenError err;
  sqlite3* damaged = nullptr;
  if (!OpenStore(file, s.db, s.st, s.values, err, &damaged)) {
    if (!err.damaged) {
      MemoryOnly("PlayerPrefs: cannot open the settings store " + file + " (" + err.reason + ")");
      return false;
    }
    std::string aside, why;
    bool moved = MoveAside(file, aside, why);
    sqlite3_close_v2(damaged);
    if (!moved) {
      MemoryOnly("PlayerPrefs: the settings store " + file + " is unreadable (" + err.reason +
                 ") and cannot be moved aside (" + why + ")");
      return false;
    }
    Debug::LogError("PlayerPrefs: the settings store " + file + " is unreadable (" + err.reason +
                    "); moved it aside to " + aside + " and starting from defaults");
    OpenError fresh;
    if (!OpenStore(file, s.db, s.st, s.values, fresh)) {
      MemoryOnly("PlayerPrefs: cannot create a fresh settings store " + file + " (" + fresh.reason + ")");
      return false;
    }
  }
  s.path = file;
  s.hook = PlayerLoop::AddHook(FrameStage::Commit, 0, FrameCommit);
  return true;
}

void PlayerPrefs::Close() {
  PrefsState& s = S();
  if (s.db) {
    std::size_t queued = s.pending.size() + (s.pendingDeleteAll ? 1 : 0);
    s.lastFailure.clear();  // the loss below is worth its own line even in a failing streak
    if (!Commit())
      Debug::LogError("PlayerPrefs: " + std::to_string(queued) + " settings changes could not be saved to " +
                      s.path + " and are lost");
    s.st.Finalize();
    sqlite3_close_v2(s.db);
    s.db = nullptr;
  }
  if (s.hook) PlayerLoop::RemoveHook(s.hook);
  s.hook = 0;
  s.values.clear();
  s.pending.clear();
  s.pendingDeleteAll = false;
  s.path.clear();
  s.retryWait = 0;
  s.lastFailure.clear();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Write(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Write(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

bool PlayerPrefs::HasKey(std::string_view key) { return S().values.contains(key); }

void PlayerPrefs::DeleteKey(std::string_view key) {
  PrefsState& s = S();
  if (EventLog::enabled()) EventLog::Write("prefs", {{"op", "delete"}, {"key", key}});
  if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
  if (s.db) s.pending.insert_or_assign(std::string(key), std::nullopt);
}

void PlayerPrefs::DeleteAll() {
  PrefsState& s = S();
  if (EventLog::enabled()) EventLog::Write("prefs", {{"op", "deleteAll"}});
  s.values.clear();
  s.pending.clear();
  s.pendingDeleteAll = s.db != nullptr;
}

bool PlayerPrefs::Save() {
  S().retryWait = 0;
  return Commit();
}

nlohmann::ordered_json PlayerPrefs::Entries() {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : S().values) out[key] = ToJson(value);
  return out;
}

std::size_t PlayerPrefs::pendingChanges() { return S().pending.size() + (S().pendingDeleteAll ? 1 : 0); }

bool PlayerPrefs::persistent() { return S().db != nullptr; }

const std::string& PlayerPrefs::storePath() { return S().path; }

std::string PlayerPrefs::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "tethered").string();
  const char* home = std::getenv("HOME");
  if (home && home[0]) return (fs::path(home) / ".local" / "share" / "tethered").string();
  return {};
}

}  // namespace engine
