/*
 * Collects textured, coloured quads on the CPU and draws each run that shares a texture with one
 * call. Init builds the shader and buffers, Begin selects the shader and sets the matrix, Add
 * queues quads, and Flush sends them. The caller must finish with Flush, or the last run stays
 * queued. Flush does not select the shader, so Begin's program has to be current still.
 */
#include "engine/render/QuadBatch.h"

#include <cstdint>

#include "engine/render/Gl.h"

namespace engine {
namespace {

// The locations 0 to 3 must match the attribute pointers set in Init.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aFlat;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vFlat;
void main() {
  vUv = aUv;
  vColor = aColor;
  vFlat = aFlat;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vFlat;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  vec4 c = mix(t * vColor, vec4(vColor.rgb, t.a * vColor.a), vFlat);
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

// Position 3, uv 2, colour 4, flat 1. Add writes this order and Init's byte offsets 0, 12, 20 and
// 36 depend on it.
constexpr int kFloatsPerVertex = 10;

}  // namespace

QuadBatch::~QuadBatch() { Release(); }

void QuadBatch::Release() {
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ebo_ = 0;
  indexCapacity_ = 0;
  vertices_.clear();
  texture_ = 0;
  shader_.Release();
}

bool QuadBatch::Init(std::string& error) {
  if (!shader_.Build("quad", kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void QuadBatch::Begin(const glm::mat4& viewProjection) {
  // Quads still queued belong to the earlier matrix, so they are drawn before it is replaced.
  Flush();
  shader_.Use();
  shader_.Set("uViewProj", viewProjection);
  shader_.Set("uTex", 0);
}

void QuadBatch::Add(unsigned texture, const QuadVertex (&c)[4]) {
  // Submission order is kept and not sorted by texture: A, A, B, A takes three draws.
  if (texture != texture_) {
    Flush();
    texture_ = texture;
  }
  for (const QuadVertex& v : c)
    vertices_.insert(vertices_.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y, v.color.r,
                                       v.color.g, v.color.b, v.color.a, v.flat});
}

void QuadBatch::Flush() {
  if (vertices_.empty()) return;
  const std::size_t quads = vertices_.size() / (4 * kFloatsPerVertex);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
               GL_STREAM_DRAW);
  // The index pattern is the same for any quads, so it is rebuilt only when too short, and then
  // for twice the need: 100 quads reserve 1200 indices, enough for 200. The vertex array must be
  // bound here, as it holds the index buffer binding.
  if (quads * 6 > indexCapacity_) {
    std::vector<std::uint32_t> idx;
    const std::size_t want = quads * 2;
    for (std::size_t q = 0; q < want; ++q) {
      auto b = static_cast<std::uint32_t>(q * 4);
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
    indexCapacity_ = idx.size();
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++drawCalls_;
  vertices_.clear();
}

}  // namespace engine
