/*
 * Gives each fuzz process a folder of its own under the system's temporary directory, and
 * resolves, writes and removes files inside it. Init must run before the file helpers, since it
 * sets the root they join relative paths to. The process id in the folder's name lets a later run
 * tell leftovers from folders still in use.
 */
#include "fuzz/FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace fuzz {
namespace {

constexpr const char* kPrefix = "tethered-fuzz-";

std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}

void RemoveRoot() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing during exit.
  std::filesystem::remove_all(Root(), ec);
}

// A process that crashed never ran its atexit handler; its folder goes when the next one starts.
void RemoveFoldersOfDeadProcesses(const std::filesystem::path& tmp) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(tmp, ec)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (name.rfind(kPrefix, 0) != 0) continue;
    const std::string digits = name.substr(std::string_view(kPrefix).size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(digits);
    // Signal 0 delivers nothing and only probes the process. Only ESRCH proves it is gone; EPERM
    // means it exists under another user, so its folder stays.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      std::filesystem::remove_all(entry.path(), ec);
  }
}

}  // namespace

void Init() {
  // One folder per process: libFuzzer's -jobs and -fork run several at once.
  const std::filesystem::path tmp = std::filesystem::temp_directory_path();
  RemoveFoldersOfDeadProcesses(tmp);
  Root() = tmp / (kPrefix + std::to_string(::getpid()));
  for (const char* sub : {"Config", "Scenes", "Resources"}) std::filesystem::create_directories(Root() / sub);
  // Registered after Root() is first called, so at exit the handler runs before that static path
  // is destroyed.
  std::atexit(RemoveRoot);
  engine::Application::dataPath = Root().string();
  if (!std::getenv("TETHERED_FUZZ_LOG")) engine::Debug::SetConsoleEnabled(false);
}

std::string DataFile(const std::string& relative) { return (Root() / relative).string(); }

std::string WriteDataFile(const std::string& relative, std::string_view bytes) {
  std::string file = DataFile(relative);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", file.c_str());
    std::abort();
  }
  return file;
}

void RemoveDataFile(const std::string& relative) {
  std::error_code ec;
  std::filesystem::remove(Root() / relative, ec);
}

}  // namespace fuzz
