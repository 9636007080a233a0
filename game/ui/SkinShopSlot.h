#pragma once
#include <optional>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/skins/SkinInfo.h"

namespace engine {
class Button;
class Image;
class Transform;
}  // namespace engine

class SkinShopPanel;

// One cell of the skin shop: the icon of the skin it sells, the badge of how it is got (a price
// with the coin sign, or a video), and the worn mark. A tap wears an owned skin, buys a coin skin
// or asks for the video that unlocks it.
class SkinShopSlot : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<SkinShopSlot>& t);

  std::optional<SkinInfo> curSkin;
  engine::Ref<engine::Image> IconImage;
  engine::Ref<engine::Transform> WatchGet;  // shown on a not-owned video skin
  engine::Ref<engine::Transform> BuyGet;    // shown on a not-owned coin skin; its first text is the price
  engine::Ref<engine::Button> SlotButton;
  engine::Ref<engine::Image> SelectedImage;  // shown while the skin is worn
  engine::Ref<SkinShopPanel> skinShopPanel;
  bool haveInit = false;
  bool RewardListen = false;  // a video for this slot's skin is showing

  void SlotInit(const SkinInfo& skin);
  void SlotRefresh();
  void OnSlotButtonClick();
  void OnGetReward();
  void OnRewardAdClose();

  void OnEnable() override;
  void OnDisable() override;
};
