#pragma once
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "Tethered";
  int width = 540;  // window size in screen units; the drawable may be larger on high-DPI screens
  int height = 960;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // tests and screenshots do not need to show anything
};

// The SDL window and its OpenGL 3.3 core context. With SDL_VIDEODRIVER=offscreen SDL renders
// through EGL without any display server, which is how tests and screenshots run.
class GameWindow {
 public:
  GameWindow() = default;
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // False with `error` set when SDL, the window or the context cannot be had.
  bool Open(const WindowOptions& options, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Size in GL pixels and in window units (mouse and touch events arrive in the latter).
  void GetDrawableSize(int& w, int& h) const;
  void GetWindowSize(int& w, int& h) const;
  void Swap();
  void SetFullscreen(bool on);

  SDL_Window* sdlWindow() const { return window_; }
  // GL_VERSION and GL_RENDERER of the context, for the start-up log.
  std::string glDescription() const;
  const char* videoDriver() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
};

}  // namespace engine
