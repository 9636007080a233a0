#pragma once
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off control: a click flips `isOn` and raises `onValueChanged`; `graphic` (the check mark,
// or the on picture) shows only while on, `offGraphic` (the off picture) only while off. Neither
// should be the target graphic, whose tint shows the pressed state.
class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  Ref<Graphic> offGraphic;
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
