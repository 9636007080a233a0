// The game without a window: plays a scene from an input script and writes an event log.
#include <csignal>
#include <cstdio>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "apps/common/AppHost.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

// SIGINT and SIGTERM stop the run between frames, so the log gets its end line. A frame that
// never ends (a hang) cannot see that: then the alarm, or a second signal, ends the process at
// once, and the log keeps every frame finished before (it is flushed once a frame).
extern "C" void OnStop(int signal) {
  if (stopSignal) _exit(128 + stopSignal);
  stopSignal = signal;
  alarm(5);
}

extern "C" void OnAlarm(int) { _exit(128 + (stopSignal ? stopSignal : SIGALRM)); }

void CatchStopSignals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  action.sa_handler = OnAlarm;
  sigaction(SIGALRM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tethered-sim: plays Tethered headless from an input script"};
  AppHost::Options options;
  options.dataDir = ":memory:";
  double seconds = 60.0;
  AppHost::AddOptions(app, options);
  app.get_option("--data-dir")->default_str(":memory:");
  app.add_option("--seconds", seconds, "Game seconds to play, from 1/60 to 86400")->default_str("60");
  if (auto code = AppHost::ParseCommandLine(app, argc, argv)) return *code;
  options.seconds = seconds;

  AppHost host;
  if (!host.Start(options)) return AppHost::kExitBadInput;
  CatchStopSignals();
  // Frames are exactly 1/60 s so that a replay is the same run bit for bit.
  int status = 0;
  for (long f = 0; f < host.frames() && !engine::Application::quitRequested && !stopSignal; ++f) {
    engine::PlayerLoop::RunFrame(1.0f / 60.0f);
    if (f == 0 && !host.startSceneLoaded()) {
      std::fprintf(stderr, "tethered-sim: the start scene '%s' failed to load\n", host.startScene().c_str());
      status = AppHost::kExitFailed;
      break;
    }
  }
  if (stopSignal) {
    status = 128 + stopSignal;
    std::fprintf(stderr, "tethered-sim: stopped by signal %d\n", static_cast<int>(stopSignal));
  }
  host.Finish();
  alarm(0);
  return status;
}
