/*
 * Runs the screen between a won level and the next one: it works out the reward, swings a pointer
 * that multiplies it, fills the lucky skin's bar and pays the coins. OnEnter configures the panel
 * before activating it and then subscribes to the coin and video events. Update moves the pointer
 * and keeps moreRewardCount in step, until a claim clears rollBool and so freezes the amount. A
 * video claim is paid later, in OnGetReward, and only if MoreRewardListen is still set. OnExit
 * undoes the canvas mode, the pending tweens and the subscriptions.
 */
#include "game/ui/GameWinPanel.h"

#include <cmath>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/Material.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/skins/SkinInfo.h"
#include "game/skins/SkinManager.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UIPanelType.h"
#include "game/ui/UiShown.h"

namespace {

constexpr float kSwingLimit = 45.0f;
// At the default speed of 60 degrees a second the pointer is about 24 degrees back inside the
// limit after 0.4 seconds, well before the far limit, which is 90 degrees and 1.5 seconds away.
constexpr float kReverseRearm = 0.4f;
constexpr float kButtonsDelay = 3.5f;
constexpr float kLuckyFill = 1.2f;
constexpr int kBaseReward = 50;
// Has to stay above the confetti's local z of 1.3 from PanelConfig, or the panel would cover the
// confetti.
constexpr float kPlaneDistance = 2.0f;

}  // namespace

void GameWinPanel::Reflect(engine::FieldTable<GameWinPanel>& t) {
  t.Field("ClaimButton", &GameWinPanel::ClaimButton)
      .Field("nextButton", &GameWinPanel::nextButton)
      .Field("replayButton", &GameWinPanel::replayButton)
      .Field("MoneyText", &GameWinPanel::MoneyText)
      .Field("RewardMoneyText", &GameWinPanel::RewardMoneyText)
      .Field("MoreRewardMoneyText", &GameWinPanel::MoreRewardMoneyText)
      .Field("RewardAdImage", &GameWinPanel::RewardAdImage)
      .Field("SkinIconShade", &GameWinPanel::SkinIconShade)
      .Field("SkinIcon", &GameWinPanel::SkinIcon)
      .Field("shadeText", &GameWinPanel::shadeText)
      .Field("Pointer", &GameWinPanel::Pointer);
}

TETHERED_COMPONENT(GameWinPanel)

bool GameWinPanel::FirstCoinReward() { return engine::PlayerPrefs::GetInt(FirstCoinRewardKey, 1) == 1; }

void GameWinPanel::SetFirstCoinReward(bool value) {
  engine::PlayerPrefs::SetInt(FirstCoinRewardKey, value ? 1 : 0);
}

// Bounds are inclusive and tested from the narrowest out: 10 pays five times, 10.5 four, 33 three,
// and anything wider two, including a frame that overshoots the 45 degree limit.
int GameWinPanel::Multiplier(float deviation) {
  if (deviation <= 10) return 5;
  if (deviation <= 21) return 4;
  if (deviation <= 33) return 3;
  return 2;
}

void GameWinPanel::PanelInit() {
  // The panel is configured again at each opening; a second round of AddListener would make one
  // press pay twice.
  if (haveInit) return;
  haveInit = true;
  if (SkinIconShade) SkinShadeMat = SkinIconShade->material();
  canvas = GetComponentInParent<engine::Canvas>();
  if (nextButton) nextButton->onClick.AddListener(this, &GameWinPanel::OnNextButtonClick);
  if (replayButton) replayButton->onClick.AddListener(this, &GameWinPanel::OnReplayButtonClick);
  if (ClaimButton) ClaimButton->onClick.AddListener(this, &GameWinPanel::OnClaimButtonClick);
}

void GameWinPanel::PanelConfig() {
  PanelInit();
  DelayShowNextButton();
  GameControl* control = GameControl::Instance();
  // With 12 coins picked up this gives 62; a level without pickups still pays the base 50. It must
  // be set before ShowMoreReward below, which multiplies it.
  rewardCount = (control ? control->GotCoinCount : 0) + kBaseReward;
  if (MoneyText) MoneyText->text = std::to_string(GameSetting::CoinCount());
  if (RewardMoneyText) RewardMoneyText->text = std::to_string(rewardCount);
  rollBool = true;
  // A claim pressed before the first swing step still pays the multiple the pointer shows.
  ShowMoreReward(PointerDeviation());
  SetShown(RewardAdImage.get(), !FirstCoinReward());
  engine::Camera* cam = engine::Camera::main();
  if (canvas) canvas->SwitchRenderMode(engine::RenderMode::ScreenSpaceCamera, cam, kPlaneDistance);
  // The confetti sits nearer to the camera than the panel's plane, so it shows in front of it.
  vfx = cam ? cam->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
  if (vfx) {
    vfx->transform()->SetLocalPosition({0, -0.5f, 1.3f});
    vfx->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
    vfx->gameObject()->SetActive(true);
    vfx->Play();
  }
  LuckySkinShow();
}

