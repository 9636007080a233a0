#pragma once
#include <cstdint>
#include <vector>

#include "engine/fx/MeshRenderer.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Triangles ready for the GPU: one position, normal and uv per vertex.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<std::uint32_t> indices;
  // Index ranges of the sub-meshes (material slots): [start, start + count).
  struct Range {
    std::uint32_t start = 0, count = 0;
  };
  std::vector<Range> subMeshes;
};

// Geometry of the built-in shapes and of the shapes built at run time (rope tube).
class PrimitiveMeshes {
 public:
  // The sizes MeshRenderer documents: cube 1, sphere diameter 1, capsule and cylinder 2 high and
  // 1 wide (along Y), plane 10 x 10 facing +Y, quad 1 x 1 facing -Z. Normals point outwards.
  static MeshData Build(PrimitiveType type);

  // A mesh asset with its blend shapes mixed in by `weights` (0..100 each). Missing normals, and
  // normals of a mesh bent by blend shapes, are computed from the triangles.
  static MeshData FromMesh(const Mesh& mesh, const std::vector<float>& weights = {});

  // A closed tube of `radius` through `points` (at least 2), capped at both ends.
  static MeshData Tube(const std::vector<Vector3>& points, float radius, int sides = 10);
  // The same into `out`, reusing its storage: the rope is rebuilt every frame.
  static void Tube(const std::vector<Vector3>& points, float radius, int sides, MeshData& out);
  // A tube whose radius at points[i] is radii[i] (one per point, else an empty mesh).
  static void Tube(const std::vector<Vector3>& points, const std::vector<float>& radii, int sides,
                   MeshData& out);

  // A centripetal Catmull-Rom curve through every one of `points`, `subdivisions` pieces per span,
  // into `out` (storage reused). Centripetal spacing keeps bunched particles from looping or
  // overshooting; consecutive duplicates are dropped.
  static void SmoothCurve(const std::vector<Vector3>& points, int subdivisions, std::vector<Vector3>& out);

  // Smooth vertex normals: area-weighted face normals summed per vertex.
  static void ComputeNormals(MeshData& data);

 private:
  static void BuildTube(const std::vector<Vector3>& points, const std::vector<float>* radii, float radius,
                        int sides, MeshData& out);
};

}  // namespace engine
