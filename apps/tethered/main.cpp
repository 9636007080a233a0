// The game in a window: SDL2 events in, OpenGL frames out. Also renders pictures without any
// display: SDL_VIDEODRIVER=offscreen tethered --screenshot shot.png --frames 60
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <SDL2/SDL.h>
#include <CLI/CLI.hpp>

#include "apps/common/AppHost.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/GameWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlInputBridge.h"
#include "sdk/haptics/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

using namespace engine;

namespace {

bool HaveDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // the user chose; let SDL say if it cannot
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// What the frames need. The browser build runs frames from the page's own loop after main has
// returned, so there it lives on the heap for the page's life.
struct Session {
  AppHost host;
  GameWindow window;
  SceneRenderer renderer;
  SdlInputBridge input;
  AppHost::Options options;
  std::string screenshot;
  std::optional<double> seconds;
  int frames = -1;
  bool shooting = false;
  int status = 0;
  int frame = 0;
  PlayerLoop::HookId renderHook = 0;
  double ticks = 0;
  Uint64 last = 0;

  void SyncWindow() {
    int w = 0, h = 0;
    window.GetWindowSize(w, h);
    input.SetWindowSize(w, h);
  }

  // One frame; false once the run is over (status says how it went).
  bool Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) Application::Quit();
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
        SyncWindow();
      if (!shooting) input.Handle(e);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // Pictures are of the game at a steady 60 frames a second, whatever the machine's speed.
    const float real = shooting ? 1.0f / 60.0f : static_cast<float>(static_cast<double>(now - last) / ticks);
    last = now;
    input.Tick(real);
    PlayerLoop::RunFrame(real);
    if (frame == 0 && !host.startSceneLoaded()) {
      // An empty window would pass for a game that is loading.
      std::fprintf(stderr, "tethered: the start scene '%s' failed to load\n", host.startScene().c_str());
      status = AppHost::kExitFailed;
      return false;
    }

    const bool timeUp = seconds && Time::time + 1e-6 >= *seconds;
    if ((frames > 0 && frame + 1 >= frames) || (timeUp && !shooting)) {
      Scene* active = SceneManager::GetActiveScene();
      if (shooting && !options.scene.empty() && (!active || active->name() != options.scene)) {
        // A picture of whatever was there before would pass for the scene asked for.
        std::fprintf(stderr, "tethered: scene '%s' did not load; no screenshot written\n",
                     options.scene.c_str());
        status = 1;
      } else if (shooting) {
        const Viewport& vp = renderer.viewport();
        PixelImage image = Screenshot::Capture(vp.x, vp.y, vp.width, vp.height);
        std::string error;
        if (Screenshot::SavePng(image, screenshot, error)) {
          std::printf("tethered: saved %s (%dx%d, %d frames)\n", screenshot.c_str(), image.width,
                      image.height, frames);
        } else {
          std::fprintf(stderr, "tethered: %s\n", error.c_str());
          status = 1;
        }
      }
      return false;
    }
    window.Swap();
    ++frame;
#ifndef __EMSCRIPTEN__  // the browser paces the page's frames itself
    if (!shooting && Application::targetFrameRate > 0) {
      // Vsync usually paces us; this covers drivers without it and higher refresh rates.
      const double target = 1.0 / Application::targetFrameRate;
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
      if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
    }
#endif
    return !Application::quitRequested;
  }

  int End() {
    PlayerLoop::RemoveHook(renderHook);
    host.Finish();
    renderer.Shutdown();
    window.Close();
    SDL_Quit();
    return status;
  }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  Session& session = *new Session;
#else
  Session session;
