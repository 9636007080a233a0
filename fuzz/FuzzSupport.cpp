#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace fuzz {
namespace {

std::filesystem::path& Root() {
  static std::filesystem::path root;
  return root;
}

void RemoveRoot() {
  std::error_code ec;
  std::filesystem::remove_all(Root(), ec);
}

}  // namespace

void Init() {
  // One folder per process: libFuzzer's -jobs and -fork run several at once.
  Root() = std::filesystem::temp_directory_path() / ("tethered-fuzz-" + std::to_string(::getpid()));
  for (const char* sub : {"Config", "Scenes", "Resources"}) std::filesystem::create_directories(Root() / sub);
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
