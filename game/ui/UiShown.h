#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Shows or hides a control's whole object, as the panels do with their buttons, marks and
// captions; a control the template does not have is left alone.
inline void SetShown(engine::Component* control, bool shown) {
  if (control) control->gameObject()->SetActive(shown);
}
