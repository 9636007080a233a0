/*
 * Keeps two toggles in step with the stored sound and vibration switches. OnEnter wires the
 * controls on the first opening, then copies the stored values into the toggles before activating
 * the panel. A player's change goes straight through the toggle handlers into GameSetting, so
 * closing has nothing left to save.
 */
#include "game/ui/SettingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameSetting.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/publisher/PublisherServices.h"

void SettingPanel::Reflect(engine::FieldTable<SettingPanel>& t) {
  t.Field("PrivacyButton", &SettingPanel::PrivacyButton)
      .Field("CloseButton", &SettingPanel::CloseButton)
      .Field("volumeToggle", &SettingPanel::volumeToggle)
      .Field("shakeToggle", &SettingPanel::shakeToggle);
}

TETHERED_COMPONENT(SettingPanel)

void SettingPanel::PanelInit() {
  // Listeners pile up if added twice: one press of the close button would then pop two panels.
  if (haveInit) return;
  haveInit = true;
  if (CloseButton) CloseButton->onClick.AddListener(this, [] { UIPanelManager::Instance().PopPanel(); });
  if (PrivacyButton) {
    PrivacyButton->onClick.AddListener(this, [] { sdk::PublisherServices::Instance().ShowConsentDialog(); });
    // Where consent rules do not apply there is no dialog to reopen.
    PrivacyButton->gameObject()->SetActive(sdk::PublisherServices::Instance().consentApplies());
  }
  if (volumeToggle) volumeToggle->onValueChanged.AddListener(this, &SettingPanel::OnVolumeToggleClick);
  if (shakeToggle) shakeToggle->onValueChanged.AddListener(this, &SettingPanel::OnShakeToggleClick);
}

void SettingPanel::PanelConfig() {
  const bool sound = GameSetting::AudioSwitch();
  // Set without notifying, so showing the stored value does not fire the handler; the direct call
  // below applies it once, also when the toggle is missing.
  if (volumeToggle) volumeToggle->SetIsOnWithoutNotify(sound);
  OnVolumeToggleClick(sound);
  const bool shake = GameSetting::ShakeSwitch();
  if (shakeToggle) shakeToggle->SetIsOnWithoutNotify(shake);
  OnShakeToggleClick(shake);
}

void SettingPanel::OnEnter() {
  PanelInit();
  PanelConfig();
  gameObject()->SetActive(true);
}

void SettingPanel::OnExit() { gameObject()->SetActive(false); }

// The toggles show their own off pictures; the switches store the choice and apply it.
void SettingPanel::OnVolumeToggleClick(bool isOn) { GameSetting::SetAudioSwitch(isOn); }

void SettingPanel::OnShakeToggleClick(bool isOn) { GameSetting::SetShakeSwitch(isOn); }
