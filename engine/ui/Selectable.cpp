/*
 * Tracks whether a control is disabled, pressed or selected and tints its target graphic to match.
 * Pointer and selection events, enabling and SetInteractable change the stored flags and then call
 * UpdateTint, which derives the state afresh and writes the colour. Selection itself belongs to
 * the EventSystem: Select only asks for it, and hasSelection_ follows from OnSelect and
 * OnDeselect. Enabled controls are also kept in one shared list.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

std::vector<Selectable*>& Enabled() {
  // Never deleted, so a control disabled during static destruction still finds the list.
  static auto* list = new std::vector<Selectable*>();
  return *list;
}

}  // namespace

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  if (!value) {
    pointersDown_ = 0;
    EventSystem* es = EventSystem::current();
    // Only this control's own selection is dropped, not one that has moved elsewhere.
    if (es && gameObject() && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  UpdateTint();
}

bool Selectable::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

// The order of the tests sets the priority: a control that is both pressed and selected reads as
// Pressed.
SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointersDown_ > 0) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  // Counts pointers: with two down, lifting one leaves 1 and the control stays Pressed.
  ++pointersDown_;
  Select();
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Turning the control off zeroes the count while a pointer may still be down, so its later
  // release must not take it below zero.
  if (pointersDown_ > 0) --pointersDown_;
  UpdateTint();
}

void Selectable::OnSelect() {
  hasSelection_ = true;
  UpdateTint();
}

void Selectable::OnDeselect() {
  hasSelection_ = false;
  UpdateTint();
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      c = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  g->tint = c * colors.colorMultiplier;
}

// The live list, not a copy: enabling or disabling a control while looping over it invalidates the
// loop's iterators.
const std::vector<Selectable*>& Selectable::allSelectables() { return Enabled(); }

void Selectable::Awake() {
  RectTransform::Ensure(gameObject());
  if (!targetGraphic.wasAssigned()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  Enabled().push_back(this);
  UpdateTint();
}

void Selectable::OnDisable() {
  std::erase(Enabled(), this);
  pointersDown_ = 0;
  UpdateTint();
}

void ColorBlock::Reflect(FieldTable<ColorBlock>& t) {
  t.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

void Selectable::Reflect(FieldTable<Selectable>& t) {
  t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("colors", &Selectable::colors);
}

}  // namespace engine
