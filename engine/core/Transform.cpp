/*
 * Derives world poses from local ones by recursing up the parent chain, and turns world-space
 * writes back into local values. No world value is cached, so a read walks to the root and
 * reflects an ancestor's change at once. Pose writes end in the three local setters, which mark
 * hasChanged on this transform but not on its children. Parent links and child lists live in
 * GameObject and the order of roots in Scene, so the hierarchy methods query those or ask them to
 * change.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// Yields 0 where the divisor is 0, so (2, 3, 4) by (1, 0, 2) gives (2, 0, 2) instead of an
// infinity that would spread into later poses.
Vector3 SafeDivide(Vector3 a, Vector3 b) {
  auto d = [](float x, float y) { return y == 0 ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::SetLocalPosition(Vector3 v) {
  localPosition_ = v;
  hasChanged = true;
}
void Transform::SetLocalRotation(Quaternion q) {
  // Rotate keeps multiplying onto the stored value; without this step rounding errors would build
  // up and the quaternion would drift from unit length.
  localRotation_ = q.normalized();
  hasChanged = true;
}
void Transform::SetLocalScale(Vector3 v) {
  localScale_ = v;
  hasChanged = true;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parentObject();
  return p ? p->transform() : nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return const_cast<Transform*>(t);
}

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

// Multiplies per axis and ignores the rotations between levels, so below a rotated, unevenly
// scaled parent it only approximates the true world scale.
Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then translates, and passes the result on as a point in the parent's space.
// With position (1, 0, 0), scale 2 and no rotation, (3, 0, 0) becomes (7, 0, 0) before the
// parent's turn.
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  Transform* par = parent();
  return par ? par->TransformPoint(p) : p;
}

// The parent's inverse has to come first; then translation, rotation and scale are undone in the
// reverse of TransformPoint's order. An axis with zero scale comes back as 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Transform* par = parent();
  Vector3 inParent = par ? par->InverseTransformPoint(world) : world;
  return SafeDivide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(Vector3 local) const {
  Vector3 v = localRotation_ * Vector3::Scale(localScale_, local);
  Transform* par = parent();
  return par ? par->TransformVector(v) : v;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  Transform* par = parent();
  return par ? par->localToWorldMatrix() * local : local;
}

void Transform::SetPosition(Vector3 world) {
  Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quaternion world) {
  Transform* p = parent();
  SetLocalRotation(p ? p->rotation().inverse() * world : world);
}

void Transform::SetPositionAndRotation(Vector3 pos, Quaternion rot) {
  SetPosition(pos);
  SetRotation(rot);
}

void Transform::Translate(Vector3 delta, Space space) {
  // A Self delta is rotated but not scaled, so its length is in world units.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Self multiplies on the right, which turns about the transform's own axes; World multiplies on
// the left, which turns about the world's.
void Transform::Rotate(Vector3 euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // Points closer than 1e-6 units give no usable direction, so the rotation stays as it was.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  // Read before the parent changes, because afterwards these getters would go through the new
  // parent.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  gameObject()->SetParentObject(newParent ? newParent->gameObject() : nullptr);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Transform* p = parent();
    // A world scale of 2 under a parent scale of 4 becomes a local 0.5.
    SetLocalScale(p ? SafeDivide(scale, p->lossyScale()) : scale);
  }
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
  auto& kids = gameObject()->children();
  if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
  return kids[index]->transform();
}

// Goes down one name at a time and takes the first match on each level, without backtracking to a
// later child of the same name. A missing name ends the walk with null.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  std::size_t start = 0;
  // After a trailing slash start equals the size, and one last empty name is still looked up.
  while (cur && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Transform* next = nullptr;
    for (auto& child : cur->gameObject()->children())
      if (child->name() == part) {
        next = child->transform();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  GameObject* go = gameObject();
  if (GameObject* p = go->parentObject()) {
    auto& kids = p->children();
    for (std::size_t i = 0; i < kids.size(); ++i)
      if (kids[i].get() == go) return static_cast<int>(i);
    return -1;
  }
  return go->scene() ? go->scene()->RootIndex(go) : -1;
}

// Children are reordered by setting the same parent again with an index, roots through the scene;
// with neither, nothing happens.
void Transform::SetSiblingIndex(int index) {
  GameObject* go = gameObject();
  if (GameObject* p = go->parentObject()) {
    go->SetParentObject(p, index);
  } else if (Scene* s = go->scene()) {
    s->MoveRoot(go, index);
  }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Starts at this transform, so it counts as a child of itself; null gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

}  // namespace engine
