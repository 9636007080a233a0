#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input/InputScript.h"

namespace CLI {
class App;
}

// Start-up and shutdown shared by the window and the headless runner, so both run the same game.
class AppHost {
 public:
  struct Options {
    std::string scene;    // start directly in this scene; empty: the start scene
    std::string script;   // input script file
    std::string dataDir;  // settings and log folder, ":memory:", or empty for the user's folder
    std::string events;   // event log file
    std::string assets;   // game data folder
    std::string screen = "1080x1920";
    std::uint64_t seed = 1;
  };

  // "WxH" with both positive, e.g. "1080x1920".
  static bool ParseSize(const std::string& text, int& width, int& height);

  // Adds the shared options to a command line.
  static void AddOptions(CLI::App& app, Options& options);

  // Sets everything up and asks for the first scene. False (reason logged to stderr) on bad options.
  bool Start(const Options& options);
  // Registers a script step kind handled above the engine (must come before Start).
  void RegisterScriptStep(const std::string& key, engine::InputScript::StepHandler handler);
  // Writes the end line, commits settings and tears the scenes down.
  void Finish();

  engine::InputScript& script() { return script_; }

 private:
  engine::InputScript script_;
  bool started_ = false;
};
