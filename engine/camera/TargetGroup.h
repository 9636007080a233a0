#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Bounds.h"

namespace engine {

// A set of transforms a virtual camera can follow or aim at as one. The group's position is the
// weighted centre of its members; its radius is that of the sphere around the centre holding every
// member's own sphere. Members that are gone, inactive or weigh nothing are left out.
class TargetGroup final : public Behaviour {
 public:
  struct Target {
    Ref<Transform> target;
    float weight = 1.0f;
    float radius = 0.0f;

    static void Reflect(FieldTable<Target>& t);
  };

  std::vector<Target> targets;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<TargetGroup>& t);

  void AddMember(Transform* t, float weight = 1.0f, float radius = 0.0f);
  void RemoveMember(Transform* t);
  int FindMember(const Transform* t) const;  // -1 when absent

  bool isEmpty() const;
  // The group's own transform position when empty.
  Vector3 position() const;
  float radius() const;
  Bounds boundingBox() const;

  // Moves the group's transform onto the centre, so that whatever follows the transform follows the
  // group. The camera brain calls it every frame before placing the virtual cameras.
  void DoUpdate();

  static const std::vector<TargetGroup*>& allGroups();
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class Fn>
  void ForEachMember(Fn&& fn) const;
};

}  // namespace engine