void GameWinPanel::DelayShowNextButton() {
  // Killed ahead of the early return too, so a timer from an earlier showing cannot reveal the
  // buttons during a first win.
  buttonsDelay_.Kill();
  SetShown(nextButton.get(), false);
  SetShown(replayButton.get(), false);
  // The first win's only way on is the free claim.
  if (FirstCoinReward()) return;
  buttonsDelay_ = engine::Tween::DelayedCall(kButtonsDelay, [this] {
    SetShown(nextButton.get(), true);
    SetShown(replayButton.get(), true);
  });
}

void GameWinPanel::LuckySkinShow() {
  SkinManager* skins = SkinManager::Instance();
  const SkinInfo* lucky = skins ? skins->RandomLuckySkin() : nullptr;
  if (!lucky) {
    SetShown(SkinIconShade.get(), false);
    SetShown(shadeText.get(), false);
    SetShown(SkinIcon.get(), false);
    return;
  }
  SetShown(SkinIconShade.get(), true);
  SetShown(shadeText.get(), true);
  SetShown(SkinIcon.get(), false);
  // Levels 4, 5 and 6 give r = 1, 2 and 0, so the bar goes to 33, 66 (66.67 cut down) and 100
  // percent.
  const int r = GameControl::StoredLevel() % 3;
  const bool full = r == 0;
  // With a full bar the claim waits until the offer has been pushed; otherwise a press during the
  // fill could leave for the next level and the offer would be lost.
  if (ClaimButton) ClaimButton->SetInteractable(!full);
  const int target = full ? 100 : static_cast<int>(static_cast<float>(r) / 3.0f * 100.0f);
  if (shadeText) shadeText->text = "NEW SKIN:" + std::to_string(target) + "%";
  // Shared by the getter and the setter, which outlive this call; a local int would be gone by the
  // time the tween runs.
  auto fill = std::make_shared<int>(0);
  luckyFill_.Kill();
  luckyFill_ = engine::Tween::To<int>([fill] { return *fill; },
                                      [this, fill](int v) {
                                        *fill = v;
                                        if (SkinShadeMat)
                                          SkinShadeMat->SetFloat(engine::Image::kRevealProperty, v * 0.01f);
                                      },
                                      target, kLuckyFill)
                   .OnComplete([this, full] {
                     if (!full) return;
                     SkinManager* manager = SkinManager::Instance();
                     const SkinInfo* offer = manager ? manager->RandomLuckySkin() : nullptr;
                     if (SkinIcon && offer) SkinIcon->sprite = offer->Icon();
                     UIPanelManager::Instance().PushPanel(UIPanelType::LuckySkinPanel);
                     if (ClaimButton) ClaimButton->SetInteractable(true);
                     // Swapped underneath the offer, so a kept skin shows its icon on return;
                     // OnResume puts the shade back if loseIt is set.
                     SetShown(SkinIconShade.get(), false);
                     SetShown(shadeText.get(), false);
                     SetShown(SkinIcon.get(), true);
                   });
}

void GameWinPanel::Subscribe(bool on) {
  // One list serves both directions, so an event added in OnEnter is also removed in OnExit. The
  // lambda is generic because OnCoinChange takes an int and the other handlers take nothing.
  auto hook = [&](const auto& event, auto handler) {
    if (on)
      Messenger::AddListener(event, this, handler);
    else
      Messenger::RemoveListener(event, this, handler);
  };
  hook(StringMgr::CoinCountChange, &GameWinPanel::OnCoinChange);
  hook(StringMgr::GetReward, &GameWinPanel::OnGetReward);
  hook(StringMgr::CloseRewardAd, &GameWinPanel::OnRewardAdClose);
}

