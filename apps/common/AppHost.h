#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"

namespace CLI {
class App;
}

// Start-up and shutdown shared by the window and the headless runner, so both run the same game.
//
// Exit codes of both programs: 0 a run that played; 1 a run that failed (the start scene did not
// load; in the window also no window, no renderer or no screenshot); 2 bad options or a malformed
// script, refused before anything is written (the window also when there is no display); 128 + the signal for
// a run stopped by SIGINT or SIGTERM (its event log is complete up to the stop, with its end line).
class AppHost {
 public:
  // The SDK stand-ins exist from here on, so the script's advert steps are known when it is checked.
  AppHost();
  struct Options {
    std::string scene;    // start directly in this scene; empty: the start scene
    std::string bundles;  // address of a bundle folder: its bundles are downloaded, their scenes playable
    std::string script;   // input script file
    std::string dataDir;  // settings and log folder, ":memory:", or empty for the user's folder
    std::string events;   // event log file
    std::string record;   // input script written from the touches, mouse and keys of the run
    std::string assets;   // game data folder
    std::string screen = "1080x1920";
    std::uint64_t seed = 1;
    std::optional<double> seconds;  // game seconds to play (the runner); none: until quit
    bool testShortcuts = true;      // the game's testing keys (K, R, C, Backspace, D, G)
  };

  static constexpr int kExitFailed = 1;
  static constexpr int kExitBadInput = 2;
  // Sizes are whole pixels up to this: more is a typo, and would overflow sizes derived from it.
  static constexpr int kMaxScreenSide = 16384;
  // The longest run the runner plays: a day of game time.
  static constexpr long kMaxFrames = 24L * 60 * 60 * 60;

  // "WxH" with both whole numbers from 1 to kMaxScreenSide, e.g. "1080x1920"; nothing else.
  static bool ParseSize(const std::string& text, int& width, int& height);
  // Frames of 1/60 s for a number of game seconds; false unless 1 to kMaxFrames.
  static bool SecondsToFrames(double seconds, long& frames);

  // Adds the shared options to a command line.
  static void AddOptions(CLI::App& app, Options& options);
  // Parses a command line; an exit code when the program should stop at once (--help: 0, bad
  // options: kExitBadInput), after printing what CLI11 has to say.
  static std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

  // Checks every option, the build list and the script (parsed whole), creating nothing. False,
  // with the reason on stderr, on the first bad one.
  bool Check(const Options& options);
  // Checks (unless Check passed already), then sets everything up and asks for the first scene.
  // False (reason on stderr) on bad options; then no settings, log file or event log was written.
  bool Start(const Options& options);
  // Registers a script step kind handled above the engine (must come before Start).
  void RegisterScriptStep(const std::string& key, engine::InputScript::StepHandler handler,
                          engine::InputScript::StepCheck check = {});
  // After the first frame: whether the start scene is the one running (it fails on a broken file).
  bool startSceneLoaded() const;
  const std::string& startScene() const { return first_; }
  // The frames --seconds asked for (0 without it).
  long frames() const { return frames_; }
  // Writes the end line, commits settings and tears the scenes down.
  void Finish();

  engine::InputScript& script() { return script_; }

 private:
  engine::InputScript script_;
  engine::InputRecorder recorder_;
  std::string first_;
  std::string dataDir_;
  int width_ = 0, height_ = 0;
  long frames_ = 0;
  bool checked_ = false;
  std::uint64_t flushHook_ = 0;
  bool started_ = false;
};
