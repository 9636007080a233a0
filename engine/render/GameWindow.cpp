#include "engine/render/GameWindow.h"

#include <SDL2/SDL.h>
#include "engine/render/Gl.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

// Mesa's drivers (and, in a real X11 window, D-Bus under SDL) keep a little of their one-time set-up
// that nothing frees. Drivers are unloaded when the context goes, and the leak checker cannot name an
// unloaded library, so sanitizer builds keep every library loaded at context creation mapped until
// exit and name those libraries here.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgallium\nleak:_dri.so\nleak:libLLVM\nleak:libdbus-1\n";
}

namespace {
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace
#endif

namespace engine {

GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(const WindowOptions& o, std::string& error) {
  Close();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL video: ") + SDL_GetError();
      return false;
    }
    ownsVideo_ = true;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                             o.height, flags);
  if (!window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    Close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
#ifndef __EMSCRIPTEN__  // the browser gave WebGL 2 or no context at all
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 core is needed, the driver offers " + glDescription();
    Close();
    return false;
  }
#endif
#if defined(__SANITIZE_ADDRESS__)
  PinLoadedLibraries();
#endif
  // Adaptive vsync first (no stutter on a missed frame), then plain vsync; pacing covers the rest.
  if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

void GameWindow::Close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
}

void GameWindow::GetDrawableSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void GameWindow::GetWindowSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

void GameWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void GameWindow::SetFullscreen(bool on) {
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string GameWindow::glDescription() const {
  if (!context_) return "no context";
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

const char* GameWindow::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "none";
}

}  // namespace engine
