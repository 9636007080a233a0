#pragma once
#include <string>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

// A linked vertex + fragment program with its uniform locations looked up once each.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False with the driver's log in `error` (prefixed by `name`) when compiling or linking fails.
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  void Use() const;
  // Deletes the program now, while its context is current.
  void Release();
  unsigned id() const { return program_; }

  void Set(const char* uniform, int v);
  void Set(const char* uniform, float v);
  void Set(const char* uniform, const glm::vec2& v);
  void Set(const char* uniform, const glm::vec3& v);
  void Set(const char* uniform, const glm::vec4& v);
  void Set(const char* uniform, const glm::mat4& m);
  // Arrays of vec3/vec4 (light lists).
  void SetArray(const char* uniform, const glm::vec4* values, int count);

 private:
  int Location(const char* uniform);
  unsigned program_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace engine
