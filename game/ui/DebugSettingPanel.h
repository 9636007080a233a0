#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

// The tester's panel: moves the stored level (loaded when the panel closes), switches adverts off,
// owns every skin, fills the purse, wipes the progress and steps through the A/B groups. Nothing
// in play opens it; the window's testing keys do.
class DebugSettingPanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<DebugSettingPanel>& t);

  static constexpr int kDebugCoins = 9999;

  engine::Ref<engine::Text> curLevelText;
  engine::Ref<engine::Toggle> LogSwitchToggle;
  engine::Ref<engine::Toggle> NoAdsToggle;
  engine::Ref<engine::Button> addLevelButton;
  engine::Ref<engine::Button> minusLevelButton;
  engine::Ref<engine::Button> UnlockSkinsButton;
  engine::Ref<engine::Button> AddMoneyButton;
  engine::Ref<engine::Button> CloseButton;
  engine::Ref<engine::Button> CleanButton;
  engine::Ref<engine::Button> ABtestButton;
  engine::Ref<engine::Text> ABTestShowText;
  bool haveChangedLevel = false;
  bool haveInit = false;

  void OnEnter() override;
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override;

  // "ABTest: " and a line break, then the member name of the group (its number when it has none).
  static std::string ABTestCaption();

 private:
  void PanelInit();
  void ShowLevel();
  void StepLevel(int by);
  void OnNoAdsToggle(bool isOn);
  void UnlockSkins();
  void ChangeABGroup();
};
