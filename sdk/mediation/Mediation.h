#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "sdk/mediation/AdEvents.h"
#include "sdk/mediation/AdFormat.h"
#include "sdk/mediation/MediationConfig.h"

namespace engine {
class InputScript;
}

namespace sdk {

class AdvertOverlay;
class MediationDebugger;

// The advert-mediation SDK as the game sees it, with no network of adverts behind it: units are
// loaded, queried, shown and hidden by id, and every outcome arrives as an event of the unit's
// kind (AdEvents) on the main thread, in a later frame than the call that caused it.
//
// What an advert does comes from the config (fill rate, load delay, display failures, length,
// reward), drawn from the game's seeded engine::Random so a replay makes the same draws, or from
// the input script's "ad" steps (ApplyScriptOutcome). A full-screen advert is an overlay over the
// game with a countdown and a close button; while it is on screen the game is paused (time scale
// 0 and the audio listener paused) and advert time runs on unscaled time. It closes by itself
// when its length has played, paying a rewarded advert's reward first when one is earned; closing
// it earlier pays nothing. Every call and every event is an "ad" line of the event log.
class Mediation {
 public:
  enum class UnitState { Idle, Loading, Ready, Showing };

  Mediation();
  ~Mediation();
  Mediation(const Mediation&) = delete;
  Mediation& operator=(const Mediation&) = delete;

  // The process-wide mediation, created on first use; destroyed by DestroyInstance (end of run).
  static Mediation& Instance();
  static void DestroyInstance();

  // Uses this behaviour instead of reading Config/mediation.json at Initialize.
  void UseConfig(MediationConfig config);
  const MediationConfig& config() const { return config_; }

  // Starts the SDK; `initialized` fires once it is up. Loads and shows asked for before then fail.
  void Initialize();
  bool isInitialized() const { return initialized_; }
  engine::Signal<> initialized;

  // Asks for an advert for the unit; `loaded` or `loadFailed` follows. A unit already loading or
  // loaded is left as it is. For a banner this creates it; it appears once shown and loaded.
  void Load(AdFormat format, const std::string& adUnitId);
  // Whether the unit has an advert ready to show (true from the frame its `loaded` arrives).
  bool IsReady(const std::string& adUnitId) const;
  // Puts the unit's advert on screen for `placement`: `displayed` follows, or `displayFailed` when
  // nothing is ready, another advert is on screen or the display fails. The advert is used up.
  void Show(const std::string& adUnitId, const std::string& placement = "");
  // Takes a banner off screen, or closes the unit's full-screen advert as its close button does.
  void Hide(const std::string& adUnitId);

  AdEvents interstitial;
  AdEvents rewarded;
  AdEvents banner;
  AdEvents& events(AdFormat format);

  UnitState state(const std::string& adUnitId) const;
  // The full-screen advert on screen, if any.
  std::optional<AdInfo> showing() const;
  bool isBannerVisible() const;

  // The mediation debugger: a panel over everything listing the units and what they are doing.
  void ShowDebugger();
  void HideDebugger();
  bool isDebuggerVisible() const;
  std::vector<std::string> DebuggerLines() const;

  // Input-script outcomes ("ad" steps). With an advert on screen, "close" closes it unpaid and
  // "reward" plays it to the end (a rewarded one pays). With none on screen they are kept for the
  // next advert shown, which is why a script gives them at or before the show: the game, and so
  // script time, stands still while an advert is up. "fail-display" makes the next show fail;
  // "no-fill" empties the load in progress (the earliest), or else the next one asked for.
  // Returns an empty string, or why the outcome was refused.
  std::string ApplyScriptOutcome(const std::string& outcome);
  // Registers the "ad" step on a script (a value other than the four outcomes is refused when
  // the script is loaded); this mediation must outlive the script's run.
  void RegisterScriptStep(engine::InputScript& script);

 private:
  struct Unit {
    std::string id;
    AdFormat format = AdFormat::Interstitial;
    UnitState state = UnitState::Idle;
    double remaining = 0;   // of the load in progress
    bool fills = true;      // what the load in progress will give
    bool answered = false;  // its answer is on the way
    std::uint64_t loadOrder = 0;
    int requests = 0, fills_ = 0, shows = 0, failures = 0;
    std::string lastError;
    bool bannerWanted = false;
  };
  enum class End { None, Close, Watched };
  struct OnScreen {
    AdInfo info;
    double elapsed = 0;
    double length = 0;
    End scripted = End::None;
  };

  void Tick();
  // Runs `deliver` in the frame after this one (or later), in the order asked.
  void Later(std::function<void()> deliver);
  void FailShow(const AdInfo& info, int code, const std::string& message);
  void FinishShowing(bool watched, bool forceReward);
  void Pause();
  void Resume();
  void UpdateBanner();
  Unit* Find(const std::string& id);
  const Unit* Find(const std::string& id) const;

  MediationConfig config_;
  bool configGiven_ = false;
  bool initStarted_ = false;
  bool initialized_ = false;
  double initRemaining_ = 0;
  std::map<std::string, Unit> units_;
  std::uint64_t nextLoadOrder_ = 0;
  std::optional<OnScreen> onScreen_;
  int scriptedNoFill_ = 0;
  int scriptedFailDisplay_ = 0;
  std::deque<End> scriptedEnds_;

  struct Pending {
    int frame;
    std::function<void()> deliver;
  };
  std::vector<Pending> pending_;

  bool paused_ = false;
  float savedTimeScale_ = 1.0f;
  bool savedAudioPause_ = false;

  std::unique_ptr<AdvertOverlay> overlay_;
  std::unique_ptr<MediationDebugger> debugger_;
  std::uint64_t hook_ = 0;
};

}  // namespace sdk

TETHERED_ENUM_NAMES(sdk::Mediation::UnitState, {"Idle", sdk::Mediation::UnitState::Idle},
                    {"Loading", sdk::Mediation::UnitState::Loading},
                    {"Ready", sdk::Mediation::UnitState::Ready},
                    {"Showing", sdk::Mediation::UnitState::Showing})