#endif
  AppHost::Options& options = session.options;
  std::string& screenshot = session.screenshot;
  std::optional<double>& seconds = session.seconds;
  int& frames = session.frames;
  CLI::App app{"tethered: the game in a window"};
  std::string windowSize = "540x960";
  bool fullscreen = false;
  AppHost::AddOptions(app, options);
  app.get_option("--data-dir")->default_str("$XDG_DATA_HOME/tethered or ~/.local/share/tethered");
  app.add_option("--screenshot", screenshot,
                 "Render --frames frames, save the last one as this PNG and exit");
  app.add_option("--seconds", seconds, "Game seconds to play, then exit (from 1/60 to 86400)");
  app.add_option("--frames", frames,
                 "Frames to run (with --screenshot: 60, or those of --seconds, unless given)")
      ->check(CLI::PositiveNumber);
  app.add_option("--window", windowSize, "Window size WxH in screen units")->default_str("540x960");
  app.add_flag("--fullscreen", fullscreen, "Fill the screen");
  bool dev = false;
  app.add_flag("--dev", dev,
               "Turn on the testing keys (K next level, Backspace previous, R replay, C wipe progress, "
               "D debug panel, G two-hand guide)");
  if (auto code = AppHost::ParseCommandLine(app, argc, argv)) return *code;

  const bool shooting = session.shooting = !screenshot.empty();
  options.seconds = seconds;
  // A stray C would wipe a player's progress: on the desktop the testing keys are for developers.
  options.testShortcuts = dev;
  int windowW = 0, windowH = 0;
  if (!AppHost::ParseSize(windowSize, windowW, windowH)) {
    std::fprintf(stderr,
                 "--window: expected WxH, two whole numbers from 1 to 16384, e.g. 540x960, got '%s'\n",
                 windowSize.c_str());
    return AppHost::kExitBadInput;
  }
  // Pictures keep nothing; a player's settings go to the user's data folder (AppHost's default).
  if (options.dataDir.empty() && shooting) options.dataDir = ":memory:";
  // Bad options are refused before a window opens.
  AppHost& host = session.host;
  if (!host.Check(options)) return AppHost::kExitBadInput;
  // Pictures step exactly 1/60 s, so --seconds is a number of frames there.
  if (shooting && frames < 0) frames = seconds ? static_cast<int>(host.frames()) : 60;
  if (!HaveDisplay()) {
    if (!shooting) {
      std::fprintf(stderr,
                   "tethered: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Render a picture without one instead:\n"
                   "  SDL_VIDEODRIVER=offscreen %s --screenshot shot.png --frames 60\n",
                   argv[0]);
      return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a picture needs no display
  }
  // Pictures need no sound, and a server has no sound device.
  if (shooting) setenv("SDL_AUDIODRIVER", "dummy", 0);

  GameWindow& window = session.window;
  WindowOptions wo;
  wo.width = windowW;
  wo.height = windowH;
  wo.fullscreen = fullscreen;
  wo.hidden = shooting;
  std::string error;
  if (!window.Open(wo, error)) {
    std::fprintf(stderr, "tethered: %s\n", error.c_str());
    if (!shooting)
      std::fprintf(stderr, "Without a usable display: SDL_VIDEODRIVER=offscreen %s --screenshot shot.png\n",
                   argv[0]);
    return 1;
  }
  SceneRenderer& renderer = session.renderer;
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "tethered: renderer: %s\n", error.c_str());
    return 1;
  }
  std::printf("tethered: %s (SDL video driver %s)\n", window.glDescription().c_str(), window.videoDriver());

  // A player hears and feels the game; pictures stay silent and replayable.
  if (!shooting) {
    Audio::UseSdlBackend();
    sdk::Haptics::UseSdlDevice();
  }
  if (!host.Start(options)) return AppHost::kExitBadInput;

  session.SyncWindow();
  Session* run = &session;
  session.renderHook = PlayerLoop::AddHook(FrameStage::Render, 0, [run] {
    int dw = 0, dh = 0;
    run->window.GetDrawableSize(dw, dh);
    run->renderer.Render(dw, dh);
  });

  session.ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  session.last = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
  // A frame that committed settings hands them to the page, which saves them to IndexedDB at once,
  // so progress is kept even if the tab is closed a moment later. Seen before the store's commit
  // (order 0) and acted on after it.
  static bool settingsQueued = false;
  PlayerLoop::AddHook(FrameStage::Commit, -1, [] { settingsQueued = PlayerPrefs::pendingChanges() > 0; });
  PlayerLoop::AddHook(FrameStage::Commit, 1, [] {
    if (!settingsQueued) return;
    settingsQueued = false;
    EM_ASM({ if (Module.saveSettings) Module.saveSettings(); });
  });
  // The page calls each frame from requestAnimationFrame; the session stays for the page's life.
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* s = static_cast<Session*>(arg);
        if (!s->Frame()) {
          emscripten_cancel_main_loop();
          s->End();
        }
      },
      run, 0, 0);
  return 0;
#else
  while (session.Frame()) {
  }
  return session.End();
#endif
}
