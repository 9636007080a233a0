/*
 * Treats a list of weighted transforms as one target with a centre, a radius and a box.
 * ForEachMember decides which members count, and isEmpty, position, radius and boundingBox all go
 * through it, so they agree. DoUpdate moves the group's transform to the weighted centre; when no
 * member counts the group stays put, and position and boundingBox fall back to where it is.
 */
#include "engine/camera/TargetGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {
namespace {

std::vector<TargetGroup*>& Enabled() {
  static auto* list = new std::vector<TargetGroup*>();
  return *list;
}

}  // namespace

template <class Fn>
void TargetGroup::ForEachMember(Fn&& fn) const {
  for (const Target& m : targets) {
    Transform* t = m.target.get();
    // Skipped members stay in the list and count again once they have a positive weight and an
    // active target.
    if (!t || m.weight <= 0.0f || !t->gameObject()->activeInHierarchy()) continue;
    fn(t->position(), m.weight, std::max(m.radius, 0.0f));
  }
}

void TargetGroup::AddMember(Transform* t, float weight, float radius) {
  if (!t) return;
  // Adding a transform that is already listed updates its entry instead of adding a second one.
  if (int i = FindMember(t); i >= 0) {
    targets[i].weight = weight;
    targets[i].radius = radius;
    return;
  }
  targets.push_back({t, weight, radius});
}

void TargetGroup::RemoveMember(Transform* t) {
  // A null argument removes the entries that no longer have a target.
  std::erase_if(targets, [t](const Target& m) { return m.target.get() == t; });
}

int TargetGroup::FindMember(const Transform* t) const {
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (t && targets[i].target.get() == t) return static_cast<int>(i);
  return -1;
}

bool TargetGroup::isEmpty() const {
  bool any = false;
  ForEachMember([&](Vector3, float, float) { any = true; });
  return !any;
}

Vector3 TargetGroup::position() const {
  Vector3 sum;
  float weights = 0;
  ForEachMember([&](Vector3 p, float w, float) {
    sum += p * w;
    weights += w;
  });
  // Weights 1 and 3 at x = 0 and x = 8 give 24 / 4 = 6.
  return weights > 0 ? sum / weights : transform()->position();
}

float TargetGroup::radius() const {
  Vector3 c = position();
  float r = 0;
  // Weight matters here only through the centre: for those two members with radii of 1, the result
  // is max(6 + 1, 2 + 1) = 7.
  ForEachMember([&](Vector3 p, float, float own) { r = std::max(r, Vector3::Distance(p, c) + own); });
  return r;
}

Bounds TargetGroup::boundingBox() const {
  bool first = true;
  Bounds b;
  ForEachMember([&](Vector3 p, float, float own) {
    Vector3 e{own, own, own};
    // The first member replaces the default box, which would otherwise become part of the result.
    if (first) {
      b = Bounds(p, e * 2.0f);
      first = false;
    } else {
      b.Encapsulate(p - e);
      b.Encapsulate(p + e);
    }
  });
  if (first) b = Bounds(transform()->position(), Vector3::zero());
  return b;
}

void TargetGroup::DoUpdate() {
  if (!isEmpty()) transform()->SetPosition(position());
}

const std::vector<TargetGroup*>& TargetGroup::allGroups() { return Enabled(); }
void TargetGroup::OnEnable() { Enabled().push_back(this); }
void TargetGroup::OnDisable() { std::erase(Enabled(), this); }

void TargetGroup::Target::Reflect(FieldTable<TargetGroup::Target>& t) {
  t.Field("target", &Target::target).Field("weight", &Target::weight).Field("radius", &Target::radius);
}

void TargetGroup::Reflect(FieldTable<TargetGroup>& t) { t.Field("targets", &TargetGroup::targets); }

TETHERED_COMPONENT(TargetGroup)

}  // namespace engine
