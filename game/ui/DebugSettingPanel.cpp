/*
 * Runs a debug screen that changes the level, coins, ads switch, skin ownership and test group,
 * mostly by writing straight to the game's stores. OnEnter wires the buttons once and refreshes
 * what is shown before the object becomes visible. Level steps are stored at once, but the level
 * itself is loaded in OnExit, when the panel closes.
 */
#include "game/ui/DebugSettingPanel.h"

#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/skins/SkinInfo.h"
#include "game/skins/SkinManager.h"
#include "game/ui/UIPanelManager.h"

void DebugSettingPanel::Reflect(engine::FieldTable<DebugSettingPanel>& t) {
  t.Field("curLevelText", &DebugSettingPanel::curLevelText)
      .Field("LogSwitchToggle", &DebugSettingPanel::LogSwitchToggle)
      .Field("NoAdsToggle", &DebugSettingPanel::NoAdsToggle)
      .Field("addLevelButton", &DebugSettingPanel::addLevelButton)
      .Field("minusLevelButton", &DebugSettingPanel::minusLevelButton)
      .Field("UnlockSkinsButton", &DebugSettingPanel::UnlockSkinsButton)
      .Field("AddMoneyButton", &DebugSettingPanel::AddMoneyButton)
      .Field("CloseButton", &DebugSettingPanel::CloseButton)
      .Field("CleanButton", &DebugSettingPanel::CleanButton)
      .Field("ABtestButton", &DebugSettingPanel::ABtestButton)
      .Field("ABTestShowText", &DebugSettingPanel::ABTestShowText);
}

TETHERED_COMPONENT(DebugSettingPanel)

std::string DebugSettingPanel::ABTestCaption() {
  const ABTestGroup group = SDKManager::Instance()->TestGroup();
  // A group without a registered name gives null here, and its number is shown instead.
  const char* name = engine::EnumToString(group);
  return std::string("ABTest: \n") + (name ? name : std::to_string(static_cast<int>(group)));
}

void DebugSettingPanel::PanelInit() {
  // OnEnter calls this at every push. Without the flag a second opening would add a second
  // listener, and one press would step two levels.
  if (haveInit) return;
  haveInit = true;
  if (addLevelButton) addLevelButton->onClick.AddListener(this, [this] { StepLevel(1); });
  if (minusLevelButton) minusLevelButton->onClick.AddListener(this, [this] { StepLevel(-1); });
  if (NoAdsToggle) NoAdsToggle->onValueChanged.AddListener(this, &DebugSettingPanel::OnNoAdsToggle);
  if (UnlockSkinsButton) UnlockSkinsButton->onClick.AddListener(this, &DebugSettingPanel::UnlockSkins);
  if (AddMoneyButton)
    AddMoneyButton->onClick.AddListener(this, [] { GameSetting::SetCoinCount(kDebugCoins); });
  if (CleanButton)
    CleanButton->onClick.AddListener(this, [this] {
      if (GameControl* control = GameControl::Instance()) control->CleanData();
      // Reads the level again, since the number on show may predate the cleaning.
      ShowLevel();
    });
  if (ABtestButton) ABtestButton->onClick.AddListener(this, &DebugSettingPanel::ChangeABGroup);
  if (CloseButton) CloseButton->onClick.AddListener(this, [] { UIPanelManager::Instance().PopPanel(); });
}

void DebugSettingPanel::OnEnter() {
  PanelInit();
  if (ABTestShowText) ABTestShowText->text = ABTestCaption();
  ShowLevel();
  // The handler runs only when the toggle disagrees with the store.
  if (NoAdsToggle) NoAdsToggle->SetIsOn(GameSetting::NoAds());
  gameObject()->SetActive(true);
}

void DebugSettingPanel::OnExit() {
  // However many steps were made, the level loads once. Stepping up and back down still loads it,
  // because the flag records presses and not a difference.
  if (haveChangedLevel) {
    haveChangedLevel = false;
    if (GameControl* control = GameControl::Instance()) control->LoadLevel();
  }
  gameObject()->SetActive(false);
}

void DebugSettingPanel::ShowLevel() {
  if (!curLevelText) return;
  if (GameControl* control = GameControl::Instance())
    curLevelText->text = std::to_string(control->CurLevel());
}

void DebugSettingPanel::StepLevel(int by) {
  GameControl* control = GameControl::Instance();
  if (!control) return;
  haveChangedLevel = true;
  control->SetCurLevel(control->CurLevel() + by);  // the store keeps it at 1 or more
  // Shows the level read back from the control instead of the computed sum, so a step below 1
  // displays the level that was kept.
  ShowLevel();
}

void DebugSettingPanel::OnNoAdsToggle(bool isOn) {
  GameSetting::SetNoAds(isOn);
  SDKManager::Instance()->HideBanner();
}

void DebugSettingPanel::UnlockSkins() {
  const SkinManager* skins = SkinManager::Instance();
  if (!skins) return;
  // This is the mark SkinManager::CheckSkinGot reads. Writing it directly skips GetNewSkin, so no
  // skin is put on and no unlock is reported.
  for (const SkinInfo& skin : skins->skinsInfo) engine::PlayerPrefs::SetInt(skin.ID, 1);
}

void DebugSettingPanel::ChangeABGroup() {
  SDKManager::Instance()->ChangeABGroup();
  // The caption asks for the group again, so it must be rebuilt after the change.
  if (ABTestShowText) ABTestShowText->text = ABTestCaption();
}
