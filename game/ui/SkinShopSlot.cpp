/*
 * Drives one shop cell: its icon, its price or video mark, its selected mark and what a press
 * does. SlotInit binds a skin once; SlotRefresh afterwards brings the marks in line with what
 * SkinManager reports as owned and worn. A press wears an owned skin, buys one with coins or
 * starts a rewarded video, whose grant waits for OnGetReward. The slot listens for messages only
 * while enabled.
 */
#include "game/ui/SkinShopSlot.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/skins/SkinManager.h"
#include "game/ui/SkinShopPanel.h"
#include "game/ui/UiShown.h"

void SkinShopSlot::Reflect(engine::FieldTable<SkinShopSlot>& t) {
  t.Field("IconImage", &SkinShopSlot::IconImage)
      .Field("WatchGet", &SkinShopSlot::WatchGet)
      .Field("BuyGet", &SkinShopSlot::BuyGet)
      .Field("SlotButton", &SkinShopSlot::SlotButton)
      .Field("SelectedImage", &SkinShopSlot::SelectedImage);
}

TETHERED_COMPONENT(SkinShopSlot)

void SkinShopSlot::OnEnable() {
  Messenger::AddListener(StringMgr::SkinSlotRefresh, this, &SkinShopSlot::SlotRefresh);
  Messenger::AddListener(StringMgr::GetReward, this, &SkinShopSlot::OnGetReward);
  Messenger::AddListener(StringMgr::CloseRewardAd, this, &SkinShopSlot::OnRewardAdClose);
  // The panel's own refresh goes out while it is still hidden, before its slots listen; without
  // this a shop whose stage dresses no pets would show the marks of its last opening.
  if (haveInit) SlotRefresh();
}

void SkinShopSlot::OnDisable() {
  Messenger::RemoveListener(StringMgr::SkinSlotRefresh, this, &SkinShopSlot::SlotRefresh);
  Messenger::RemoveListener(StringMgr::GetReward, this, &SkinShopSlot::OnGetReward);
  Messenger::RemoveListener(StringMgr::CloseRewardAd, this, &SkinShopSlot::OnRewardAdClose);
}

void SkinShopSlot::SlotInit(const SkinInfo& skin) {
  // A slot keeps its first skin for good, so the click listener below is added once.
  if (haveInit) return;
  haveInit = true;
  skinShopPanel = GetComponentInParent<SkinShopPanel>();
  curSkin = skin;
  SetShown(SelectedImage.get(), false);
  SetShown(BuyGet.get(), false);
  SetShown(WatchGet.get(), false);
  if (IconImage) IconImage->sprite = skin.Icon();
  if (skin.getWay == GetWay::CoinBuy) {
    if (BuyGet) {
      // The price goes into the first text found under BuyGet, inactive ones included.
      const std::vector<engine::Text*> texts = BuyGet->GetComponentsInChildren<engine::Text>(true);
      if (!texts.empty()) texts.front()->text = std::to_string(skin.CoinCost);
    }
    SetShown(BuyGet.get(), true);
  } else {
    SetShown(WatchGet.get(), true);
  }
  if (SlotButton) SlotButton->onClick.AddListener(this, &SkinShopSlot::OnSlotButtonClick);
}

void SkinShopSlot::SlotRefresh() {
  if (!curSkin) {
    gameObject()->SetActive(false);
    return;
  }
  const SkinManager* skins = SkinManager::Instance();
  if (skins->CheckSkinGot(*curSkin)) {
    SetShown(BuyGet.get(), false);
    SetShown(WatchGet.get(), false);
  }
  SetShown(SelectedImage.get(), skins->CheckSkinPutOn(*curSkin));
}

void SkinShopSlot::OnSlotButtonClick() {
  // The selected mark doubles as the state: a skin already worn ignores the press.
  if (!curSkin || (SelectedImage && SelectedImage->gameObject()->activeSelf())) return;
  SkinManager* skins = SkinManager::Instance();
  if (skins->CheckSkinGot(*curSkin)) {
    skins->PutOnSkin(*curSkin, true);
    return;
  }
  if (curSkin->getWay == GetWay::CoinBuy) {
    if (GameSetting::CoinCount() < curSkin->CoinCost) {
      if (skinShopPanel) skinShopPanel->OnCoinNotEnough();
      return;
    }
    // Granted first, paid after; a price equal to the balance is affordable.
    const SkinInfo skin = *curSkin;
    skins->GetNewSkin(skin);
    // With 120 coins and a price of 100 this leaves 20; the check above turns away a price beyond
    // the balance.
    GameSetting::SetCoinCount(GameSetting::CoinCount() - skin.CoinCost);
    return;
  }
  // The skin's name is part of the placement, so requests differ by skin. The flag goes up only if
  // the call reports success.
  if (SDKManager::Instance()->ShowRewardedAd("SkinShop_Skin" + curSkin->SkinName)) RewardListen = true;
}

void SkinShopSlot::OnGetReward() {
  // The broadcast reaches all enabled slots; the flag picks the one that asked for the video, and
  // lowering it before the grant means a repeated event grants nothing.
  if (!RewardListen || !curSkin) return;
  RewardListen = false;
  SkinManager::Instance()->GetNewSkin(*curSkin);
}

void SkinShopSlot::OnRewardAdClose() { RewardListen = false; }