void GameWinPanel::OnEnter() {
  PanelConfig();
  gameObject()->SetActive(true);
  SDKManager::Instance()->OnLevelComplete(GameControl::StoredLevel());
  // Stays on until OnExit, even while the lucky skin panel lies on top, so that panel's video
  // reward reaches OnGetReward here as well.
  Subscribe(true);
}

void GameWinPanel::OnExit() {
  // At once: the next level's in-game panel places its sticks in screen pixels right after.
  if (canvas) canvas->SwitchRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  // The confetti and the pending steps belong to this showing: a lucky offer must not open over
  // the next level.
  if (vfx) vfx->Stop();
  buttonsDelay_.Kill();
  luckyFill_.Kill();
  gameObject()->SetActive(false);
  Subscribe(false);
}

void GameWinPanel::OnResume() {
  // A panel above (the lucky skin) put the shared canvas back on the screen when it closed; the
  // win panel belongs in camera space, behind its confetti.
  if (canvas) canvas->SwitchRenderMode(engine::RenderMode::ScreenSpaceCamera, engine::Camera::main(), kPlaneDistance);
  SkinManager* skins = SkinManager::Instance();
  if (!skins || !skins->loseIt) return;
  SetShown(SkinIconShade.get(), true);
  SetShown(shadeText.get(), true);
  SetShown(SkinIcon.get(), false);
}

void GameWinPanel::Update() {
  if (!rollBool || !Pointer) return;
  engine::Transform* t = Pointer->transform();
  t->Rotate({0, 0, PointerRotationDir * speed * engine::Time::deltaTime});
  const float deviation = PointerDeviation();
  if (deviation >= kSwingLimit && changeBool) {
    PointerRotationDir = -PointerRotationDir;
    changeBool = false;
    // One reversal per swing: the pointer is still past the limit for a few frames after turning.
    engine::Tween::DelayedCall(kReverseRearm, [this] { changeBool = true; });
  }
  ShowMoreReward(deviation);
}

float GameWinPanel::PointerDeviation() const {
  if (!Pointer) return 0;
  // Folds 0 to 360 degrees into a distance from upright: z = 350 gives 180 - 170 = 10, the same as
  // z = 10.
  const float z = Pointer->transform()->localEulerAngles().z;
  return 180.0f - std::abs(z - 180.0f);
}

void GameWinPanel::ShowMoreReward(float deviation) {
  // A reward of 62 at 15 degrees shows and pays 248.
  moreRewardCount = rewardCount * Multiplier(deviation);
  if (MoreRewardMoneyText) MoreRewardMoneyText->text = std::to_string(moreRewardCount);
}

void GameWinPanel::OnNextButtonClick() {
  GameSetting::SetCoinCount(GameSetting::CoinCount() + rewardCount);
  if (SkinManager* skins = SkinManager::Instance()) skins->OnNextLevelButtonClick();
  if (GameControl* control = GameControl::Instance()) control->LoadNextLevel();
}

void GameWinPanel::OnReplayButtonClick() {
  if (GameControl* control = GameControl::Instance()) control->GameReplay();
  SDKManager::Instance()->OnlevelRestart(GameControl::StoredLevel(), "Game_Win");
}

void GameWinPanel::OnClaimButtonClick() {
  if (FirstCoinReward()) {
    SetFirstCoinReward(false);
    rollBool = false;
    GameSetting::SetCoinCount(GameSetting::CoinCount() + moreRewardCount);
    if (GameControl* control = GameControl::Instance()) control->LoadNextLevel();
    return;
  }
  // On false nothing changes: the pointer swings on and the claim can be pressed again. Once a
  // video is shown, stopping the pointer keeps moreRewardCount at the multiple it had when the
  // player pressed.
  if (SDKManager::Instance()->ShowRewardedAd("4_coinReward")) {
    rollBool = false;
    MoreRewardListen = true;
  }
}

void GameWinPanel::OnGetReward() {
  // GetReward is a shared broadcast that the lucky skin panel and the shop slots also listen for;
  // the flag tells whether this panel asked. Lowering it first means a repeated event pays
  // nothing.
  if (!MoreRewardListen) return;
  MoreRewardListen = false;
  GameSetting::SetCoinCount(GameSetting::CoinCount() + moreRewardCount);
  if (GameControl* control = GameControl::Instance()) control->LoadNextLevel();
}

void GameWinPanel::OnRewardAdClose() { MoreRewardListen = false; }

void GameWinPanel::OnCoinChange(int count) {
  if (MoneyText) MoneyText->text = std::to_string(count);
}
