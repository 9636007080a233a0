#pragma once
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

struct QuadVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
  // 1 draws the texture's shape only: `color` with the texture's alpha (UI silhouettes).
  float flat = 0;
};

// Textured, coloured quads in any space (UI pixels, camera canvases, particles), alpha blended,
// gathered and drawn in as few calls as their textures allow, in the order they were added.
class QuadBatch {
 public:
  QuadBatch() = default;
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  bool Init(std::string& error);
  // Deletes the GL objects now, while their context is current.
  void Release();
  void Begin(const glm::mat4& viewProjection);
  // Corners in order around the quad (bottom-left, top-left, top-right, bottom-right).
  void Add(unsigned texture, const QuadVertex (&corners)[4]);
  void Flush();
  void End() { Flush(); }
  int drawCalls() const { return drawCalls_; }
  void ResetStats() { drawCalls_ = 0; }

 private:
  ShaderProgram shader_;
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  unsigned texture_ = 0;
  std::vector<float> vertices_;
  std::size_t indexCapacity_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine
