/*
 * Presents one skin offer, from picking the skin to granting or declining it. OnEnter picks the
 * offer, asks for the stage scene and activates the panel, which subscribes it; CatNDogInit then
 * moves the canvas into the main camera's space. Either answer ends in PopPanel, and OnExit takes
 * back the canvas mode, the pending preview and the stage. newSkinRewardListen links the keep
 * button to the later reward event, and stageLoaded_ tells OnExit whether there is a scene to
 * unload.
 */
#include "game/ui/LuckySkinPanel.h"

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ads/SDKManager.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/skins/SkinManager.h"
#include "game/ui/UIPanelManager.h"

void LuckySkinPanel::Reflect(engine::FieldTable<LuckySkinPanel>& t) {
  t.Field("KeepItButton", &LuckySkinPanel::KeepItButton)
      .Field("LoseItButton", &LuckySkinPanel::LoseItButton)
      .Field("LuckySkinImageShow", &LuckySkinPanel::LuckySkinImageShow);
}

TETHERED_COMPONENT(LuckySkinPanel)

void LuckySkinPanel::OnEnable() {
  // Listening starts with activation, so CatNDogInit has to come after OnEnter's SetActive(true);
  // one sent earlier would leave the canvas unswitched.
  Messenger::AddListener(StringMgr::GetReward, this, &LuckySkinPanel::OnGetReward);
  Messenger::AddListener(StringMgr::CloseRewardAd, this, &LuckySkinPanel::OnRewardAdClose);
  Messenger::AddListener(StringMgr::CatNDogInit, this, &LuckySkinPanel::OnCatOrDogInit);
}

void LuckySkinPanel::OnDisable() {
  Messenger::RemoveListener(StringMgr::GetReward, this, &LuckySkinPanel::OnGetReward);
  Messenger::RemoveListener(StringMgr::CloseRewardAd, this, &LuckySkinPanel::OnRewardAdClose);
  Messenger::RemoveListener(StringMgr::CatNDogInit, this, &LuckySkinPanel::OnCatOrDogInit);
}

void LuckySkinPanel::PanelInit() {
  // A second pass would add the click listeners again and start another endless wobble (-1 loops).
  if (haveInit) return;
  haveInit = true;
  if (LoseItButton) LoseItButton->onClick.AddListener(this, &LuckySkinPanel::OnLoseItButtonClick);
  if (KeepItButton) {
    KeepItButton->onClick.AddListener(this, &LuckySkinPanel::OnKeepItButtonClick);
    // Whoever pushed the panel is running now; the wobble belongs to the panel.
    engine::Tween::LocalRotate(KeepItButton->transform(), {0, 0, 5}, 0.2f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetLink(gameObject());
  }
}

void LuckySkinPanel::PanelConfig() {
  PanelInit();
  loseItDelay_.Kill();
  if (LoseItButton) {
    LoseItButton->gameObject()->SetActive(false);
    engine::Ref<engine::Button> button = LoseItButton;
    loseItDelay_ = engine::Tween::DelayedCall(LoseItDelay, [button] {
                     if (button) button->gameObject()->SetActive(true);
                   }).SetLink(gameObject());
  }
  // Emptied first and then copied by value: without an offer it stays empty, which sets hideNow,
  // and the copy is what OnGetReward grants.
  luckySkin.reset();
  if (const SkinInfo* offer = SkinManager::Instance()->RandomLuckySkin()) luckySkin = *offer;
  // Decided again at every opening: an offer may come back once skins are owned no more.
  hideNow = !luckySkin;
  if (luckySkin && LuckySkinImageShow) LuckySkinImageShow->sprite = luckySkin->Icon();
}

void LuckySkinPanel::OnEnter() {
  PanelConfig();
  // stageLoaded_ is still false from the last closing at this point, so the early pop unloads
  // nothing.
  if (hideNow) {
    UIPanelManager::Instance().PopPanel();
    return;
  }
  stageLoaded_ = false;
  if (GameControl* control = GameControl::Instance()) {
    control->LoadModelShowScene();
    stageLoaded_ = true;
  }
  SkinManager::Instance()->LuckyTryPutOn();
  gameObject()->SetActive(true);
}

void LuckySkinPanel::OnExit() {
  loseItDelay_.Kill();
  // A reward that comes after the closing must not count for a later offer.
  newSkinRewardListen = false;
  // A stage that never showed its pets leaves the preview pending: it must not dress the level.
  SkinManager::Instance()->LuckyInit = false;
  if (MainCanvas) MainCanvas->SwitchRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  // Nothing to load back when the panel closed at once without showing the stage.
  if (stageLoaded_)
    if (GameControl* control = GameControl::Instance()) control->UnloadSpecialScene(false);
  stageLoaded_ = false;
  gameObject()->SetActive(false);
}

void LuckySkinPanel::OnCatOrDogInit(TouchMove* /*cat*/, TouchMove* /*dog*/) {
  engine::Debug::Log("切换相机渲染模式");
  engine::Camera* cam = engine::Camera::main();
  // UI has to be in the mask because this camera draws the canvas once the render mode is switched
  // below.
  if (cam) cam->cullingMask = engine::LayerMask::GetMask("Default", "UI", "CatOrDog");
  MainCanvas = GetComponentInParent<engine::Canvas>();
  if (MainCanvas) MainCanvas->SwitchRenderMode(engine::RenderMode::ScreenSpaceCamera, cam, PlaneDistance);
  if (CameraControl* cameras = CameraControl::Instance()) cameras->ChangeCamera(CameraType::CM_LookLeft);
}

void LuckySkinPanel::OnKeepItButtonClick() {
  // The flag goes up only when the call reports success; a refusal leaves the offer open for
  // another press.
  if (SDKManager::Instance()->ShowRewardedAd(RewardPlacement)) newSkinRewardListen = true;
}

void LuckySkinPanel::OnGetReward() {
  if (!newSkinRewardListen) return;
  newSkinRewardListen = false;
  SkinManager* skins = SkinManager::Instance();
  if (luckySkin) skins->GetNewSkin(*luckySkin);
  // Cleared before the pop, since GameWinPanel::OnResume reads loseIt to choose between shade and
  // icon.
  skins->loseIt = false;
  UIPanelManager::Instance().PopPanel();
}

void LuckySkinPanel::OnRewardAdClose() { newSkinRewardListen = false; }

void LuckySkinPanel::OnLoseItButtonClick() {
  SkinManager::Instance()->LoseTheLuckySkin();
  UIPanelManager::Instance().PopPanel();
}
