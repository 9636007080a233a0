#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/Tween.h"
#include "engine/math/Vector2.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Image;
}  // namespace engine

// The two-hand guide: a hand over each stick's home bobs up and down for 2 s to show that both
// fingers are needed, while play is held; then the guide closes itself and play goes on.
class DoubleHandGuidPanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<DoubleHandGuidPanel>& t);

  static constexpr float kShowSeconds = 2.0f;
  static constexpr float kBobHeight = 150.0f;  // screen pixels
  static constexpr float kBobSeconds = 1.0f;

  engine::Ref<engine::Image> RightHandImage;
  engine::Ref<engine::Image> LeftHandImage;
  bool haveInit = false;

  void OnEnter() override;
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override;

 private:
  void PanelInit();
  void Bob(engine::Image* hand, engine::Vector2 home);
  void CloseSelf();

  engine::Vector2 rightHome_;
  engine::Vector2 leftHome_;
  engine::Tween countdown_;
  // Play was running when the guide held it; only then does the guide hand it back.
  bool heldPlay_ = false;
};
