/*
 * Keeps one mesh in GPU buffers and draws it whole or one index range at a time. Upload packs
 * positions, normals and uvs into a single float array, creates the vertex array and its two
 * buffers on first use, then fills them; Draw binds the vertex array and issues the indexed call.
 * The object owns its GL names, with 0 meaning none, so Draw does nothing until an Upload has
 * brought indices.
 */
#include "engine/render/GpuMesh.h"

#include <utility>

#include "engine/render/Gl.h"

namespace engine {

GpuMesh::~GpuMesh() { Release(); }

// The members start from their in-class zeros, so the Release inside the assignment finds nothing
// to delete.
GpuMesh::GpuMesh(GpuMesh&& o) noexcept { *this = std::move(o); }

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
  if (this != &o) {
    Release();
    // Zeroing the source leaves a single owner; otherwise both destructors would delete the same
    // GL names.
    vao_ = std::exchange(o.vao_, 0);
    vbo_ = std::exchange(o.vbo_, 0);
    ebo_ = std::exchange(o.ebo_, 0);
    vertexCapacity_ = std::exchange(o.vertexCapacity_, 0);
    indexCapacity_ = std::exchange(o.indexCapacity_, 0);
    indexCount_ = std::exchange(o.indexCount_, 0);
    ranges_ = std::move(o.ranges_);
    interleaved_ = std::move(o.interleaved_);
  }
  return *this;
}

void GpuMesh::Release() {
  if (ebo_) glDeleteBuffers(1, &ebo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = vbo_ = ebo_ = 0;
  vertexCapacity_ = indexCapacity_ = 0;
  indexCount_ = 0;
}

void GpuMesh::Upload(const MeshData& d, bool dynamic) {
  const std::size_t n = d.positions.size();
  std::vector<float>& interleaved = interleaved_;
  interleaved.clear();
  interleaved.reserve(n * 8);
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 p = d.positions[i];
    // Normals and uvs may be shorter than the positions: the gap is filled with up and (0, 0), so
    // each vertex still takes exactly 8 floats.
    const Vector3 nn = i < d.normals.size() ? d.normals[i] : Vector3::up();
    const Vector2 uv = i < d.uvs.size() ? d.uvs[i] : Vector2{};
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
  }
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    // One vertex is 32 bytes: position at 0, normal at 12, uv at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  } else {
    // The index buffer binding is stored in the vertex array, so only the array buffer has to be
    // bound again.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  }
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  const auto vbytes = static_cast<GLsizeiptr>(interleaved.size() * sizeof(float));
  const auto ibytes = static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t));
  // Reuse the buffer storage when it is big enough: dynamic meshes are rewritten every frame.
  if (interleaved.size() > vertexCapacity_ || !dynamic) {
    glBufferData(GL_ARRAY_BUFFER, vbytes, interleaved.data(), usage);
    // Capacities count floats and indices, not bytes: 4 vertices make 32 floats, or 128 bytes. A
    // smaller dynamic upload leaves the value alone because the storage has not shrunk.
    vertexCapacity_ = interleaved.size();
  } else if (vbytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, interleaved.data());
  }
  if (d.indices.size() > indexCapacity_ || !dynamic) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, d.indices.data(), usage);
    indexCapacity_ = d.indices.size();
  } else if (ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, d.indices.data());
  }
  glBindVertexArray(0);
  indexCount_ = static_cast<std::uint32_t>(d.indices.size());
  ranges_ = d.subMeshes;
  // Without sub-meshes the whole index list becomes range 0, so Draw(0) and Draw(-1) give the same
  // result.
  if (ranges_.empty()) ranges_.push_back({0, indexCount_});
  // Static meshes are uploaded once; their copy is not worth keeping.
  if (!dynamic) std::vector<float>().swap(interleaved_);
}

void GpuMesh::Draw(int subMesh) const {
  if (!vao_ || indexCount_ == 0) return;
  std::uint32_t start = 0, count = indexCount_;
  if (subMesh >= 0) {
    if (subMesh >= static_cast<int>(ranges_.size())) return;
    start = ranges_[static_cast<std::size_t>(subMesh)].start;
    count = ranges_[static_cast<std::size_t>(subMesh)].count;
  }
  if (count == 0) return;
  glBindVertexArray(vao_);
  // The offset is in bytes: a range starting at index 6 begins at byte 24.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<std::uintptr_t>(start) * sizeof(std::uint32_t)));
  glBindVertexArray(0);
}

}  // namespace engine
