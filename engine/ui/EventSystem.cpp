/*
 * Turns the frame's touches or mouse into UI events. Process refreshes the canvases, gathers the
 * inputs, ends the presses of fingers that are gone and passes each input to ProcessPointer, which
 * raycasts and then runs Press, Drag or Release on a copy of the pointer's state. That state lives
 * in pointers_ from one pass to the next. Handlers may destroy objects, this one included, so
 * handles are checked again after events are sent, and a false result stops the pass before it
 * touches a member.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

// Enabled systems in the order they were enabled. The list is allocated once and not destroyed at
// exit, so a component disabled during shutdown can still remove itself.
std::vector<EventSystem*>& Enabled() {
  static auto* list = new std::vector<EventSystem*>();
  return *list;
}

// Position of an object in the loaded scenes' depth-first order: scene, root, child indices.
std::vector<int> HierarchyKey(const GameObject* go) {
  // Built from the object up to the scene, then reversed. The third child of the second root in
  // the first scene pushes 2, 1, 0 and ends as {0, 1, 2}. A parent's key is a prefix of its
  // child's, so the child compares greater and lands on top.
  std::vector<int> key;
  const GameObject* g = go;
  for (; g->parentObject(); g = g->parentObject()) key.push_back(g->transform()->GetSiblingIndex());
  Scene* scene = g->scene();
  key.push_back(scene ? scene->RootIndex(g) : 0);
  auto scenes = SceneManager::loadedScenes();
  auto it = std::find(scenes.begin(), scenes.end(), scene);
  key.push_back(static_cast<int>(it - scenes.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

}  // namespace

EventSystem* EventSystem::current() {
  for (EventSystem* es : Enabled())
    if (!es->destroyRequested()) return es;
  return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // The guard makes a call from inside a select or deselect handler return at once, so handlers
  // cannot recurse or change the selection under way.
  if (selectionGuard_ || go == selected_.get()) return;
  selectionGuard_ = true;
  Ref<EventSystem> self(this);
  GameObject* old = selected_.get();
  Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (!self) return;
  // Set between the two events: OnDeselect still sees the old object as selected, OnSelect sees
  // the new one.
  selected_ = go;
  Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
  if (!self) return;
  selectionGuard_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  for (auto& [id, e] : pointers_) {
    if (id == PointerEventData::kMousePointerId && !mouseUsed_) continue;
    if (e.pointerEnter.get()) return true;
  }
  return false;
}

// Points into the map, so it must not be kept: the entry of a finger that left the screen is
// erased in a later pass.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

std::vector<EventSystem::RaycastResult> EventSystem::RaycastAll(Vector2 p) {
  struct Hit {
    RaycastResult r;
    bool overlay;
    int order;
    std::vector<int> key;
  };
  std::vector<Hit> hits;
  for (Graphic* g : Graphic::allGraphics()) {
    if (!g->raycastTarget || !g->isLive() || g->destroyRequested()) continue;
    Canvas* c = g->canvas();
    if (!c) continue;
    Camera* cam = c->eventCamera();
    if (c->rootCanvas()->renderMode != RenderMode::ScreenSpaceOverlay && cam) {
      // What the camera does not draw cannot be pointed at.
      if (!cam->isActiveAndEnabled() || !cam->IsLayerVisible(g->gameObject()->layer)) continue;
    }
    // The rectangle test alone is not enough: a graphic scrolled out of its mask still has a
    // rectangle there.
    if (!g->ContainsScreenPoint(p, cam) || RectMask2D::HidesScreenPoint(g->gameObject(), p, cam)) continue;
    hits.push_back({{g->gameObject(), g, c},
                    c->isOverlay(),
                    c->sortingCanvas()->sortingOrder,
                    HierarchyKey(g->gameObject())});
  }
  // Topmost first. An overlay canvas of order 0 comes before a camera canvas of order 5; the order
  // decides only within the same kind, and the greater hierarchy key breaks ties.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.order != b.order) return a.order > b.order;
    return a.key > b.key;
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.r);
  return out;
}

void EventSystem::ProcessCurrent() {
  if (EventSystem* es = current()) es->Process();
}

void EventSystem::Process() {
  // Must come before the raycasts, which read the rectangles this brings up to date.
  Canvas::ForceUpdateCanvases();
  Ref<EventSystem> self(this);

  std::vector<PointerInput> inputs;
  if (Input::touchCount() > 0) {
    for (const Touch& t : Input::touches())
      inputs.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended,
                        t.phase == TouchPhase::Canceled});
  } else {
    Vector3 m = Input::mousePosition();
    Vector2 pos{m.x, m.y};
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    // The first position is only recorded, since moving from the default lastMouse_ to where the
    // cursor rests is not a movement by the player.
    if (down || up || Input::GetMouseButton(0) || (mouseSeen_ && !(pos == lastMouse_))) mouseUsed_ = true;
    mouseSeen_ = true;
    lastMouse_ = pos;
    inputs.push_back({PointerEventData::kMousePointerId, pos, down, up, false});
  }

  // Fingers that left the screen: a press still open on one ends without a click.
  std::vector<int> gone;
  // Ids are collected first because erasing inside this loop would invalidate its iterator. The
  // mouse is missing from the inputs while fingers are down, yet its entry is kept.
  for (auto& [id, e] : pointers_)
    if (std::none_of(inputs.begin(), inputs.end(), [id = id](const PointerInput& in) { return in.id == id; }) &&
        (id != PointerEventData::kMousePointerId || Input::touchCount() == 0))
      gone.push_back(id);
  for (int id : gone) {
    // Copied and erased before the handlers run, so if one disables this system, OnDisable does
    // not release the same press again.
    PointerEventData e = pointers_[id];
    pointers_.erase(id);
    if (e.pressed && !Release(e, nullptr, false)) return;
    if (!self) return;
  }

  for (auto& in : inputs)
    if (!ProcessPointer(in)) return;
}

bool EventSystem::ProcessPointer(const PointerInput& in) {
  Ref<EventSystem> self(this);
  auto found = pointers_.find(in.id);
  // Handlers work on this copy, which is stored only at the end. GetPointer called from a handler
  // therefore gives the state of the previous pass, or null for a new pointer.
  PointerEventData e = found != pointers_.end() ? found->second : PointerEventData{};
  e.pointerId = in.id;
  e.delta = found != pointers_.end() ? in.position - e.position : Vector2{};
  e.position = in.position;
  std::vector<RaycastResult> hits = RaycastAll(in.position);
  GameObject* over = hits.empty() ? nullptr : hits.front().gameObject;
  e.pointerEnter = over;

  bool ok = true;
  // Press and release are tested separately, so a press and release within one frame still click.
  // Drag is skipped in the frame of the release, so that frame's movement reaches no OnDrag.
  if (in.pressed)
    ok = Press(e, hits);
  else if (e.pressed && !in.released && !in.canceled)
    ok = Drag(e);
  if (ok && (in.released || in.canceled)) {
    // Through the handle: a press handler of this same frame may have destroyed the object.
    GameObject* now = e.pointerEnter.get();
    if (e.pressed) ok = Release(e, now, in.released);
  }
  if (!ok || !self) return false;
  pointers_[in.id] = e;
  return true;
}

bool EventSystem::Press(PointerEventData& e, const std::vector<RaycastResult>& hits) {
  Ref<EventSystem> self(this);
  GameObject* over = hits.empty() ? nullptr : hits.front().gameObject;
  Ref<GameObject> overRef(over);
  e.pressed = true;
  e.eligibleForClick = true;
  e.dragging = false;
  e.pressPosition = e.position;
  e.delta = {};
  e.pressEventCamera = hits.empty() ? nullptr : hits.front().canvas->eventCamera();
  e.rawPointerPress = over;

  // A press anywhere but on the selected control drops the selection; an interactable control
  // selects itself in its press handler.
  if (GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);
  if (!self) return false;
  // A deselect handler may have destroyed the hit object; the handle then gives null and the
  // lookups below find nothing.
  over = overRef.get();

  GameObject* press = GetEventHandler<IPointerDownHandler>(over);
  Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  if (!self) return false;
  over = overRef.get();
  // With nobody taking the press itself, the nearest click handler stands in, so that Release has
  // something to match for a click.
  if (!press) press = GetEventHandler<IPointerClickHandler>(over);
  e.pointerPress = press;

  GameObject* drag = GetEventHandler<IDragHandler>(over);
  // Looked up separately from the press, so a button and the list around it can each hold their
  // part of one pointer.
  e.pointerDrag = drag;
  Execute<IInitializePotentialDragHandler>(
      drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
  return static_cast<bool>(self);
}

bool EventSystem::Drag(PointerEventData& e) {
  Ref<EventSystem> self(this);
  GameObject* drag = e.pointerDrag.get();
  if (!drag) return true;
  float threshold = static_cast<float>(std::max(pixelDragThreshold, 0));
  // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >= 100
  // and starts the drag. A threshold of 0 starts it on the next pass even without movement.
  if (!e.dragging && (e.position - e.pressPosition).sqrMagnitude() >= threshold * threshold) {
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    if (!self) return false;
    // Set after OnBeginDrag, whose handlers still see false; the same pass can then go on to send
    // the first OnDrag.
    e.dragging = true;
    // Dragging something else than what was pressed (a list under a button) cancels the click.
    if (e.pointerPress.get() != e.pointerDrag.get()) {
      Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      if (!self) return false;
      e.eligibleForClick = false;
      // Cleared so that Release does not send a second OnPointerUp.
      e.pointerPress = nullptr;
      e.rawPointerPress = nullptr;
    }
  }
  if (e.dragging && e.delta.sqrMagnitude() > 0) {
    if (GameObject* d = e.pointerDrag.get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
  }
  return static_cast<bool>(self);
}

bool EventSystem::Release(PointerEventData& e, GameObject* over, bool allowClick) {
  Ref<EventSystem> self(this);
  Ref<GameObject> overRef(over);
  GameObject* press = e.pointerPress.get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (!self) return false;
  press = e.pointerPress.get();
  // Looked up after OnPointerUp, which may have changed the hierarchy. The click needs this to be
  // the very object that took the press, so releasing over another control gives none.
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(overRef.get());
  if (allowClick && press && press == clickHandler && e.eligibleForClick) {
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (!self) return false;
  }
  if (GameObject* drag = e.pointerDrag.get(); drag && e.dragging) {
    Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    if (!self) return false;
  }
  // Reset only after the last event, so the up, click and end-drag handlers still see the press as
  // it was.
  e.pressed = false;
  e.dragging = false;
  e.eligibleForClick = false;
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.pointerDrag = nullptr;
  return true;
}

void EventSystem::OnEnable() { Enabled().push_back(this); }

void EventSystem::OnDisable() {
  std::erase(Enabled(), this);
  // Open presses end without a click, so no control stays pressed.
  auto open = std::move(pointers_);
  // A moved-from map has unspecified contents. Emptying it before the events means handlers find
  // no pointer still open.
  pointers_.clear();
  for (auto& entry : open) {
    PointerEventData& e = entry.second;
    if (e.pressed) {
      Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      if (GameObject* d = e.pointerDrag.get(); d && e.dragging)
        Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
  }
}

void EventSystem::Reflect(FieldTable<EventSystem>& t) {
  t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

TETHERED_COMPONENT(EventSystem)

}  // namespace engine
