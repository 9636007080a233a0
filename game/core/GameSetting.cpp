#include "GameSetting.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/io/PlayerPrefs.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"

using engine::PlayerPrefs;

int GameSetting::CoinCount() { return PlayerPrefs::GetInt("CoinCount", 0); }

void GameSetting::SetCoinCount(int value) {
  PlayerPrefs::SetInt("CoinCount", value);
  Messenger::Broadcast(StringMgr::CoinCountChange, value);
}

bool GameSetting::AudioSwitch() { return PlayerPrefs::GetInt("NoAudio", 1) == 1; }

void GameSetting::SetAudioSwitch(bool on) {
  PlayerPrefs::SetInt("NoAudio", on ? 1 : 0);
  VolumeConfig();
}

bool GameSetting::ShakeSwitch() { return PlayerPrefs::GetInt("ShakeSwitch", 1) == 1; }

void GameSetting::SetShakeSwitch(bool on) { PlayerPrefs::SetInt("ShakeSwitch", on ? 1 : 0); }

bool GameSetting::NoAds() { return PlayerPrefs::GetInt("NoAds", 0) == 1; }

void GameSetting::SetNoAds(bool on) { PlayerPrefs::SetInt("NoAds", on ? 1 : 0); }

void GameSetting::VolumeConfig() {
  const bool on = AudioSwitch();
  const float volume = on ? 1.0f : 0.0f;
  for (auto* source : engine::FindObjectsOfType<engine::AudioSource>()) source->SetVolume(volume);
  // The sources of the scene are not all there is: one-shots and sources made later get their own
  // volume, so the switch also mutes the listener.
  engine::AudioListener::SetMute(!on);
}
