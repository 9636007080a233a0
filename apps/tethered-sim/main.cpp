// The game without a window: plays a scene from an input script and writes an event log.
#include <cmath>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "apps/common/AppHost.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"

int main(int argc, char** argv) {
  CLI::App app{"tethered-sim: plays Tethered headless from an input script"};
  AppHost::Options options;
  options.dataDir = ":memory:";
  double seconds = 60.0;
  AppHost::AddOptions(app, options);
  app.add_option("--seconds", seconds, "Game seconds to play")
      ->default_str("60")
      ->check(CLI::NonNegativeNumber);
  CLI11_PARSE(app, argc, argv);

  AppHost host;
  if (!host.Start(options)) return 2;
  // Frames are exactly 1/60 s so that a replay is the same run bit for bit.
  const long frames = std::lround(seconds * 60.0);
  for (long f = 0; f < frames && !engine::Application::quitRequested; ++f)
    engine::PlayerLoop::RunFrame(1.0f / 60.0f);
  host.Finish();
  return 0;
}
