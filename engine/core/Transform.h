/*
 * Declares the pose and hierarchy interface of a node in the scene tree. Only the local position,
 * rotation and scale are stored; world getters combine them with the ancestors' on each call, and
 * world setters convert back through the current parent. The Euler and direction helpers are thin
 * conversions over the same getters and setters, so a pose set through them also marks hasChanged.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

namespace engine {

enum class Space { World, Self };

// Local pose relative to the parent; world values are computed on demand from the parent chain.
// The children themselves are owned by the GameObject; Transform is the view onto the hierarchy.
class Transform final : public Component {
 public:
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  // Computed from the quaternion, so the angles read back can differ from those set while
  // describing the same rotation.
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 v);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 v);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void SetPosition(Vector3 world);
  void SetRotation(Quaternion world);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  // The current up is read before the rotation is replaced and serves as the roll reference.
  void SetForward(Vector3 dir) { SetRotation(Quaternion::LookRotation(dir, up())); }
  // Built from the world axis alone, so the previous heading is lost, whereas SetForward takes the
  // current up into account; SetRight works the same way.
  void SetUp(Vector3 dir) { SetRotation(Quaternion::FromToRotation(Vector3::up(), dir)); }
  void SetRight(Vector3 dir) { SetRotation(Quaternion::FromToRotation(Vector3::right(), dir)); }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Applies rotation only and so keeps the length; TransformVector applies the scales too.
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }
  Vector3 TransformVector(Vector3 local) const;
  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // Hierarchy.
  Transform* parent() const;
  Transform* root() const;
  // With worldPositionStays the local values are recomputed to hold the world pose; without it
  // they are kept, and the object shifts along with its new parent.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // Path of child names joined by "/", relative to this transform.
  Transform* Find(const std::string& path) const;
  // Returns -1 for an object with neither a parent nor a scene.
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* other) const;

  // Set whenever the local pose changes; whoever consumes it clears it.
  bool hasChanged = true;

 private:
  Vector3 localPosition_;
  Quaternion localRotation_;
  // Starts at one, since a zero scale would collapse all child points onto this position.
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
