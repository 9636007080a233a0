#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/core/GameEnums.h"
#include "game/core/MyTimer.h"
#include "game/skins/SkinInfo.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

class SkinShopSlot;

// The skin shop, over the "ShopScene" stage where the pets stand in the worn skins: a fixed grid
// of slots, one per catalogue skin, in a scroll view, the take-off button for the worn model skin
// and the notice that slides in when the coins do not reach a price. Closing reloads the level.
class SkinShopPanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<SkinShopPanel>& t);

  engine::Ref<engine::Button> CloseButton;
  engine::Ref<engine::Button> CleanModelButton;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::Image> CoinNotEnoughImage;
  std::vector<engine::Ref<SkinShopSlot>> skinSlots;  // found under the panel, in hierarchy order
  std::vector<SkinInfo> skinsInfo;                   // the catalogue as it was at the first opening
  CameraType lastCamera = CameraType::None;
  bool haveInit = false;
  MyTimer NotEnoughShowTimer{1};

  void OnEnter() override;
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override;
  void OnCoinNotEnough();

  void Update() override;

 private:
  void PanelConfig();
  void OnClose();
};
