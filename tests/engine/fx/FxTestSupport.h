/*
 * Gives tests a throwaway resource folder and a way to collect log lines, both undone by their
 * destructors. ResourceDir redirects the global data path, so folders alive together must be
 * destroyed in reverse order of creation.
 */
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Resources.h"
#include "engine/io/SerializeContext.h"

namespace fx_test {

// A fresh resource folder per test: files written here load through Resources.
class ResourceDir {
 public:
  ResourceDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, and the counter separates folders
    // within one.
    root_ = std::filesystem::temp_directory_path() /
            ("tethered-fx-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "Resources");
    savedDataPath_ = engine::Application::dataPath;
    engine::Application::dataPath = root_.string();
    // Cached assets are keyed by path, so one left from an earlier folder could be returned for
    // the same name here.
    engine::Resources::UnloadAll();
  }
  ~ResourceDir() {
    engine::Resources::UnloadAll();
    engine::Application::dataPath = savedDataPath_;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ResourceDir(const ResourceDir&) = delete;
  ResourceDir& operator=(const ResourceDir&) = delete;

  // Writes Resources/<relative> and returns its full path.
  std::string Write(const std::string& relative, const std::string& contents) const {
    auto p = root_ / "Resources" / relative;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary) << contents;
    return p.string();
  }
  // Full path of Resources/<relative>, its folder created.
  std::string Path(const std::string& relative) const {
    auto p = root_ / "Resources" / relative;
    std::filesystem::create_directories(p.parent_path());
    return p.string();
  }

 private:
  std::filesystem::path root_;
  std::string savedDataPath_;
};

// Collects log lines of one level while alive.
class LogCapture {
 public:
  explicit LogCapture(engine::LogLevel level) {
    // The sink holds this, hence the deleted copies and the removal in the destructor. Only the
    // exact level is kept, not higher ones.
    id_ = engine::Debug::AddSink([this, level](engine::LogLevel l, std::string_view text) {
      if (l == level) lines.emplace_back(text);
    });
  }
  ~LogCapture() { engine::Debug::RemoveSink(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> lines;

 private:
  std::uint64_t id_;
};

}  // namespace fx_test
