#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/PrimitiveMeshes.h"

namespace engine {

// A MeshData uploaded to a vertex array (position, normal, uv interleaved) with its index ranges.
// Needs a current GL context for every call, the destructor included.
class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;

  // Replaces the contents; `dynamic` hints that it will be rewritten often (blend shapes, rope).
  void Upload(const MeshData& data, bool dynamic = false);
  // Draws sub-mesh `index` (all of it when -1).
  void Draw(int subMesh = -1) const;
  int subMeshCount() const { return static_cast<int>(ranges_.size()); }
  bool empty() const { return indexCount_ == 0; }

 private:
  void Release();
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;
  std::uint32_t indexCount_ = 0;
  std::vector<MeshData::Range> ranges_;
  std::vector<float> interleaved_;  // kept between uploads so per-frame meshes do not allocate
};

}  // namespace engine
