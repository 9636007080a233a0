#pragma once
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

// The settings overlay of the in-game panel: the sound and vibration switches, which take effect
// at once and persist, the privacy button that reopens the consent dialog (only for players whom
// consent rules apply to) and the close button. Play goes on under it.
class SettingPanel : public BasePanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<SettingPanel>& t);

  engine::Ref<engine::Button> PrivacyButton;
  engine::Ref<engine::Button> CloseButton;
  engine::Ref<engine::Toggle> volumeToggle;
  engine::Ref<engine::Toggle> shakeToggle;
  bool haveInit = false;

  void OnEnter() override;
  void OnPause() override {}
  void OnResume() override {}
  void OnExit() override;

  void OnVolumeToggleClick(bool isOn);
  void OnShakeToggleClick(bool isOn);

 private:
  void PanelInit();
  void PanelConfig();
};
