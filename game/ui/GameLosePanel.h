#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// The panel after a failed level: a title (the dog's own when the dog caused it), replay after an
// interstitial when one may be shown, and skip to the next level after a rewarded video.
class GameLosePanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<GameLosePanel>& t);

  // From the template.
  engine::Ref<engine::Button> ReplayButton;
  engine::Ref<engine::Button> SkipButton;
  engine::Ref<engine::Image> Title;
  engine::Ref<engine::Image> DogLoseTitle;
  bool haveInit = false;
  bool SkipRewardListen = false;

  void OnEnter() override;
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override;

  void OnReplayButtonClick();
  void OnSkipButtonClick();

 private:
  void LosePanelInit();
  void Subscribe(bool on);
  void OnGetReward();
  void OnRewardAdClose();
};
