/*
 * Decides whether a tap on a named control would reach it, and queues the touch if so. CheckTap
 * resolves the path, then tests the object, its canvas and its Selectables, and last raycasts at
 * its centre; the first test that fails supplies the refusal. Tap queues its two touches only
 * after that check passes, at the point the check worked out.
 */
#include "engine/ui/Tap.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// Like GameObject::Find, but also finds inactive objects so a refusal can say which one is off.
GameObject* FindIncludingInactive(const std::string& path) {
  auto slash = path.find('/');
  // With no slash, find returns npos and substr takes the whole path as the root name.
  std::string rootName = path.substr(0, slash);
  for (Scene* s : SceneManager::loadedScenes())
    for (GameObject* root : s->GetRootGameObjects()) {
      if (root->name() != rootName) continue;
      if (slash == std::string::npos) return root;
      // A root of the right name that lacks the child does not end the search, as another root may
      // share the name.
      if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
  return nullptr;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

std::string Point(Vector2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
  return buf;
}

TapResult Refuse(std::string reason, Vector2 at = {}) { return {false, std::move(reason), at}; }

}  // namespace

TapResult CheckTap(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  if (!go) {
    GameObject* inactive = FindIncludingInactive(path);
    if (!inactive) return Refuse("no object at " + Quoted(path));
    GameObject* off = inactive;
    // The walk goes to the root and keeps overwriting, so the outermost inactive object is named:
    // with A and C off in A/B/C, that is A.
    for (GameObject* g = inactive; g; g = g->parentObject())
      if (!g->activeSelf()) off = g;
    if (off == inactive) return Refuse(Quoted(path) + " is hidden: it is inactive");
    return Refuse(Quoted(path) + " is hidden: " + Quoted(off->path()) + " is inactive");
  }
  EventSystem* es = EventSystem::current();
  if (!es) return Refuse("no EventSystem is running to take the tap on " + Quoted(path));

  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) return Refuse(Quoted(path) + " is not a UI element (it has no RectTransform)");
  Canvas* canvas = nullptr;
  // Stops at the nearest canvas that is active and enabled, passing over disabled ones on the way
  // up.
  for (GameObject* g = go; g && !canvas; g = g->parentObject())
    if (Canvas* c = g->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) canvas = c;
  if (!canvas) return Refuse(Quoted(path) + " is hidden: it is on no enabled Canvas");

  for (Selectable* s : go->GetComponents<Selectable>()) {
    const char* type = RegisteredComponentName(s);
    std::string what = type ? type : "control";
    if (!s->enabled()) return Refuse(Quoted(path) + " is not interactable: its " + what + " is disabled");
    if (!s->interactable()) return Refuse(Quoted(path) + " is not interactable");
  }

  // Layout has to be current before the centre is read, or the tap could aim at an old position.
  Canvas::ForceUpdateCanvases();
  Camera* cam = canvas->eventCamera();
  Vector3 centre = rt->worldCenter();
  Vector2 p;
  if (cam) {
    Vector3 s = cam->WorldToScreenPoint(centre);
    if (s.z < cam->nearClipPlane) return Refuse(Quoted(path) + " is behind its canvas camera");
    p = {s.x, s.y};
  } else {
    // Without an event camera, world x and y serve directly as screen pixels.
    p = {centre.x, centre.y};
  }
  // The upper edges are exclusive: at width 1080, x = 1079 is on the screen and 1080 is off.
  if (p.x < 0 || p.y < 0 || p.x >= Screen::width || p.y >= Screen::height)
    return Refuse(Quoted(path) + " is off the screen: its centre is at " + Point(p), p);

  auto hits = EventSystem::RaycastAll(p);
  if (hits.empty())
    return Refuse("nothing at the centre " + Point(p) + " of " + Quoted(path) + " takes pointers", p);
  GameObject* top = hits.front().gameObject;
  // The top hit can be a child such as a label, so the handlers found for it are compared with the
  // control, not the hit itself.
  GameObject* down = EventSystem::GetEventHandler<IPointerDownHandler>(top);
  GameObject* click = EventSystem::GetEventHandler<IPointerClickHandler>(top);
  if (down == go || click == go) return {true, "", p};

  bool inside = top == go || top->transform()->IsChildOf(go->transform());
  if (!inside) return Refuse(Quoted(path) + " is covered by " + Quoted(top->path()) + " at " + Point(p), p);
  // The click handler is named in preference to the press handler when both exist.
  GameObject* taker = click ? click : down;
  if (taker)
    return Refuse(
        "a tap at the centre " + Point(p) + " of " + Quoted(path) + " goes to " + Quoted(taker->path()), p);
  return Refuse(Quoted(path) + " takes no taps", p);
}

TapResult Tap(const std::string& path) {
  TapResult r = CheckTap(path);
  if (!r) return r;
  Input::QueueTouch(kTapFingerId, TouchPhase::Began, r.screenPoint);
  Input::QueueTouch(kTapFingerId, TouchPhase::Ended, r.screenPoint);
  return r;
}

}  // namespace engine::ui
