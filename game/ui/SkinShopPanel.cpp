/*
 * Lays the skin catalogue out over a fixed set of slots and handles opening, closing and the
 * notice for too few coins. The first opening collects the slots and assigns the skins; later ones
 * just reset the scroll position and the notice and broadcast SkinSlotRefresh. A slot calls
 * OnCoinNotEnough, after which Update hides the notice when its timer ends. OnEnter stores the
 * camera type that OnExit restores.
 */
#include "game/ui/SkinShopPanel.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/skins/SkinManager.h"
#include "game/ui/SkinShopSlot.h"
#include "game/ui/UIPanelManager.h"

namespace {

constexpr float kNoticeStartY = -800.0f;
constexpr float kNoticeSlideSeconds = 0.3f;

}  // namespace

void SkinShopPanel::Reflect(engine::FieldTable<SkinShopPanel>& t) {
  t.Field("CloseButton", &SkinShopPanel::CloseButton)
      .Field("CleanModelButton", &SkinShopPanel::CleanModelButton)
      .Field("content", &SkinShopPanel::content)
      .Field("CoinNotEnoughImage", &SkinShopPanel::CoinNotEnoughImage);
}

TETHERED_COMPONENT(SkinShopPanel)

void SkinShopPanel::PanelConfig() {
  if (!haveInit) {
    haveInit = true;
    // Slots the designer switched off are not part of the shop.
    for (SkinShopSlot* slot : GetComponentsInChildren<SkinShopSlot>(true))
      if (slot->gameObject()->activeSelf()) skinSlots.emplace_back(slot);
    skinsInfo = SkinManager::Instance()->skinsInfo;
    if (CloseButton) CloseButton->onClick.AddListener(this, &SkinShopPanel::OnClose);
    if (CleanModelButton)
      CleanModelButton->onClick.AddListener(this, [] { SkinManager::Instance()->PutOffModelSkin(); });
    // Paired by index: with 9 slots and 7 skins the last 2 slots are switched off, while skins
    // beyond the last slot are not shown.
    for (std::size_t i = 0; i < skinSlots.size(); ++i) {
      SkinShopSlot* slot = skinSlots[i].get();
      if (i < skinsInfo.size())
        slot->SlotInit(skinsInfo[i]);
      else
        slot->gameObject()->SetActive(false);
    }
  }
  if (content) content->SetAnchoredPosition({0, 0});
  if (CoinNotEnoughImage) CoinNotEnoughImage->gameObject()->SetActive(false);
  Messenger::Broadcast(StringMgr::SkinSlotRefresh);
}

void SkinShopPanel::OnEnter() {
  PanelConfig();
  if (CameraControl* camera = engine::FindObjectOfType<CameraControl>()) lastCamera = camera->curCameraType;
  gameObject()->SetActive(true);
}

void SkinShopPanel::OnClose() {
  // The stage is given up here and not in OnExit, so closing the shop has to go through this
  // method.
  if (GameControl* control = GameControl::Instance()) control->UnloadSpecialScene(true);
  UIPanelManager::Instance().PopPanel();
}

void SkinShopPanel::OnExit() {
  // The stage is still loaded here. The camera controller is looked up, never made: one made here
  // would outlive the stage and stand in for the level's own from then on.
  if (CameraControl* camera = engine::FindObjectOfType<CameraControl>()) camera->ChangeCamera(lastCamera);
  gameObject()->SetActive(false);
}

void SkinShopPanel::OnCoinNotEnough() {
  if (!CoinNotEnoughImage) return;
  engine::Transform* notice = CoinNotEnoughImage->transform();
  // A slide still running from the last press would go on moving the notice away from its new
  // start.
  engine::Tween::Kill(notice);
  CoinNotEnoughImage->gameObject()->SetActive(true);
  // Each refused purchase gets the full second again, of which the slide takes the first 0.3.
  NotEnoughShowTimer.ReStart();
  notice->SetLocalPosition({0, kNoticeStartY, 0});
  engine::Tween::LocalMoveY(notice, 0, kNoticeSlideSeconds);
}

void SkinShopPanel::Update() {
  NotEnoughShowTimer.OnUpdate(engine::Time::deltaTime);
  if (NotEnoughShowTimer.IsFinish && CoinNotEnoughImage) CoinNotEnoughImage->gameObject()->SetActive(false);
}
