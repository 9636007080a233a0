#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Tints of the target graphic per state.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;

  static void Reflect(FieldTable<ColorBlock>& t);
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Base of the controls a pointer presses and selects. A control takes part only while it is
// interactable, enabled and on an active object.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  Ref<Graphic> targetGraphic;  // defaults to the object's own graphic
  ColorBlock colors;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Selectable>& t);

  bool interactable() const { return interactable_; }
  // Turning a selected control off also drops the selection.
  void SetInteractable(bool value);
  virtual bool IsInteractable() const;
  bool isPointerDown() const { return pointersDown_ > 0; }
  SelectionState currentSelectionState() const;
  // Makes this the EventSystem's selected object.
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

  static const std::vector<Selectable*>& allSelectables();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void UpdateTint();

 private:
  bool interactable_ = true;
  int pointersDown_ = 0;
  bool hasSelection_ = false;
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::SelectionState, {"Normal", engine::SelectionState::Normal},
                    {"Highlighted", engine::SelectionState::Highlighted},
                    {"Pressed", engine::SelectionState::Pressed},
                    {"Selected", engine::SelectionState::Selected},
                    {"Disabled", engine::SelectionState::Disabled})
