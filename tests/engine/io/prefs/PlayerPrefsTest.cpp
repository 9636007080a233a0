/*
 * Tests the player preferences store against real files: what survives closing, a kill, a damaged
 * file, an unusable folder and a failed commit. The Prefs fixture gives each test its own folder
 * and records the log in logs_, while Peek looks at the same database through a separate SQLite
 * connection. Setters change memory at once and queue the write; a frame, Save or Close then
 * commits the queue to the file. PlayerPrefs is shared static state, so tests close it before
 * opening it again, and TearDown closes whatever is still open.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A file that cannot be opened reads as an empty string, which the damage test relies on for
// stores that have no -wal file.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& p, const std::string& bytes, std::streamoff at = 0, bool truncate = true) {
  // Without truncate the file is opened for reading too, which keeps the bytes outside the written
  // range but needs the file to exist already.
  std::fstream out(p, std::ios::binary | std::ios::out | (truncate ? std::ios::trunc : std::ios::in));
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second connection to the store's file: what other processes (and the next run) would see.
class Peek {
 public:
  explicit Peek(const std::string& file) {
    // There is no SQLITE_OPEN_CREATE here, so a missing store fails the expectation instead of
    // being created by the act of looking.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
    sqlite3_busy_timeout(db_, 2000);
  }
  ~Peek() { sqlite3_close_v2(db_); }
  Peek(const Peek&) = delete;
  Peek& operator=(const Peek&) = delete;

  // key -> SQL literal of the stored value.
  std::map<std::string, std::string> Rows() {
    std::map<std::string, std::string> out;
    // quote() keeps the stored type visible: the integer 2 comes back as 2 and the text x as 'x',
    // so comparing maps also compares types.
    for (auto& row : Query("SELECT key, quote(value) FROM prefs")) out[row[0]] = row[1];
    return out;
  }
  std::string IntegrityCheck() {
    auto rows = Query("PRAGMA integrity_check");
    return rows.empty() ? "no result" : rows[0][0];
  }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  std::vector<std::vector<std::string>> Query(const char* sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // The pointer is null for a NULL or a zero-length blob, which becomes an empty cell.
        // Taking the length from sqlite3_column_bytes keeps zero bytes inside a value.
        auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        row.emplace_back(p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, c))) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Each test gets its own data folder and sees everything logged.
class Prefs : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterised tests contain slashes, which would otherwise turn the folder name
    // into nested folders.
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    dir_ = fs::temp_directory_path() / ("tethered-prefs-" + std::to_string(getpid()) + "-" + name);
    // A folder left by an earlier process with the same id would bring its old store into this
    // test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The sink captures this, so it has to be removed before the fixture is destroyed; TearDown
    // does that.
    sink_ = Debug::AddSink([this](LogLevel level, std::string_view text) {
      logs_.push_back({level, std::string(text)});
    });
  }
  void TearDown() override {
    // The store is closed before its folder is deleted, and the sink is removed after both closes
    // so that their messages are still recorded.
    PlayerPrefs::Close();
    EventLog::Close();
    Debug::RemoveSink(sink_);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
    EngineTest::TearDown();
  }

  std::string dir() const { return dir_.string(); }
  std::string file() const { return (dir_ / PlayerPrefs::kFileName).string(); }
  std::vector<std::string> Logged(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& [l, text] : logs_)
      if (l == level) out.push_back(text);
    return out;
  }
  std::vector<std::string> Errors() const { return Logged(LogLevel::Error); }

  fs::path dir_;
  std::uint64_t sink_ = 0;
  std::vector<std::pair<LogLevel, std::string>> logs_;
};

::testing::AssertionResult SameFloat(float expected, float actual) {
  // Comparing the bytes tells -0.0f from 0.0f, which == would treat as equal. NaN is never equal
  // to itself, so any NaN is accepted for an expected NaN.
  if (std::isnan(expected) ? std::isnan(actual) : std::memcmp(&expected, &actual, sizeof(float)) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << expected << " got " << actual;
}

TEST_F(Prefs, ValuesSurviveCloseAndOpen) {
  // Keys and values sit at the edges: the limits of int, an empty key, SQL text as a key and a key
  // with a zero byte inside. The defaults passed to the getters below (99, 99.0f, "default")
  // appear in none of the lists, so a lost value cannot pass as a stored one.
  const std::vector<std::pair<std::string, int>> ints = {
      {"levelIndex", 12}, {"min", std::numeric_limits<int>::min()}, {"max", std::numeric_limits<int>::max()},
      {"", -1},           {"'; DROP TABLE prefs; --", 3},           {"nul\0key"s, 4}};
  const std::vector<std::pair<std::string, float>> floats = {
      {"volume", 0.1f},
      {"negZero", -0.0f},
      {"inf", std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"big", std::numeric_limits<float>::max()},
      {"tiny", std::numeric_limits<float>::denorm_min()}};
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"CurMatSkinID", "000"},           {"CurModelSkinID", ""}, {"猫", "猫と犬"},
      {"quote", "it's \"x\" ?1 %s"},     {"nulValue", "a\0b"s},  {"notUtf8", "\xff\xfe"},
      {"long", std::string(100000, 'z')}};

  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_TRUE(PlayerPrefs::persistent());
  for (auto& [k, v] : ints) PlayerPrefs::SetInt(k, v);
  for (auto& [k, v] : floats) PlayerPrefs::SetFloat(k, v);
  for (auto& [k, v] : strings) PlayerPrefs::SetString(k, v);
  RunFrames(1);
  PlayerPrefs::SetInt("levelIndex", 13);  // queued, committed by Close
  // The notUtf8 value is not valid UTF-8, and dump throws on that with its default error handler;
  // replace substitutes the bad bytes instead.
  std::string before = PlayerPrefs::Entries().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("levelIndex")) << "closed store is empty";

  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_EQ(PlayerPrefs::GetInt("levelIndex"), 13);
  for (auto& [k, v] : ints) {
    if (k == "levelIndex") continue;
    EXPECT_EQ(PlayerPrefs::GetInt(k, 99), v) << k;
  }
  for (auto& [k, v] : floats) EXPECT_TRUE(SameFloat(v, PlayerPrefs::GetFloat(k, 99.0f))) << k;
  for (auto& [k, v] : strings) EXPECT_EQ(PlayerPrefs::GetString(k, "default"), v) << k;
  EXPECT_EQ(PlayerPrefs::Entries().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), before);
  // The statement fails to prepare if the table is gone, so its success shows that the key with
  // DROP TABLE in it was stored as plain data.
  EXPECT_TRUE(Peek(file()).Exec("SELECT 1 FROM prefs")) << "the table survived the hostile key";
  EXPECT_TRUE(Errors().empty());
}

// The first Open writes the store before it returns, so only a damaged store is ever an empty file.
TEST_F(Prefs, ANewStoreOpensWithoutAWord) {
  // The second folder and its parent do not exist yet, so Open has to create both.
  for (const fs::path& folder : {dir_, dir_ / "not" / "yet"}) {
    SCOPED_TRACE(folder.string());
    logs_.clear();
    ASSERT_TRUE(PlayerPrefs::Open(folder.string()));
    EXPECT_GT(fs::file_size(folder / PlayerPrefs::kFileName), 0u);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(folder.string()));
    PlayerPrefs::Close();
    // Messages of every level count here, not just errors. The streamed logs_[0] is evaluated only
    // when the expectation fails, and then the list has an entry.
    EXPECT_TRUE(logs_.empty()) << logs_[0].second;
    for (auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
  }
}

TEST_F(Prefs, GetOfAnotherTypeReturnsTheDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", -1), -1);
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

  // Nothing is converted between types. The defaults below differ from what a conversion would
  // give: a as a float would be 5.0 rather than 2.5, b as an int 1 rather than 3, and c as an int
  // 7 rather than 3.
  PlayerPrefs::SetInt("a", 5);
  PlayerPrefs::SetFloat("b", 1.5f);
  PlayerPrefs::SetString("c", "7");
  for (int pass = 0; pass < 2; ++pass) {  // in memory, then from the file
    EXPECT_EQ(PlayerPrefs::GetFloat("a", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("a", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("b", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("b", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("c", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("c", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("a") && PlayerPrefs::HasKey("b") && PlayerPrefs::HasKey("c"));
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir()));
  }

  PlayerPrefs::SetString("a", "now text");  // a write of another type replaces the value and its type
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_EQ(PlayerPrefs::GetInt("a", -9), -9);
  EXPECT_EQ(PlayerPrefs::GetString("a"), "now text");
}

TEST_F(Prefs, DeleteKeyAndDeleteAllReachTheFile) {
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::SetInt("c", 3);
  // Saving first puts b into the file, so the later DeleteKey has to remove a committed row and
  // not just a queued write.
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::DeleteKey("b");
  PlayerPrefs::DeleteKey("never-set");
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_EQ(PlayerPrefs::GetInt("b", -1), -1);
  RunFrames(1);
  EXPECT_EQ(Peek(file()).Rows(), (std::map<std::string, std::string>{{"a", "1"}, {"c", "3"}}));

  // Writes after a DeleteAll in the same frame survive it, including a key it removed.
  PlayerPrefs::SetInt("a", 10);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::SetInt("c", 30);
  // A key that is set and deleted within one frame must leave no row, so only c is expected after
  // the commit.
  PlayerPrefs::SetInt("d", 4);
  PlayerPrefs::DeleteKey("d");
  RunFrames(1);
  EXPECT_EQ(Peek(file()).Rows(), (std::map<std::string, std::string>{{"c", "30"}}));
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_EQ(PlayerPrefs::Entries(), nlohmann::ordered_json({{"c", 30}}));
}

// Writes from Update and reads back what a second connection sees from LateUpdate.
class FrameWriter : public engine::Behaviour {
 public:
  std::string file;
  std::vector<std::size_t> seenInLateUpdate;
  void Update() override {
    PlayerPrefs::SetInt("frame" + std::to_string(Time::frameCount), Time::frameCount);
  }
  // This opens a new connection in each frame, before that frame's commit, so the count shows only
  // what earlier frames wrote.
  void LateUpdate() override { seenInLateUpdate.push_back(Peek(file).Rows().size()); }
};

TEST_F(Prefs, WritesReachTheFileOnlyAtTheFramesCommit) {
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "x");
  PlayerPrefs::SetInt("a", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2) << "reads see a write at once";
  // Three writes to two keys count as two changes, because the second write to a replaces the
  // first in the queue.
  EXPECT_EQ(PlayerPrefs::pendingChanges(), 2u);
  EXPECT_TRUE(Peek(file()).Rows().empty());

  auto* writer = GameObject::Create("writer")->AddComponent<FrameWriter>();
  writer->file = file();
  RunFrames(3);
  // Frame 1 sees nothing. Its commit writes a, b and frame1, so frame 2 sees 3 rows, and frame 3
  // sees 4 once frame2 has been added. The row for frame3 shows up only in the check after the
  // run.
  EXPECT_EQ(writer->seenInLateUpdate, (std::vector<std::size_t>{0, 3, 4}))
      << "each frame's writes land after its LateUpdate, all of them at once";
  EXPECT_EQ(Peek(file()).Rows(),
            (std::map<std::string, std::string>{
                {"a", "2"}, {"b", "'x'"}, {"frame1", "1"}, {"frame2", "2"}, {"frame3", "3"}}));
  EXPECT_EQ(PlayerPrefs::pendingChanges(), 0u);

  Object::DestroyImmediate(writer->gameObject());
  // No frame runs between this write and the next line, so the file must still hold 2 while memory
  // already has 3.
  PlayerPrefs::SetInt("a", 3);
  EXPECT_EQ(Peek(file()).Rows()["a"], "2");
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(Peek(file()).Rows()["a"], "3") << "Save commits at once";
}

TEST_F(Prefs, MemoryStoreLeavesNoFile) {
  fs::path cwd = fs::current_path();
  // Working inside the empty test folder means that a file created under a relative name, such as
  // one literally called :memory:, would be found by the is_empty check below.
  fs::current_path(dir_);
  // False here means only that nothing will persist. It is not an error: Save still returns true,
  // and the test expects no error in the log.
  EXPECT_FALSE(PlayerPrefs::Open(":memory:"));
  EXPECT_FALSE(PlayerPrefs::persistent());
  PlayerPrefs::SetInt("CoinCount", 40);
  PlayerPrefs::SetString("CurMatSkinID", "003");
  RunFrames(2);
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("CoinCount"), 40);
  EXPECT_EQ(PlayerPrefs::GetString("CurMatSkinID"), "003");
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::Open(":memory:"));
  EXPECT_FALSE(PlayerPrefs::HasKey("CoinCount")) << "nothing outlives the memory store";
  PlayerPrefs::Close();
  fs::current_path(cwd);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Prefs, WritesGoToTheEventLogAndEntriesListsByKey) {
  PlayerPrefs::Open(":memory:");
  EventLog::OpenMemory();
  PlayerPrefs::SetString("b", "x");
  PlayerPrefs::SetInt("c", 3);
  PlayerPrefs::SetFloat("a", 0.5f);
  // Entries come back sorted by key although they were set in the order b, c, a. The value 0.5 is
  // exact in binary, so it prints the same after widening from float.
  EXPECT_EQ(PlayerPrefs::Entries().dump(), R"({"a":0.5,"b":"x","c":3})");
  PlayerPrefs::DeleteKey("c");
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(PlayerPrefs::Entries(), nlohmann::ordered_json::object());

  std::vector<nlohmann::json> lines;
  // Lines of other kinds are skipped. The fields f and t are dropped because the expected objects
  // do not list them, and kind because it is the same for every line kept.
  for (auto& line : EventLog::TakeLines()) {
    auto j = nlohmann::json::parse(line);
    if (j["kind"] == "prefs") {
      j.erase("f");
      j.erase("t");
      j.erase("kind");
      lines.push_back(j);
    }
  }
  // One line is expected for each call, in call order; DeleteAll gives a single line that does not
  // list the keys it removed.
  std::vector<nlohmann::json> expected = {
      {{"op", "set"}, {"key", "b"}, {"type", "string"}, {"value", "x"}},
      {{"op", "set"}, {"key", "c"}, {"type", "int"}, {"value", 3}},
      {{"op", "set"}, {"key", "a"}, {"type", "float"}, {"value", 0.5}},
      {{"op", "delete"}, {"key", "c"}},
      {{"op", "deleteAll"}},
  };
  EXPECT_EQ(lines, expected);
}

// The child commits frame after frame and reports each finished commit; the parent kills it
// without warning. Several rounds on the same store also replay a crashed WAL each time.
void CrashChild(const std::string& dir, int reportFd, int first) {
  // Each exit code names a failure for the parent's status message: 3 when the store did not open
  // on disk, 4 when a frame left writes queued, 5 when the report could not be sent. _exit also
  // skips the exit handlers inherited from the test process.
  if (!PlayerPrefs::Open(dir)) _exit(3);
  // The deadline ends the child by itself if the kill never comes.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = first; std::chrono::steady_clock::now() < deadline; ++i) {
    PlayerPrefs::SetInt("k" + std::to_string(i), i);
    PlayerPrefs::SetInt("last", i);
    // This is always half of last and is written in the same frame, so the parent can tell a
    // partly applied commit from a whole one.
    PlayerPrefs::SetFloat("half", static_cast<float>(i) * 0.5f);
    PlayerPrefs::SetString("text" + std::to_string(i % 8),
                           std::string(100 + i % 900, static_cast<char>('a' + i % 26)));
    // The deleted key is never the one written in this frame: at i = 50 the frame writes text2 and
    // deletes text5.
    if (i % 50 == 0) PlayerPrefs::DeleteKey("text" + std::to_string((i + 3) % 8));
    PlayerLoop::RunFrame(1.0f / 60.0f);
    if (PlayerPrefs::pendingChanges() != 0) _exit(4);
    // The number is sent only after the queue is seen to be empty, so a reported i stands for a
    // finished commit. Pipe writes this small are atomic, so the parent never reads part of one.
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(5);
  }
  _exit(0);
}

TEST_F(Prefs, CommitsReportedBeforeASigkillAreAllThere) {
  for (int round = 0; round < 4; ++round) {
    // Rounds start a million apart, so their k keys do not overlap and the keys of earlier rounds
    // can still be checked later.
    const int first = round * 1000000;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The parent has no store open at this point, since each round ends with Close. SQLite
    // connections must not be carried across a fork.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      CrashChild(dir(), fds[1], first);
    }
    // The parent has to give up its copy of the write end, or the read loop after the kill would
    // wait for ever instead of reaching end of file.
    close(fds[1]);
    std::vector<int> reported;
    // The four rounds kill after 150, 211, 272 and 333 reports, so the log is cut at different
    // points.
    const std::size_t killAfter = 150 + static_cast<std::size_t>(round) * 61;
    int value;
    while (reported.size() < killAfter && read(fds[0], &value, sizeof value) == sizeof value)
      reported.push_back(value);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting first makes sure the child is gone, so the loop below drains a pipe that nothing
    // more is written to.
    waitpid(pid, &status, 0);
    while (read(fds[0], &value, sizeof value) == sizeof value)
      reported.push_back(value);  // sent before the kill
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended on its own, status " << status << " (round " << round << ")";
    ASSERT_GE(reported.size(), killAfter);

    // Peek is the first connection after the kill, so the check covers the state SQLite recovers
    // from what the child left behind.
    EXPECT_EQ(Peek(file()).IntegrityCheck(), "ok") << "round " << round;
    ASSERT_TRUE(PlayerPrefs::Open(dir()));
    for (int r = 0; r <= round; ++r)
      EXPECT_TRUE(PlayerPrefs::HasKey("k" + std::to_string(r * 1000000)))
          << "an earlier round's commit went missing";
    for (int i : reported)
      ASSERT_EQ(PlayerPrefs::GetInt("k" + std::to_string(i), -1), i) << "round " << round;
    int last = PlayerPrefs::GetInt("last", -1);
    // The kill can land between a commit and its report, so last may be ahead of the last reported
    // number but never behind it.
    EXPECT_GE(last, reported.back());
    EXPECT_EQ(PlayerPrefs::GetFloat("half"), static_cast<float>(last) * 0.5f)
        << "one frame's writes stay together";
    PlayerPrefs::Close();
  }
  EXPECT_TRUE(Errors().empty());
  for (auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

// One way to spoil a store: make leaves the damaged file at the fixture's file(), and reason is a
// piece of text that the logged error must contain.
struct Damage {
  const char* name;
  std::function<void(Prefs&)> make;
  const char* reason;
  // True when make also leaves -wal and -shm files, which then have to move along with the store.
  bool sideFiles;
};

// GoogleTest finds this by argument type and prints the name in failures instead of the raw bytes
// of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedStore : public Prefs, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, IsMovedAsideAndAFreshStoreTakesOver) {
  const Damage& damage = GetParam();
  damage.make(*this);
  // The bytes are taken before Open, because Open moves the damaged file away and puts a new store
  // at the same path.
  const std::string damagedBytes = ReadBytes(file());
  const std::string damagedWal = ReadBytes(file() + "-wal");
  ASSERT_TRUE(fs::is_regular_file(file()));
  // Some kinds open a real store while preparing the damage, so the log is emptied to let the
  // count below cover only the Open under test.
  logs_.clear();

  ASSERT_TRUE(PlayerPrefs::Open(dir())) << "a fresh store persists";
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(damage.reason), std::string::npos) << errors[0];

  // The whole name has to match, so the moved -wal and -shm files are not mistaken for the store
  // itself.
  const std::regex asideName(R"(playerprefs\.db\.corrupt-\d{8}-\d{6})");
  fs::path aside;
  for (auto& entry : fs::directory_iterator(dir_))
    if (std::regex_match(entry.path().filename().string(), asideName)) aside = entry.path();
  std::string listing;
  for (auto& entry : fs::directory_iterator(dir_)) listing += entry.path().filename().string() + " ";
  ASSERT_FALSE(aside.empty()) << "no .corrupt- file in: " << listing;
  EXPECT_NE(errors[0].find(aside.string()), std::string::npos) << "the log says where it went";
  // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
  EXPECT_TRUE(ReadBytes(aside) == damagedBytes) << "the damaged store is kept as it was";
  if (damage.sideFiles) {
    EXPECT_TRUE(ReadBytes(aside.string() + "-wal") == damagedWal) << listing;
    EXPECT_TRUE(fs::exists(aside.string() + "-shm")) << listing;
  }

  EXPECT_EQ(PlayerPrefs::Entries(), nlohmann::ordered_json::object());
  EXPECT_EQ(PlayerPrefs::GetInt("levelIndex", 1), 1);
  PlayerPrefs::SetInt("levelIndex", 5);
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_EQ(PlayerPrefs::GetInt("levelIndex", 1), 5);
  EXPECT_EQ(Errors().size(), 1u) << "the fresh store opens cleanly";
  EXPECT_EQ(Peek(file()).IntegrityCheck(), "ok");
}

void GarbageFile(Prefs& t) {
  std::string junk(8192, '\0');
  // The bytes come from arithmetic, not a random source, so each run gets the same file. It starts
  // with 0 and then 187, which is not the header text of an SQLite database.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 2654435761u) >> 13);
  WriteBytes(t.file(), junk);
  WriteBytes(t.file() + "-wal", junk.substr(0, 1000));
  WriteBytes(t.file() + "-shm", junk.substr(0, 500));
}

void DamagedPages(Prefs& t) {
  ASSERT_TRUE(PlayerPrefs::Open(t.dir()));
  // The values alone take 400 * 300 = 120000 bytes, more than 29 pages of 4096, which leaves room
  // for the 20-page minimum asserted below.
  for (int i = 0; i < 400; ++i)
    PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
  PlayerPrefs::Close();
  auto size = fs::file_size(t.file());
  ASSERT_GE(size, 20u * 4096u);
  // The offset is rounded down to a page start near the middle: with 30 pages it is 15 * 4096 =
  // 61440. Two whole pages are overwritten while the first page, with the database header, stays
  // intact, so the file still looks like a database until those pages are read.
  WriteBytes(t.file(), std::string(2 * 4096, '\xa5'), static_cast<std::streamoff>(size / 4096 / 2 * 4096),
             false);
  ASSERT_EQ(fs::file_size(t.file()), size);
}

void ForeignTable(Prefs& t) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(t.file().c_str(), &db), SQLITE_OK);
  // This is a sound database that happens to have a table called prefs; only its columns differ
  // from the key and value the store uses.
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('x', 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// SQLite opens an empty file as an empty database: the player's progress would be gone unnoticed.
void EmptiedFile(Prefs& t) {
  ASSERT_TRUE(PlayerPrefs::Open(t.dir()));
  PlayerPrefs::SetInt("levelIndex", 7);
  PlayerPrefs::Close();
  // A leftover -wal file could bring the rows back, so the test makes sure that the emptied file
  // is all there is.
  ASSERT_FALSE(fs::exists(t.file() + "-wal"));
  fs::resize_file(t.file(), 0);
}

// Only GarbageBytes expects side files, because it writes them itself. The lambda turns each name
// into part of the test name, so the names must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore,
                         testing::Values(Damage{"GarbageBytes", GarbageFile, "not a database", true},
                                         Damage{"DamagedPages", DamagedPages, "malformed", false},
                                         Damage{"ForeignTable", ForeignTable, "column", false},
                                         Damage{"EmptiedFile", EmptiedFile,
                                                "is unreadable (an empty file where a store existed)",
                                                false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Root passes every permission check through CAP_DAC_OVERRIDE. Without it in the effective set
// a read-only folder is read-only to root too, as it is to the player; it stays permitted, so the
// destructor raises it again. Capabilities belong to the calling thread.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride() {
    EXPECT_EQ(syscall(SYS_capget, &header_, saved_), 0) << std::strerror(errno);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // The capability sets are split into 32-bit words, so the number is divided to pick the word
    // and its remainder picks the bit. CAP_DAC_OVERRIDE is 1, which gives word 0 and bit 1. Only
    // the effective set is changed.
    lowered[CAP_DAC_OVERRIDE / 32].effective &= ~(1u << (CAP_DAC_OVERRIDE % 32));
    EXPECT_EQ(syscall(SYS_capset, &header_, lowered), 0) << std::strerror(errno);
  }
  ~WithoutPermissionOverride() {
    EXPECT_EQ(syscall(SYS_capset, &header_, saved_), 0) << std::strerror(errno);
  }
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

 private:
  // Version 3 of the interface passes two data structs, hence the arrays of two. The pid 0 means
  // the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
};

TEST_F(Prefs, UnusableLocationsFallBackToMemory) {
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // returns the data folder to open
  };
  // Each entry blocks the store at a different step: a parent that is a file, a folder where the
  // database should be, a folder without write permission, and a name of 300 characters where
  // common file systems allow 255.
  const std::vector<Case> cases = {
      {"folder under a regular file",
       [&] {
         WriteBytes(dir_ / "plain", "x");
         return (dir_ / "plain" / "sub").string();
       }},
      {"store path is a folder",
       [&] {
         fs::create_directories(dir_ / "d" / PlayerPrefs::kFileName);
         return (dir_ / "d").string();
       }},
      {"read-only folder",
       [&] {
         fs::create_directories(dir_ / "ro");
         chmod((dir_ / "ro").c_str(), 0555);
         return (dir_ / "ro").string();
       }},
      {"folder name too long to create", [&] { return (dir_ / std::string(300, 'n')).string(); }},
  };
  // This has to be alive while the folders are opened, or the read-only case would succeed when
  // the tests run as root. It is restored before TearDown removes the folders.
  WithoutPermissionOverride asThePlayer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs_.clear();
    std::string folder = c.prepare();
    EXPECT_FALSE(PlayerPrefs::Open(folder));
    EXPECT_FALSE(PlayerPrefs::persistent());
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(folder), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("will not be saved"), std::string::npos) << errors[0];

    // After the fallback the store keeps working in memory and Save still reports success. The
    // count after Close shows that the lost persistence is logged once, at Open, and not again for
    // later frames or saves.
    PlayerPrefs::SetInt("CoinCount", 9);
    RunFrames(2);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("CoinCount"), 9);
    PlayerPrefs::Close();
    EXPECT_EQ(Errors().size(), 1u);
  }
  // Unlike a damaged store, a folder at the store's path is not moved aside.
  EXPECT_TRUE(fs::is_directory(dir_ / "d" / PlayerPrefs::kFileName)) << "what is in the way is left alone";
}

TEST_F(Prefs, AFailedCommitKeepsItsWritesQueued) {
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());

  Peek locker(file());
  // BEGIN IMMEDIATE takes the write lock at once, without any change being made, so commits fail
  // until the ROLLBACK.
  ASSERT_TRUE(locker.Exec("BEGIN IMMEDIATE"));  // another writer holds the file
  PlayerPrefs::SetInt("a", 3);
  PlayerPrefs::SetInt("b", 2);
  RunFrames(90);
  EXPECT_FALSE(PlayerPrefs::Save());
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u) << "one line per failing streak, not one per frame";
  EXPECT_NE(errors[0].find(file()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
  EXPECT_EQ(PlayerPrefs::pendingChanges(), 2u);
  // Reads return the queued value 3 although the file still holds 1.
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
  ASSERT_TRUE(locker.Exec("ROLLBACK"));

  // Save is not called after the lock is released, so only the frames themselves can have emptied
  // the queue.
  RunFrames(60);
  EXPECT_EQ(PlayerPrefs::pendingChanges(), 0u) << "the frame hook retries on its own";
  EXPECT_EQ(Peek(file()).Rows(), (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));

  // A Close that cannot commit says what it lost.
  ASSERT_TRUE(locker.Exec("BEGIN IMMEDIATE"));
  PlayerPrefs::SetInt("c", 4);
  // Clearing the log here leaves only what Close reports while the lock is held.
  logs_.clear();
  PlayerPrefs::Close();
  ASSERT_TRUE(locker.Exec("ROLLBACK"));
  errors = Errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("lost"), std::string::npos) << errors.back();
}

// Runs in a child process (the file size limit is per process): a commit that hits the limit
// fails like a full disk, and the writes must survive for the next commit.
void CommitIntoAFullDisk(Prefs& t) {
  // GoogleTest failures recorded in the child would not reach the parent, so each check prints its
  // reason to stderr and leaves with code 1, which the caller's EXPECT_EXIT rejects.
  auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
  };
  if (!PlayerPrefs::Open(t.dir())) fail("open failed");
  // This first commit makes sure the store has content and its -wal file exists before both sizes
  // are measured; file_size throws on a missing file.
  PlayerPrefs::SetString("seed", "x");
  if (!PlayerPrefs::Save()) fail("first save failed");
  signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing us
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  rlimit tight = limit;
  // The limit applies to each file the process writes, so it is set from the larger of the two.
  // The 512 bytes of room are far less than the 64 KiB value. Only the soft limit is lowered, so
  // it can be raised again later.
  tight.rlim_cur = std::max(fs::file_size(t.file()), fs::file_size(t.file() + "-wal")) + 512;
  setrlimit(RLIMIT_FSIZE, &tight);

  const std::string big(64 * 1024, 'b');
  PlayerPrefs::SetString("big", big);
  PlayerPrefs::SetInt("seedCount", 2);
  if (PlayerPrefs::Save()) fail("the commit past the size limit reported success");
  // Both big and seedCount must still be queued, because a commit takes effect as a whole or not
  // at all.
  if (PlayerPrefs::pendingChanges() != 2) fail("the failed commit dropped queued writes");
  if (PlayerPrefs::GetString("big") != big) fail("reads lost the unsaved write");
  auto errors = t.Errors();
  if (errors.size() != 1 || errors[0].find(t.file()) == std::string::npos)
    fail("failure not logged with the file");

  setrlimit(RLIMIT_FSIZE, &limit);
  if (!PlayerPrefs::Save()) fail("the retry failed");
  PlayerPrefs::Close();
  if (Peek(t.file()).IntegrityCheck() != "ok") fail("store damaged by the failed commit");
  // Opening again makes the last check read from the file instead of from the values still in
  // memory.
  PlayerPrefs::Open(t.dir());
  if (PlayerPrefs::GetString("big") != big || PlayerPrefs::GetInt("seedCount") != 2)
    fail("retried writes missing");
  PlayerPrefs::Close();
  std::fprintf(stderr, "recovered\n");
  std::_Exit(0);
}

TEST_F(Prefs, ACommitOnAFullDiskFailsAndIsRetried) {
  // The fast style forks without starting the test program again, so the child goes on with this
  // fixture and its folder. The parent does not open the store in this test.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(CommitIntoAFullDisk(*this), testing::ExitedWithCode(0), "recovered");
}

TEST_F(Prefs, RowsThisBuildCannotReadAreSkippedWithAWarning) {
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  PlayerPrefs::SetInt("good", 1);
  PlayerPrefs::Close();
  // Each row is unreadable for its own reason: text under the type int, 1099511627776 (2 to the
  // 40th) beyond a 32-bit int, 1e300 beyond the largest float of about 3.4e38, and a type the
  // store does not write. The temporary Peek closes before the store is opened again.
  ASSERT_TRUE(Peek(file()).Exec(
      "INSERT INTO prefs VALUES('textInt', 'int', 'seven'), ('wide', 'int', 1099511627776), "
      "('hugeFloat', 'float', 1e300), ('odd', 'bool', 1)"));

  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_EQ(PlayerPrefs::Entries(), nlohmann::ordered_json({{"good", 1}}));
  EXPECT_EQ(PlayerPrefs::GetInt("wide", -1), -1);
  auto warnings = Logged(LogLevel::Warning);
  // One warning is expected for each bad row, while good still loads.
  EXPECT_EQ(warnings.size(), 4u);
  for (auto& w : warnings) EXPECT_NE(w.find(file()), std::string::npos) << w;
  EXPECT_TRUE(Errors().empty()) << "the store itself is sound";
  PlayerPrefs::SetInt("wide", 2);  // a new write takes the key back
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir()));
  EXPECT_EQ(PlayerPrefs::GetInt("wide"), 2);
}

TEST_F(Prefs, EmptyFolderMeansTheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text is copied because the pointer from getenv may no longer be valid after setenv.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir().c_str(), 1);
  EXPECT_TRUE(PlayerPrefs::Open(""));
  EXPECT_EQ(PlayerPrefs::storePath(), (dir_ / "tethered" / PlayerPrefs::kFileName).string());
  PlayerPrefs::Close();
  // A variable that was not set is removed again rather than left empty, so later tests see the
  // environment as it was.
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(fs::exists(dir_ / "tethered" / PlayerPrefs::kFileName));
}

}  // namespace
