/*
 * Turns a pointer click into onClick, unless the button is not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/io/ComponentRegistry.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

TETHERED_COMPONENT(Button)

}  // namespace engine
