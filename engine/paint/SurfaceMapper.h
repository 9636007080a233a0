#pragma once
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct MeshData;

// Where a world point meets a mesh: the nearest point of its triangles, and that point's uv.
struct SurfaceHit {
  Vector3 point;
  Vector2 uv;
  float distance = 0;
  int triangle = -1;
};

// A 2x2 matrix taking texel offsets to offsets in the plane of one triangle, in world units.
struct TexelFrame {
  float m00 = 0, m01 = 0, m10 = 0, m11 = 0;

  Vector2 operator*(Vector2 t) const { return {m00 * t.x + m01 * t.y, m10 * t.x + m11 * t.y}; }
  // How many texels a world length `r` covers along x and y at most.
  Vector2 TexelReach(float r) const;
};

// A mesh's triangles with their uvs, kept in world space for one object pose. Contacts are mapped
// through the triangles: the nearest triangle point to the contact, its barycentric uv.
class SurfaceMapper {
 public:
  // Takes the triangles that have uvs; a mesh without uvs maps nothing.
  void SetMesh(const MeshData& mesh);
  // Moves the triangles to `localToWorld` (nothing to do when the pose is the one they have).
  void SetPose(const Matrix4x4& localToWorld);

  int triangleCount() const { return static_cast<int>(uvs_.size() / 3); }
  // False when there are no triangles.
  bool Locate(Vector3 worldPoint, SurfaceHit& hit) const;
  // False for a triangle whose uvs (at `width` x `height` texels) or corners are degenerate.
  bool Frame(int triangle, int width, int height, TexelFrame& frame) const;

 private:
  std::vector<Vector3> local_, world_;
  std::vector<Vector2> uvs_;
  Matrix4x4 pose_;
  bool posed_ = false;
};

}  // namespace engine
