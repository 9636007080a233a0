#pragma once
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Raises `onClick` when a pointer is pressed and released over it while it is interactable.
class Button final : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;

  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
