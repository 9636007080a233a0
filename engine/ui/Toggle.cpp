/*
 * Holds an on/off state and mirrors it in the alpha of two optional graphics; clicks use the
 * notifying setter, file reading the silent one.
 */
#include "engine/ui/Toggle.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
  if (isOn_ == value) return;
  isOn_ = value;
  // Runs before the signal, so listeners find the graphics already matching the new state.
  ShowGraphic();
  onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Shows the starting state even if no setter has run.
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->tint.a = isOn_ ? 1.0f : 0.0f;
  if (Graphic* g = offGraphic.get()) g->tint.a = isOn_ ? 0.0f : 1.0f;
}

void Toggle::Reflect(FieldTable<Toggle>& t) {
  t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
      .Field("graphic", &Toggle::graphic)
      .Field("offGraphic", &Toggle::offGraphic);
}

TETHERED_COMPONENT(Toggle)

}  // namespace engine
