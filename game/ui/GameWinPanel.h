#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/Tween.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class Material;
class ParticleSystem;
class Text;
}  // namespace engine

// The panel after a won level. Next pays the level's coins; claim pays them times the multiplier
// under the swinging pointer, for a rewarded video (free the very first time). It also fills the
// lucky skin's silhouette by the level number, full on every third level, and then offers the skin.
// Confetti from the main camera plays in front of it while it is shown.
class GameWinPanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<GameWinPanel>& t);

  static inline const char* const FirstCoinRewardKey = "FirstCoinReward";

  // From the template.
  engine::Ref<engine::Button> ClaimButton;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> replayButton;
  engine::Ref<engine::Text> MoneyText;
  engine::Ref<engine::Text> RewardMoneyText;
  engine::Ref<engine::Text> MoreRewardMoneyText;
  engine::Ref<engine::Image> RewardAdImage;
  engine::Ref<engine::Image> SkinIconShade;
  engine::Ref<engine::Image> SkinIcon;
  engine::Ref<engine::Text> shadeText;
  engine::Ref<engine::GameObject> Pointer;
  // Set up.
  std::shared_ptr<engine::Material> SkinShadeMat;
  engine::Ref<engine::ParticleSystem> vfx;
  engine::Ref<engine::Canvas> canvas;
  int rewardCount = 0;
  int moreRewardCount = 0;
  bool haveInit = false;
  bool rollBool = true;
  bool changeBool = true;
  int PointerRotationDir = 1;
  float speed = 60;
  bool MoreRewardListen = false;

  // "FirstCoinReward", default 1: true until the player's first claim.
  static bool FirstCoinReward();
  static void SetFirstCoinReward(bool value);
  // The claim multiplier for a pointer `deviation` degrees from upright.
  static int Multiplier(float deviation);

  void OnEnter() override;
  void OnPause() override {}
  void OnResume() override;
  void OnExit() override;

  void OnNextButtonClick();
  void OnReplayButtonClick();
  void OnClaimButtonClick();

  void Update() override;

 private:
  void PanelInit();
  void PanelConfig();
  void DelayShowNextButton();
  void LuckySkinShow();
  // The pointer's angle from upright, 0 to 180 degrees.
  float PointerDeviation() const;
  void ShowMoreReward(float deviation);
  void Subscribe(bool on);
  void OnCoinChange(int count);
  void OnGetReward();
  void OnRewardAdClose();

  engine::Tween buttonsDelay_;
  engine::Tween luckyFill_;
};
