/*
 * Gates and shows adverts, follows each one to its end and reports adverts and level progress to
 * analytics. Awake lets one manager subscribe to the mediation events and builds the timers; when
 * the mediation is ready, the remote configuration refills playerConfig, the stored A/B group and
 * those timers. Update advances the timers, and the Show methods read them before asking the
 * mediation for an advert. The event handlers then load the next advert and either continue the
 * game by interstitialMsg or broadcast to the waiting panel. The stored group name labels the
 * reports.
 */
#include "SDKManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/EnumNames.h"
#include "engine/core/OwnerScope.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/jobs/Tween.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UIPanelType.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/PublisherServices.h"

TETHERED_COMPONENT(SDKManager)

using engine::PlayerPrefs;
using sdk::AnalyticsEvent;
using Params = sdk::PublisherServices::Params;

namespace {

// Persisted keys of this manager.
const char* const kStartLevel = "StartLevel";
const char* const kCompleteLevel = "CompleteLevel";
const char* const kLevelOptimized = "level_optimized";
const char* const kAbExperimentGroup = "ab_experiment_group";

// The mediation SDK's name, at the head of the start-up line.
const char* const kMediationName = "Mediation";

// Seconds to wait after a failed load before trying again. Each further failure schedules another
// attempt, so there is no limit on the number of tries.
constexpr float kInterstitialRetrySeconds = 2;
constexpr float kRewardedRetrySeconds = 4;

sdk::Mediation& Ads() { return sdk::Mediation::Instance(); }
sdk::PublisherServices& Services() { return sdk::PublisherServices::Instance(); }

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// Claims the single active role, then subscribes before the services are initialised, so no event
// raised from that point on is missed.
void SDKManager::Awake() {
  // A second manager (a copy in another scene) would answer every advert event again.
  if (first_ && first_.get() != this) {
    Destroy(this);
    // Leaving here keeps the rejected copy from subscribing to anything or initialising the
    // services a second time.
    return;
  }
  first_ = this;
  sdk::Mediation& ads = Ads();
  ads.interstitial.loaded.AddListener(this, &SDKManager::OnInterstitialLoadedEvent);
  ads.interstitial.loadFailed.AddListener(this, &SDKManager::OnInterstitialFailedEvent);
  ads.interstitial.displayFailed.AddListener(this, &SDKManager::InterstitialFailedToDisplayEvent);
  ads.interstitial.hidden.AddListener(this, &SDKManager::OnInterstitialDismissedEvent);
  ads.rewarded.loaded.AddListener(this, &SDKManager::OnRewardedAdLoadedEvent);
  ads.rewarded.loadFailed.AddListener(this, &SDKManager::OnRewardedAdFailedEvent);
  ads.rewarded.displayFailed.AddListener(this, &SDKManager::OnRewardedAdFailedToDisplayEvent);
  ads.rewarded.displayed.AddListener(this, &SDKManager::OnRewardedAdDisplayedEvent);
  ads.rewarded.clicked.AddListener(this, &SDKManager::OnRewardedAdClickedEvent);
  ads.rewarded.hidden.AddListener(this, &SDKManager::OnRewardedAdDismissedEvent);
  ads.rewarded.reward.AddListener(this, &SDKManager::OnRewardedAdReceivedRewardEvent);
  ads.banner.loadFailed.AddListener(this, &SDKManager::OnBannerAdLoadFailed);

  Services().Initialize();

  // These lengths come from playerConfig as it stands before the remote values arrive;
  // OnMediationReady resets all three timers afterwards.
  interstitialTimer = MyTimer(playerConfig.interstitialTimer);
  InterstitialStartTimer = MyTimer(playerConfig.InterstitialStartTimer);
  RVInterstitialTimer = MyTimer(playerConfig.RVInterstitialTimer);
}

void SDKManager::Start() {
  // A manager turned away in Awake must not register either, or the configuration would be fetched
  // and stored twice.
  if (first_.get() != this) return;
  // The services keep the call-back past this manager; the handle makes a late call a no-op.
  Services().OnMediationReady([self = engine::Ref<SDKManager>(this)] {
    if (!self) return;
    engine::OwnerScope scope(self.get());
    self->OnMediationReady();
  });
}

// The remote values must be filled in first, because the log line, the stored group and the timers
// below are all taken from playerConfig.
void SDKManager::OnMediationReady() {
  Services().FillFromRemoteConfig(playerConfig);
  engine::Debug::LogError(std::string(kMediationName) + "初始化回调 获取广告机制数据\n ABtest版本为： " +
                          std::to_string(playerConfig.level_optimized) + "\n ABTest分组名为： " +
                          playerConfig.ab_experiment_group);
  // Stored because TestGroup and ABGroupName read the preferences, not playerConfig, so the group
  // also holds in later sessions before the mediation is ready.
  PlayerPrefs::SetInt(kLevelOptimized, playerConfig.level_optimized);
  PlayerPrefs::SetString(kAbExperimentGroup, playerConfig.ab_experiment_group);
  interstitialTimer.ResetTimer(playerConfig.interstitialTimer);
  InterstitialStartTimer.ResetTimer(playerConfig.InterstitialStartTimer);
  RVInterstitialTimer.ResetTimer(playerConfig.RVInterstitialTimer);
}

// Without this step the timers would not advance, and ShowInterstitial and ShowRewardedAd depend
// on their IsFinish flags.
void SDKManager::Update() {
  const float dt = engine::Time::deltaTime;
  interstitialTimer.OnUpdate(dt);
  InterstitialStartTimer.OnUpdate(dt);
  RVInterstitialTimer.OnUpdate(dt);
}

namespace {

// The level is the stored one, read when the event is logged, so a request and the close of its
// advert can carry different levels if the stored level changes in between.
Params AdParams(const std::string& placement, const std::string& abTest) {
  Params p = Params::object();
  p["placement"] = placement;
  p["level"] = GameControl::StoredLevel();
  p["ABtest"] = abTest;
  return p;
}

}  // namespace

// ---- interstitials ----

bool SDKManager::ShowInterstitial(GameStatus gameStatus) {
  // Recorded before any check, so a refused request also changes the occasion that later advert
  // events use as their label.
  interstitialMsg = gameStatus;
  const Params params = AdParams(engine::EnumToString(gameStatus), ABGroupName());
  // Logged ahead of the gates: refused requests count as requests, and only an advert handed to
  // the mediation also logs InterstitialStart.
  Services().LogEvent(AnalyticsEvent::InterstitialShowRequest, params);
  const std::string& unit = Services().interstitialAdUnitId();
  const bool ready = Ads().IsReady(unit);
  engine::Debug::Log(std::string("插屏广告加载。。。") + TrueFalse(ready));
  // Both timers must have finished and the stored level must have reached the threshold. With the
  // built-in threshold of 2, level 1 fails (2 <= 1 is false) and level 2 passes.
  if (interstitialTimer.IsFinish && InterstitialStartTimer.IsFinish &&
      playerConfig.InterstitialStartLevel <= static_cast<float>(GameControl::StoredLevel())) {
    // Refusing here leaves the interval timer finished, so the next request can succeed as soon as
    // an advert is ready.
    if (!ready || GameSetting::NoAds()) return false;
    // Restarted at the show and again in OnInterstitialDismissedEvent, so after a normal close the
    // full interval counts from the close.
    interstitialTimer.ReStart();
    Ads().Show(unit, engine::EnumToString(gameStatus));
    // Tells InterstitialFailedToDisplayEvent that a caller received true and still waits for the
    // game to continue.
    interstitialPending_ = true;
    Services().LogEvent(AnalyticsEvent::InterstitialStart, params);
    return true;
  }
  engine::Debug::Log("未达到插屏显示条件");
  return false;
}

void SDKManager::LoadInterstitial() {
  Ads().Load(sdk::AdFormat::Interstitial, Services().interstitialAdUnitId());
}

// Nothing to do on arrival: ShowInterstitial asks the mediation for readiness at each request.
void SDKManager::OnInterstitialLoadedEvent(const sdk::AdInfo&) {}

void SDKManager::OnInterstitialFailedEvent(const std::string&, const sdk::AdError&) {
  engine::Tween::DelayedCall(kInterstitialRetrySeconds, [this] { LoadInterstitial(); });
}

void SDKManager::InterstitialFailedToDisplayEvent(const sdk::AdInfo& info, const sdk::AdError&) {
  // The mediation reports a banner shown before it exists as a failed interstitial; not ours.
  if (info.adUnitId != Services().interstitialAdUnitId()) return;
  // The replacement is loaded whether or not the game was waiting for this advert; only the
  // continuation below depends on the flag.
  LoadInterstitial();
  Services().LogEvent(AnalyticsEvent::InterstitialFailedToDisplay,
                      AdParams(engine::EnumToString(interstitialMsg), ABGroupName()));
  // The caller was told an advert is showing and waits for its close, which will never come.
  if (std::exchange(interstitialPending_, false)) OnInterstitialHidden();
}

void SDKManager::OnInterstitialDismissedEvent(const sdk::AdInfo&) {
  // Cleared before the game continues, so a display failure reported later for the same advert
  // cannot continue it a second time.
  interstitialPending_ = false;
  LoadInterstitial();
  Services().LogEvent(AnalyticsEvent::InterstitialEnd,
                      AdParams(engine::EnumToString(interstitialMsg), ABGroupName()));
  OnInterstitialHidden();
  interstitialTimer.ReStart();
}

// Carries on from where the advert interrupted, by the occasion of the last request. Reached from
// a normal close and from a failed display alike.
void SDKManager::OnInterstitialHidden() {
  switch (interstitialMsg) {
    case GameStatus::GameWin:
      // The pop comes first, so the win panel takes the place of the panel on top instead of being
      // stacked over it.
      UIPanelManager::Instance().PopPanel();
      UIPanelManager::Instance().PushPanel(UIPanelType::GameWinPanel);
      break;
    // After a failure nothing has to be resumed.
    case GameStatus::GameFail:
      break;
    case GameStatus::GameFailReplay:
    case GameStatus::InGameReplay:
      // Both replay occasions restart the level; without a GameControl instance the request is
      // dropped.
      if (GameControl* control = GameControl::Instance()) control->GameReplay();
      break;
  }
}

// ---- rewarded videos ----

bool SDKManager::ShowRewardedAd(const std::string& require) {
  // Unlike the interstitial gates, this one refuses before the request is logged, so early taps
  // leave no analytics event. The NoAds setting is not consulted, so rewarded videos remain
  // available with it on.
  if (!RVInterstitialTimer.IsFinish) {
    engine::Debug::Log("未到激励加载间隔");
    return false;
  }
  const Params params = AdParams(require, ABGroupName());
  Services().LogEvent(AnalyticsEvent::RewardedShowRequest, params);
  const std::string& unit = Services().rewardedAdUnitId();
  const bool ready = Ads().IsReady(unit);
  engine::Debug::Log(std::string("激励广告加载。。。") + TrueFalse(ready));
  if (!ready) return false;
  // The occasion passed here is the caller's own text; interstitialMsg is not touched by rewarded
  // videos.
  Ads().Show(unit, require);
  Services().LogEvent(AnalyticsEvent::RewardedStart, params);
  return true;
}

void SDKManager::LoadRewardedAd() { Ads().Load(sdk::AdFormat::Rewarded, Services().rewardedAdUnitId()); }

void SDKManager::OnRewardedAdLoadedEvent(const sdk::AdInfo&) {}

// Only the load is repeated. No broadcast is needed, since no panel is waiting on a video that was
// never shown.
void SDKManager::OnRewardedAdFailedEvent(const std::string&, const sdk::AdError&) {
  engine::Tween::DelayedCall(kRewardedRetrySeconds, [this] { LoadRewardedAd(); });
}

void SDKManager::OnRewardedAdFailedToDisplayEvent(const sdk::AdInfo&, const sdk::AdError&) {
  LoadRewardedAd();
  Services().LogEvent(AnalyticsEvent::RewardedFailedToDisplay,
                      AdParams(engine::EnumToString(interstitialMsg), ABGroupName()));
  // The panel that asked set its awaiting flag; a close clears it, so no other video can pay it.
  Messenger::Broadcast(StringMgr::CloseRewardAd);
}

void SDKManager::OnRewardedAdDisplayedEvent(const sdk::AdInfo&) {}

void SDKManager::OnRewardedAdClickedEvent(const sdk::AdInfo&) {}

void SDKManager::OnRewardedAdDismissedEvent(const sdk::AdInfo&) {
  LoadRewardedAd();
  // Labelled with the last interstitial occasion, as the publisher's reports expect.
  Services().LogEvent(AnalyticsEvent::RewardedEnd,
                      AdParams(engine::EnumToString(interstitialMsg), ABGroupName()));
  Messenger::Broadcast(StringMgr::CloseRewardAd);
}

// The mediation reports a reward before the same video's close, so the awaiting panel still
// holds its flag here.
void SDKManager::OnRewardedAdReceivedRewardEvent(const sdk::AdInfo&, const sdk::AdReward&) {
  Messenger::Broadcast(StringMgr::GetReward);
}

// ---- banner ----

void SDKManager::ShowBanner() {
  // NoAds is checked only when showing; HideBanner works regardless, so a banner already on screen
  // can still be taken down.
  if (GameSetting::NoAds()) return;
  Ads().Show(Services().bannerAdUnitId());
}

void SDKManager::HideBanner() { Ads().Hide(Services().bannerAdUnitId()); }

// Only logged: unlike the other two formats, no retry is scheduled here.
void SDKManager::OnBannerAdLoadFailed(const std::string&, const sdk::AdError& error) {
  engine::Debug::LogError("Bannner 加载失败，错误Code：" + std::to_string(error.code));
}

// ---- level reports ----

namespace {

// Takes the level from the caller, whereas AdParams reads the stored one.
Params LevelParams(int level) {
  Params p = Params::object();
  p["level"] = level;
  return p;
}

}  // namespace

void SDKManager::OnLevelStart(int level) {
  // Each level is reported once, and only when it exceeds the highest reported so far. With 5
  // stored, starting level 3 or 5 returns here, while level 6 is stored and sent.
  if (level <= PlayerPrefs::GetInt(kStartLevel, 0)) return;
  PlayerPrefs::SetInt(kStartLevel, level);
  Params p = LevelParams(level);
  p["ABtest"] = ABGroupName();
  Services().LogEvent(AnalyticsEvent::LevelStarted, p);
  engine::Debug::Log("游戏开始打点：" + std::to_string(level));
}

// Uses the same highest-level rule as OnLevelStart under its own key, so starting a level does not
// suppress the report of its completion.
void SDKManager::OnLevelComplete(int level) {
  if (level <= PlayerPrefs::GetInt(kCompleteLevel, 0)) return;
  PlayerPrefs::SetInt(kCompleteLevel, level);
  Params p = LevelParams(level);
  p["ABtest"] = ABGroupName();
  Services().LogEvent(AnalyticsEvent::LevelCompleted, p);
  engine::Debug::Log("游戏完成打点：" + std::to_string(level));
}

// Keeps no mark in the preferences, so repeated failures of one level are each reported; restarts
// and skips work the same way.
void SDKManager::OnLevelFailed(int level) {
  Params p = LevelParams(level);
  p["ABtest"] = ABGroupName();
  Services().LogEvent(AnalyticsEvent::LevelFailed, p);
  engine::Debug::Log("游戏失败打点：" + std::to_string(level));
}

void SDKManager::OnlevelRestart(int level, const std::string& gameState) {
  Params p = LevelParams(level);
  p["gameState"] = gameState;
  p["ABtest"] = ABGroupName();
  Services().LogEvent(AnalyticsEvent::LevelRestart, p);
  engine::Debug::Log("游戏重开打点：" + std::to_string(level));
}

void SDKManager::OnlevelSkip(int level, const std::string& gameState) {
  Params p = LevelParams(level);
  p["gameState"] = gameState;
  p["ABtest"] = ABGroupName();
  Services().LogEvent(AnalyticsEvent::LevelSkipped, p);
  engine::Debug::Log("游戏跳关打点：" + std::to_string(level));
}

// Sent by name as a custom event, and without a level.
void SDKManager::OnSkinUnlock(const std::string& SkinName) {
  Params p = Params::object();
  p["SkinName"] = SkinName;
  p["ABtest"] = ABGroupName();
  Services().LogCustomEvent("Skin_unlocked", p);
}

// ---- A/B group ----

// Any stored number, in range or not: a number outside the enumeration is used unchanged.
ABTestGroup SDKManager::TestGroup() const {
  return static_cast<ABTestGroup>(PlayerPrefs::GetInt(kLevelOptimized, 0));
}

// The stored name wins over playerConfig. The built-in name serves only until the first
// OnMediationReady has stored one.
std::string SDKManager::ABGroupName() const {
  return PlayerPrefs::HasKey(kAbExperimentGroup) ? PlayerPrefs::GetString(kAbExperimentGroup)
                                                 : playerConfig.ab_experiment_group;
}

// A debug rotation; the running interval timer and the stored group name are left as they are.
void SDKManager::ChangeABGroup() {
  ABTestGroup next;
  float interval;
  const char* name;
  // Steps NoChange_30 to NoChange_15 to Default and back to NoChange_30. The switch works on the
  // integer because the stored number may match no enumerator; in that case nothing is changed.
  switch (static_cast<int>(TestGroup())) {
    case static_cast<int>(ABTestGroup::NoChange_30):
      next = ABTestGroup::NoChange_15, interval = 15, name = "a_0315_and";
      break;
    case static_cast<int>(ABTestGroup::NoChange_15):
      next = ABTestGroup::Default, interval = 15, name = "b_0315_and";
      break;
    case static_cast<int>(ABTestGroup::Default):
      next = ABTestGroup::NoChange_30, interval = 30, name = "c_0315_and";
      break;
    default:
      return;
  }
  PlayerPrefs::SetInt(kLevelOptimized, static_cast<int>(next));
  playerConfig.interstitialTimer = interval;
  playerConfig.ab_experiment_group = name;
}
