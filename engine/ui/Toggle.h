#pragma once
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off control: a click flips `isOn` and raises `onValueChanged`; `graphic` (the check mark)
// shows only while on.
class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  Signal<bool> onValueChanged;

  // Reading a file sets the state without notifying anyone.
  TETHERED_BASE(Selectable);
  static void Reflect(FieldTable<Toggle>& t);

  bool isOn() const { return isOn_; }
  // Notifies only when the value changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace engine
