/*
 * Compiles a vertex and a fragment shader, links them into one GL program and sets its uniforms
 * through a cache of locations. Build must succeed before the program is of use, and Use must make
 * it current before any Set call, because GL writes uniforms to the current program. Building,
 * releasing and destroying all issue GL calls, so they need the owning context to be current.
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

#include "engine/render/Gl.h"
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminating zero. At least one byte is kept, so an empty log still
  // gives a valid empty string.
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

#ifdef __EMSCRIPTEN__
// WebGL 2 takes GLSL ES 3.00: the shaders are written in GLSL 3.30 core, which differs from it here
// only by the version line and ES's default precision.
std::string ForGles(const char* source) {
  std::string text(source);
  const std::string desktop = "#version 330 core";
  // rfind with position 0 tests only for a prefix; source that starts any other way passes through
  // unchanged.
  if (text.rfind(desktop, 0) == 0)
    text.replace(0, desktop.size(), "#version 300 es\nprecision highp float;\nprecision highp int;");
  return text;
}
#endif

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
#ifdef __EMSCRIPTEN__
  // This string must outlive the glShaderSource call below, because source points into it.
  const std::string gles = ForGles(source);
  source = gles.c_str();
#endif
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The log has to be read before the shader is deleted. The 0 returned is never a valid shader
    // name.
    error = InfoLog(s, false);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  locations_.clear();
}

// The new program is finished before the old one is touched, so a failed rebuild leaves the
// previous program and its cached locations in place.
bool ShaderProgram::Build(const std::string& name, const char* vs, const char* fs, std::string& error) {
  std::string log;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
  if (!v) {
    error = name + " vertex shader: " + log;
    return false;
  }
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    error = name + " fragment shader: " + log;
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; GL frees them once the program itself
  // goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = name + " link: " + InfoLog(p, true);
    glDeleteProgram(p);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  // Locations belong to one linked program, and the old numbers could address different uniforms
  // in the new one.
  locations_.clear();
  return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

int ShaderProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  // A name the program doesn't use gives -1, which is cached as well; GL silently ignores uniform
  // writes to -1.
  int loc = glGetUniformLocation(program_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

void ShaderProgram::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void ShaderProgram::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void ShaderProgram::Set(const char* u, const glm::vec2& v) {
  glUniform2fv(Location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* u, const glm::vec3& v) {
  glUniform3fv(Location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* u, const glm::vec4& v) {
  glUniform4fv(Location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* u, const glm::mat4& m) {
  // GL_FALSE because glm already stores matrices by column, as GL expects.
  glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::SetArray(const char* u, const glm::vec4* values, int count) {
  // The count test also keeps values[0] from being read when the array is empty.
  if (count > 0) glUniform4fv(Location(u), count, glm::value_ptr(values[0]));
}

}  // namespace engine
