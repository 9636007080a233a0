#pragma once
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Canvas;
class Graphic;

// Routes the frame's pointers (touches, or the mouse when no finger is down) to the UI. Each
// pointer hits the topmost raycast target under it: overlay canvases above camera ones, then the
// higher sorting order, then the later object in the hierarchy. Inactive objects and disabled or
// non-raycast graphics are not hit. A press goes to the nearest handler upwards from the hit; a
// click is a press and a release over the same control with no drag in between. A press selects
// the interactable control it lands on and drops the selection anywhere else.
class EventSystem final : public Behaviour {
 public:
  int pixelDragThreshold = 10;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<EventSystem>& t);

  struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
  };

  // The first enabled EventSystem, or null.
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);

  // Over a raycast target this frame. Without an id: any finger, or the mouse once it has been used
  // (a phone has no mouse, and a mouse resting in a corner is not the player pointing).
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;
  const PointerEventData* GetPointer(int pointerId) const;

  // Every raycast target under the screen point, topmost first. Layout as of the last
  // Canvas::ForceUpdateCanvases (done at the start of every pointer pass).
  static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);

  // This frame's pointer pass; the frame hook runs it on the current EventSystem after Input.
  void Process();
  static void ProcessCurrent();

  // The nearest object from `go` upwards with a live component taking events of type I.
  template <class I>
  static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parentObject())
      for (auto& c : g->components())
        if (Accepts<I>(c.get())) return g;
    return nullptr;
  }
  // Sends an event to every live component of `go` taking it; false when none does.
  template <class I, class Fn>
  static bool Execute(GameObject* go, Fn&& fn) {
    if (!go) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
      if (Accepts<I>(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (auto& ref : targets)
      if (Component* c = ref.get(); c && Accepts<I>(c)) {
        fn(*dynamic_cast<I*>(c));
        any = true;
      }
    return any;
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct PointerInput {
    int id;
    Vector2 position;
    bool pressed, released, canceled;
  };
  template <class I>
  static bool Accepts(Component* c) {
    return c && c->isLive() && !c->destroyRequested() && dynamic_cast<I*>(c) != nullptr;
  }
  // Each returns false when a handler destroyed this EventSystem.
  bool ProcessPointer(const PointerInput& in);
  bool Press(PointerEventData& e, const std::vector<RaycastResult>& hits);
  bool Drag(PointerEventData& e);
  bool Release(PointerEventData& e, GameObject* over, bool allowClick);

  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  bool selectionGuard_ = false;
  bool mouseUsed_ = false;
  bool mouseSeen_ = false;
  Vector2 lastMouse_;
};

}  // namespace engine
