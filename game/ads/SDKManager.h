#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "game/ads/PlayerConfig.h"
#include "game/core/GameEnums.h"
#include "game/core/MyTimer.h"
#include "game/core/Singleton.h"

namespace sdk {
struct AdError;
struct AdInfo;
struct AdReward;
}  // namespace sdk

// Decides when an advert may be shown and runs the interstitial, rewarded-video and banner flows
// on the mediation SDK; sends the level and advert analytics through the publisher's services and
// holds the player's A/B group. Process-wide, kept across scene loads.
//
// Rewarded videos: "GetReward" is broadcast as soon as the mediation reports the reward (which it
// does before that video's close), "CloseRewardAd" when the video closes or fails to display, so a
// panel that set its awaiting flag on a true ShowRewardedAd always sees its flag cleared.
// Interstitials: a true ShowInterstitial means the game continues when the advert has gone, closed
// or failed to display, by the occasion it was asked for (after a win: the win panel; after a
// replay request: the replay).
class SDKManager : public Singleton<SDKManager> {
 public:
  PlayerConfig playerConfig;
  MyTimer interstitialTimer{15};       // interval between interstitials
  MyTimer InterstitialStartTimer{30};  // start-up gate for interstitials; adverts never restart it
  MyTimer RVInterstitialTimer{0};      // start-up gate for rewarded videos; adverts never restart it
  GameStatus interstitialMsg = GameStatus::GameWin;  // occasion of the last interstitial request

  bool ShowInterstitial(GameStatus gameStatus);
  bool ShowRewardedAd(const std::string& require);
  void ShowBanner();
  void HideBanner();

  void OnLevelStart(int level);
  void OnLevelComplete(int level);
  void OnLevelFailed(int level);
  void OnlevelRestart(int level, const std::string& gameState);
  void OnlevelSkip(int level, const std::string& gameState);
  void OnSkinUnlock(const std::string& SkinName);

  ABTestGroup TestGroup() const;
  std::string ABGroupName() const;
  void ChangeABGroup();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnMediationReady();
  void LoadInterstitial();
  void LoadRewardedAd();

  void OnInterstitialLoadedEvent(const sdk::AdInfo& info);
  void OnInterstitialFailedEvent(const std::string& adUnitId, const sdk::AdError& error);
  void InterstitialFailedToDisplayEvent(const sdk::AdInfo& info, const sdk::AdError& error);
  void OnInterstitialDismissedEvent(const sdk::AdInfo& info);
  void OnInterstitialHidden();

  void OnRewardedAdLoadedEvent(const sdk::AdInfo& info);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, const sdk::AdError& error);
  void OnRewardedAdFailedToDisplayEvent(const sdk::AdInfo& info, const sdk::AdError& error);
  void OnRewardedAdDisplayedEvent(const sdk::AdInfo& info);
  void OnRewardedAdClickedEvent(const sdk::AdInfo& info);
  void OnRewardedAdDismissedEvent(const sdk::AdInfo& info);
  void OnRewardedAdReceivedRewardEvent(const sdk::AdInfo& info, const sdk::AdReward& reward);

  void OnBannerAdLoadFailed(const std::string& adUnitId, const sdk::AdError& error);

  // The manager that answers the adverts; a later one removes itself.
  inline static engine::Ref<SDKManager> first_;
  // An interstitial this manager put up and whose end the game still waits for.
  bool interstitialPending_ = false;
};
