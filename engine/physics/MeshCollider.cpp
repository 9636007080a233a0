/*
 * Supplies a convex hull shape built from a vertex list. The list is set directly or filled on
 * waking from the object's mesh, and each change goes through SetVertices so that the world
 * rebuilds the shape.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void MeshCollider::SetVertices(std::vector<Vector3> value) {
  vertices_ = std::move(value);
  ShapeChanged();
}

void MeshCollider::Awake() {
  // Vertices that were already set win over the mesh.
  if (!vertices_.empty()) return;
  std::vector<Vector3> points;
  if (auto* mr = GetComponent<MeshRenderer>(); mr && !mr->mesh.empty())
    points = mr->mesh.HullPoints();
  else if (auto* sk = GetComponent<SkinnedMeshRenderer>(); sk && sk->sharedMesh)
    points = MeshSource{std::nullopt, sk->sharedMesh}.HullPoints();
  if (!points.empty()) SetVertices(std::move(points));
}

// Nothing is stored: false only logs a warning, and convex() stays true.
void MeshCollider::SetConvex(bool value) {
  if (!value)
    Debug::LogWarning("MeshCollider on '" + (gameObject() ? gameObject()->path() : name()) +
                      "': only convex mesh colliders are supported; using the convex hull");
}

Collider::ShapeDesc MeshCollider::DescribeShape() const {
  ShapeDesc d;
  // Fewer than four points cannot enclose a volume, so the description keeps Kind::None.
  if (vertices_.size() < 4) return d;
  d.kind = ShapeDesc::Kind::ConvexHull;
  d.points = vertices_;
  return d;
}

void MeshCollider::Reflect(FieldTable<MeshCollider>& t) {
  t.Property("vertices", &MeshCollider::vertices, &MeshCollider::SetVertices);
  t.Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
}

TETHERED_COMPONENT(MeshCollider)

}  // namespace engine
