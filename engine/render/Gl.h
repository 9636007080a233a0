#pragma once
// OpenGL for the renderer: 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the
// browser build, where emscripten provides the functions itself.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
