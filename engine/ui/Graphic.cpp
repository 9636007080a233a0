/*
 * Keeps the list of enabled graphics that the EventSystem raycasts against, tests screen points
 * against a graphic's projected rectangle, and makes its own material instance on demand. OnEnable
 * and OnDisable maintain the list.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::vector<Graphic*>& Enabled() {
  static auto* list = new std::vector<Graphic*>();
  return *list;
}

// Twice the signed area of triangle a, b, p: the sign tells on which side of the line a-b the
// point lies, and 0 means on it.
float Cross(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  for (GameObject* go = gameObject(); go; go = go->parentObject())
    if (Canvas* c = go->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

bool Graphic::ContainsScreenPoint(Vector2 p, const Camera* eventCamera) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Vector3 world[4];
  rt->GetWorldCorners(world);
  Vector2 s[4];
  for (int i = 0; i < 4; ++i) {
    Vector3 sp = eventCamera ? eventCamera->WorldToScreenPoint(world[i]) : world[i];
    // Behind the camera or outside its clip range: not seen, not hit.
    if (eventCamera && (sp.z < eventCamera->nearClipPlane || sp.z > eventCamera->farClipPlane)) return false;
    s[i] = {sp.x, sp.y};
  }
  // The corners form a convex quad (a rectangle seen through a camera); inside means on the same
  // side of all four edges. A collapsed quad (scaled to nothing) has no inside.
  float area = Cross(s[0], s[1], s[2]) + Cross(s[0], s[2], s[3]);
  if (std::abs(area) < 1e-6f) return false;
  // The corners may run either way round once projected, so the quad's own sign normalises the
  // edge tests. A point exactly on an edge gives 0 and counts as inside.
  float sign = area > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < 4; ++i)
    if (sign * Cross(s[i], s[(i + 1) % 4], p) < 0) return false;
  return true;
}

// Setting another material makes the two differ, so the setter need not reset instance_. The null
// check matters: an empty instance_ would otherwise equal an empty material_.
bool Graphic::HasInstance() const { return material_ && instance_.lock() == material_; }

std::shared_ptr<Material> Graphic::material() {
  if (HasInstance()) return material_;
  std::shared_ptr<Material> inst;
  if (material_) {
    inst = material_->Clone();
  } else {
    inst = std::make_shared<Material>();
    inst->shader = "UI/Default";
    inst->SetName("Default UI Material (Instance)");
  }
  // Held weakly: material_ owns the instance, and replacing it lets the old one go unless someone
  // else holds it.
  instance_ = inst;
  material_ = inst;
  return inst;
}

const std::vector<Graphic*>& Graphic::allGraphics() { return Enabled(); }

void Graphic::Awake() { RectTransform::Ensure(gameObject()); }
void Graphic::OnEnable() { Enabled().push_back(this); }
void Graphic::OnDisable() { std::erase(Enabled(), this); }

void Graphic::Reflect(FieldTable<Graphic>& t) {
  t.Field("color", &Graphic::color)
      .Property("material", &Graphic::sharedMaterial, &Graphic::SetSharedMaterial)
      .Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
