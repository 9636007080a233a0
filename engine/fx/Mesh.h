#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// A named set of vertex offsets a SkinnedMeshRenderer blends in by weight (0..100).
struct BlendShape {
  std::string name;
  std::vector<Vector3> deltaVertices;  // one per mesh vertex
};

// Triangle mesh data for the renderer. Mesh files are "<path>.mesh.json" under Resources:
//   {"vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...],
//    "subMeshes": [[i0, i1, i2, ...], ...]   (or "triangles": [...] for a single one),
//    "blendShapes": [{"name": "Smile", "deltaVertices": [[x, y, z], ...]}]}
// Normals and uv are optional; when present they have one entry per vertex. Every index is a
// whole number below the vertex count, and each list holds whole triangles.
class Mesh final : public Asset {
 public:
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::vector<int>> subMeshes;  // triangle lists, one per material slot
  std::vector<BlendShape> blendShapes;

  int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
  int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
  // -1 when the mesh has no blend shape of that name.
  int GetBlendShapeIndex(const std::string& shapeName) const;
  Bounds bounds() const;

  static std::shared_ptr<Mesh> LoadFile(const std::string& file);
};

}  // namespace engine
