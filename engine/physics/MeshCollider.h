#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A convex collider: the convex hull of `vertices` (local space). Concave meshes are not
// supported; a collider with fewer than four vertices stays out of the world. One that has no
// vertices when it awakes (added at run time, or read from a file without them) takes the hull of
// its object's mesh: the MeshRenderer's shape or mesh, else the SkinnedMeshRenderer's mesh.
class MeshCollider final : public Collider {
 public:
  const std::vector<Vector3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> value);
  bool convex() const { return true; }
  void SetConvex(bool value);

  void Awake() override;

  TETHERED_BASE(Collider);
  static void Reflect(FieldTable<MeshCollider>& t);

 protected:
  ShapeDesc DescribeShape() const override;

 private:
  std::vector<Vector3> vertices_;
};

}  // namespace engine
