/*
 * Places root canvases for the screen or camera and then updates the element rectangles below
 * them, parents first. Enabled canvases sit in one shared list, filled by OnEnable and emptied by
 * OnDisable, which ForceUpdateCanvases walks. Questions about a nested canvas, such as its event
 * camera or whether it is overlay, are answered from its root, found by climbing through enabled
 * ancestor canvases. PlaceRoot has to run before SyncTree, since the children's layout builds on
 * the root's size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::vector<Canvas*>& Enabled() {
  static auto* list = new std::vector<Canvas*>();
  return *list;
}

Canvas* ParentCanvas(const Canvas* c) {
  GameObject* parent = c->gameObject()->parentObject();
  // Disabled canvases are skipped, so a canvas below a disabled one can count as root.
  for (GameObject* go = parent; go; go = go->parentObject())
    if (Canvas* p = go->GetComponent<Canvas>(); p && p->isActiveAndEnabled()) return p;
  return nullptr;
}

// Top-down, each element's rectangle worked out once from its parent's.
void SyncTree(GameObject* go, const Rect* parent) {
  Rect own;
  const Rect* forChildren = nullptr;  // children of an object without a RectTransform have no parent element
  if (auto* rt = go->GetComponent<RectTransform>()) {
    own = rt->SyncIn(parent);
    forChildren = &own;
  }
  for (auto& child : go->children()) SyncTree(child.get(), forChildren);
}

void SyncTree(GameObject* root) {
  RectTransform* rt = root->GetComponent<RectTransform>();
  // A root may itself sit inside another element; its layout then starts from that element's
  // rectangle.
  RectTransform* parent = rt ? rt->parentRect() : nullptr;
  if (!parent) return SyncTree(root, nullptr);
  Rect pr = parent->rect();
  SyncTree(root, &pr);
}

// Zero, negative, tiny and NaN scales become 1, which keeps the divisions by scale finite.
float SafeScale(float s) { return s > 1e-6f ? s : 1.0f; }

}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
  Canvas* c = const_cast<Canvas*>(this);
  while (Canvas* p = ParentCanvas(c)) c = p;
  return c;
}

const Canvas* Canvas::sortingCanvas() const {
  // The nearest canvas that overrides sorting wins, this one included; otherwise the climb ends at
  // the root.
  for (const Canvas* c = this; c; c = ParentCanvas(c))
    if (c->overrideSorting || c->isRootCanvas()) return c;
  return this;
}

bool Canvas::isOverlay() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return true;
  // A camera canvas whose camera is unset or gone falls back to overlay, matching PlaceRoot.
  return root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera.get();
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera.get();
    case RenderMode::WorldSpace:
      // World-space canvases without a camera of their own use the main one.
      return root->worldCamera.get() ? root->worldCamera.get() : Camera::main();
  }
  return nullptr;
}

bool Canvas::drivesRect() const { return isRootCanvas() && renderMode != RenderMode::WorldSpace; }

Vector2 Canvas::canvasSize() const {
  float s = SafeScale(scaleFactor);
  return {Screen::width / s, Screen::height / s};
}

void Canvas::PlaceRoot() {
  if (!drivesRect()) return;
  Transform* t = transform();
  RectTransform* rt = RectTransform::Ensure(gameObject());
  Vector2 size = canvasSize();
  // Both anchors at one point, so the size comes from sizeDelta alone and not from a parent's
  // rectangle.
  rt->anchorMin = rt->anchorMax = Vector2::zero();
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = size;
  float s = SafeScale(scaleFactor);
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
  if (!cam) {
    // On a 1920 by 1080 screen with scaleFactor 2, the canvas is 960 by 540 units, centred at
    // (960, 540) and scaled by 2, so it spans the screen exactly.
    t->SetPositionAndRotation({Screen::width * 0.5f, Screen::height * 0.5f, 0}, Quaternion::identity());
    t->SetLocalScale({s, s, s});
  } else {
    // Fill the camera's view at the plane: one canvas unit is that many world units.
    const Transform* ct = cam->transform();
    // Never nearer than the near plane, where the canvas would be clipped away.
    float d = std::max(planeDistance, cam->nearClipPlane);
    float viewHeight = cam->orthographic ? 2.0f * cam->orthographicSize
                                         : 2.0f * d * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    // With an orthographicSize of 5, a screen height of 1000 and s of 2, the view is 10 high and a
    // unit is 0.02; the canvas's 500 units then fill those 10.
    float unit = viewHeight / std::max(Screen::height, 1) * s;
    t->SetPositionAndRotation(ct->position() + ct->forward() * d, ct->rotation());
    t->SetLocalScale({unit, unit, unit});
  }
  // A screen canvas under a scaled parent must still come out at screen scale.
  if (Transform* parent = t->parent()) {
    Vector3 ps = parent->lossyScale();
    Vector3 ls = t->localScale();
    // Under a parent scaled by 2, a wanted scale of 1 becomes a local 0.5.
    t->SetLocalScale({ls.x / SafeScale(ps.x), ls.y / SafeScale(ps.y), ls.z / SafeScale(ps.z)});
  }
}

void Canvas::ForceUpdateCanvases() {
  // A copy of the list, held by Ref, so canvases that are disabled or destroyed during the loop do
  // not break the iteration.
  std::vector<Ref<Canvas>> canvases(Enabled().begin(), Enabled().end());
  for (auto& ref : canvases) {
    Canvas* c = ref.get();
    // Nested canvases are reached through their root's tree. World-space roots are not placed, but
    // their elements are still synced.
    if (!c || !c->isRootCanvas()) continue;
    c->PlaceRoot();
    SyncTree(c->gameObject());
  }
}

void Canvas::SwitchRenderMode(RenderMode mode, Camera* camera, float distance) {
  // Camera and distance are set first because the call below places the canvas with them.
  worldCamera = camera;
  planeDistance = distance;
  SwitchRenderMode(mode);
}

void Canvas::SwitchRenderMode(RenderMode mode) {
  renderMode = mode;
  if (!isActiveAndEnabled()) return;  // placed when it is enabled
  // Starts from the root even when a nested canvas was switched, as the root's mode decides the
  // placement.
  Canvas* root = rootCanvas();
  root->PlaceRoot();
  SyncTree(root->gameObject());
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Enabled(); }

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() {
  Enabled().push_back(this);
  PlaceRoot();
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

void Canvas::Reflect(FieldTable<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("scaleFactor", &Canvas::scaleFactor);
}

TETHERED_COMPONENT(Canvas)

}  // namespace engine
