#pragma once
#include <optional>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/Tween.h"
#include "game/skins/SkinInfo.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Canvas;
class Image;
}  // namespace engine

class TouchMove;

// Offers the lucky skin when the win panel's bar is full: the pets wear it on the stage of
// "ShopScene" behind the panel, a rewarded video keeps it, the decline button (shown after a
// delay) turns it down. Closing loads the level scene again under the win panel.
class LuckySkinPanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<LuckySkinPanel>& t);

  static inline const char* const RewardPlacement = "LuckySkin_Get";
  static constexpr float LoseItDelay = 3.5f;
  static constexpr float PlaneDistance = 300.0f;

  engine::Ref<engine::Button> KeepItButton;
  engine::Ref<engine::Button> LoseItButton;
  engine::Ref<engine::Image> LuckySkinImageShow;
  std::optional<SkinInfo> luckySkin;
  bool haveInit = false;
  bool hideNow = false;
  bool newSkinRewardListen = false;
  engine::Ref<engine::Canvas> MainCanvas;

  void OnEnter() override;
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override;

  void OnKeepItButtonClick();
  void OnLoseItButtonClick();
  void OnGetReward();
  void OnRewardAdClose();
  void OnCatOrDogInit(TouchMove* cat, TouchMove* dog);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void PanelInit();
  void PanelConfig();

  // The pending show of the decline button; an opening starts its own, so a closed panel's
  // delay never shows the button early in the next opening.
  engine::Tween loseItDelay_;
  // This opening asked for the stage scene, so closing has a level to load back.
  bool stageLoaded_ = false;
};
