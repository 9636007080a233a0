#pragma once
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"

namespace engine {

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its element to the preferred size of the GridLayoutGroup on the same object, along the
// axes set to PreferredSize: how a scroll view's content grows with what it holds. The other axis
// keeps the size its anchors give it.
class ContentSizeFitter final : public Behaviour {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<ContentSizeFitter>& t);

  void SetLayout();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::FitMode, {"Unconstrained", engine::FitMode::Unconstrained},
                    {"PreferredSize", engine::FitMode::PreferredSize})
