/*
 * Plays the part of an advert SDK: timers, random draws and scripted outcomes decide whether
 * adverts load, show and pay. Calls such as Load and Show change state at once but put their
 * notifications in pending_, and Tick, run once in the Input stage, delivers them in a later frame
 * and moves the timers on. A unit goes from Idle through Loading to Ready, and a full-screen show
 * takes it back to Idle. At most one full-screen advert is held in onScreen_, and the game's time
 * and audio stay paused while it is there.
 */
#include "sdk/mediation/Mediation.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/io/EventLog.h"
#include "sdk/mediation/AdvertOverlay.h"
#include "sdk/mediation/MediationDebugger.h"

using namespace engine;

namespace sdk {
namespace {

// After the EventSystem (Input 10): a close tapped this frame is seen in this frame's tick.
constexpr int kHookOrder = 50;
// Float frame times summing to a whole delay still end it in that frame.
constexpr double kSlack = 1e-6;

// The holder is not freed, so the mediation is destroyed through DestroyInstance and not during
// static destruction, when the player loop may be gone.
std::unique_ptr<Mediation>& TheInstance() {
  static auto* p = new std::unique_ptr<Mediation>();
  return *p;
}

// One draw per decision whatever the rate, so a config change never shifts later draws' meaning.
bool Chance(float rate) {
  float v = Random::value();
  // The first test makes a rate of 1 certain even for a draw of 1, and the strict comparison makes
  // a rate of 0 impossible even for a draw of 0.
  return rate >= 1.0f || v < rate;
}

void LogAd(const char* op, const AdInfo& info, EventLog::Fields extra = nullptr) {
  EventLog::Fields f{
      {"op", op},
      {"format", EnumToString(info.format)},
      {"unit", info.adUnitId},
      {"placement", info.placement.empty() ? EventLog::Fields(nullptr) : EventLog::Fields(info.placement)}};
  // Extra fields are written last, so one with the name of a standard field replaces it.
  if (extra.is_object())
    for (auto& [k, v] : extra.items()) f[k] = v;
  EventLog::Write("ad", f);
}

EventLog::Fields ErrorFields(const AdError& e) { return {{"code", e.code}, {"message", e.message}}; }

}  // namespace

Mediation::Mediation() {
  hook_ = PlayerLoop::AddHook(FrameStage::Input, kHookOrder, [this] { Tick(); });
  overlay_ = std::make_unique<AdvertOverlay>();
  debugger_ = std::make_unique<MediationDebugger>();
  overlay_->onClose = [this] {
    if (onScreen_) Hide(onScreen_->info.adUnitId);
  };
  overlay_->onClick = [this] {
    if (!onScreen_) return;
    // Copied because the advert may be closed before the click is delivered in a later frame.
    AdInfo info = onScreen_->info;
    Later([this, info] {
      LogAd("clicked", info);
      events(info.format).clicked.Invoke(info);
    });
  };
  overlay_->onBannerClick = [this] {
    // The same search as in UpdateBanner, so the click goes to the unit whose banner is on screen;
    // the two conditions have to stay alike.
    for (auto& [id, u] : units_)
      if (u.format == AdFormat::Banner && u.bannerWanted && u.state == UnitState::Ready) {
        AdInfo info{id, AdFormat::Banner, ""};
        Later([this, info] {
          LogAd("clicked", info);
          banner.clicked.Invoke(info);
        });
        return;
      }
  };
  debugger_->onClose = [this] { HideDebugger(); };
}

Mediation::~Mediation() {
  // The hook captures this and must not outlive it. Resume then gives the game back its time scale
  // and audio if an advert was still on screen.
  PlayerLoop::RemoveHook(hook_);
  Resume();
}

Mediation& Mediation::Instance() {
  auto& p = TheInstance();
  if (!p) p = std::make_unique<Mediation>();
  return *p;
}

void Mediation::DestroyInstance() { TheInstance().reset(); }

// A config given before Initialize keeps the default file from being read. One given later applies
// to loads and shows from then on, but not to delays already counting down.
void Mediation::UseConfig(MediationConfig config) {
  config_ = std::move(config);
  configGiven_ = true;
}

void Mediation::Initialize() {
  if (initStarted_) return;
  initStarted_ = true;
  if (!configGiven_) config_ = MediationConfig::Load(MediationConfig::DefaultFile());
  initRemaining_ = config_.initDelay;
  EventLog::Write("ad", {{"op", "initialize"}});
}

AdEvents& Mediation::events(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::Banner:
      return banner;
  }
  // Reached only by a value outside the enum.
  return interstitial;
}

Mediation::Unit* Mediation::Find(const std::string& id) {
  auto it = units_.find(id);
  return it == units_.end() ? nullptr : &it->second;
}
const Mediation::Unit* Mediation::Find(const std::string& id) const {
  auto it = units_.find(id);
  return it == units_.end() ? nullptr : &it->second;
}

void Mediation::Later(std::function<void()> deliver) {
  // Stamped with the current frame, because Tick delivers only what earlier frames raised:
  // something raised in frame 10 arrives in frame 11 at the earliest.
  pending_.push_back({Time::frameCount, std::move(deliver)});
}

void Mediation::Load(AdFormat format, const std::string& adUnitId) {
  AdInfo info{adUnitId, format, ""};
  LogAd("load", info);
  // The first Load of a unit creates its record, and every call is counted in requests, even one
  // that is refused or needs no new load.
  Unit& u = units_[adUnitId];
  u.id = adUnitId;
  u.format = format;
  ++u.requests;
  if (!initialized_) {
    AdError e{AdError::kNotInitialised, "the SDK is not initialised yet"};
    u.lastError = e.message;
    Later([this, info, e] {
      LogAd("load-failed", info, ErrorFields(e));
      events(info.format).loadFailed.Invoke(info.adUnitId, e);
    });
    return;
  }
  // A load under way will answer for this call as well. When an advert is already waiting, nothing
  // further is raised.
  if (u.state == UnitState::Loading || u.state == UnitState::Ready) return;
  u.state = UnitState::Loading;
  u.answered = false;
  u.remaining = config_.For(format).loadDelay;
  u.loadOrder = ++nextLoadOrder_;
  // Whether the load fills is settled now, not when the delay ends, so a script can still change
  // it in between. A scripted no-fill is used up first and takes no random draw.
  if (scriptedNoFill_ > 0) {
    --scriptedNoFill_;
    u.fills = false;
  } else {
    u.fills = Chance(config_.For(format).fillRate);
  }
}

bool Mediation::IsReady(const std::string& adUnitId) const {
  const Unit* u = Find(adUnitId);
  return u && u->state == UnitState::Ready;
}

// Showing is not stored in the unit, whose own state is free to go through the next load while its
// advert is on screen. That is why onScreen_ is asked first.
Mediation::UnitState Mediation::state(const std::string& adUnitId) const {
  if (onScreen_ && onScreen_->info.adUnitId == adUnitId) return UnitState::Showing;
  const Unit* u = Find(adUnitId);
  return u ? u->state : UnitState::Idle;
}

std::optional<AdInfo> Mediation::showing() const {
  if (!onScreen_) return std::nullopt;
  return onScreen_->info;
}

bool Mediation::isBannerVisible() const { return overlay_->bannerVisible(); }

void Mediation::FailShow(const AdInfo& info, int code, const std::string& message) {
  AdError e{code, message};
  // A unit that was never loaded has no record to update, but its failure is still raised.
  if (Unit* u = Find(info.adUnitId)) {
    ++u->failures;
    u->lastError = message;
  }
  Later([this, info, e] {
    LogAd("display-failed", info, ErrorFields(e));
    events(info.format).displayFailed.Invoke(info, e);
  });
}

void Mediation::Show(const std::string& adUnitId, const std::string& placement) {
  Unit* u = Find(adUnitId);
  // A unit that was never loaded has no known format, so its failure goes to the interstitial
  // events.
  AdInfo info{adUnitId, u ? u->format : AdFormat::Interstitial, placement};
  LogAd("show", info);
  // Banners skip the checks below: the wish is remembered, and the strip appears as soon as the
  // unit is loaded. They neither pause the game nor take up onScreen_.
  if (u && u->format == AdFormat::Banner) {
    u->bannerWanted = true;
    UpdateBanner();
    return;
  }
  // Failures up to the on-screen check leave a loaded advert in place, so Show can be called
  // again. A display failure further down uses the advert up and needs a new Load.
  if (!initialized_) return FailShow(info, AdError::kNotInitialised, "the SDK is not initialised yet");
  if (!u || u->state != UnitState::Ready)
    return FailShow(info, AdError::kNotReady, "no advert is loaded for the unit");
  if (onScreen_) return FailShow(info, AdError::kAlreadyShowing, "another advert is on screen");
  u->state = UnitState::Idle;  // the advert is used up whatever happens next
  ++u->shows;
  bool fails;
  if (scriptedFailDisplay_ > 0) {
    --scriptedFailDisplay_;
    fails = true;
  } else {
    fails = Chance(config_.For(u->format).displayFailureRate);
  }
  if (fails) return FailShow(info, AdError::kDisplayFailed, "the advert could not be displayed");

  OnScreen s;
  s.info = info;
  s.length = config_.For(u->format).length;
  // Outcomes scripted while nothing was on screen are handed out one per advert, oldest first. An
  // advert that failed to display does not use one.
  if (!scriptedEnds_.empty()) {
    s.scripted = scriptedEnds_.front();
    scriptedEnds_.pop_front();
  }
  onScreen_ = s;
  overlay_->Show(info);
  overlay_->SetSecondsLeft(static_cast<float>(s.length),
                           info.format == AdFormat::Rewarded && config_.rewarded.rewardEarned);
  Pause();
  // Queued before the advert can end, so displayed is delivered ahead of reward and hidden even
  // when a script closes it in the same frame.
  Later([this, info] {
    LogAd("displayed", info);
    events(info.format).displayed.Invoke(info);
  });
}

void Mediation::Hide(const std::string& adUnitId) {
  Unit* u = Find(adUnitId);
  if (u && u->format == AdFormat::Banner) {
    LogAd("hide", {adUnitId, AdFormat::Banner, ""});
    u->bannerWanted = false;
    UpdateBanner();
    return;
  }
  if (onScreen_ && onScreen_->info.adUnitId == adUnitId) {
    LogAd("hide", onScreen_->info);
    // Closing by hand counts as not watched, so a rewarded advert pays nothing.
    FinishShowing(false, false);
  }
}

void Mediation::FinishShowing(bool watched, bool forceReward) {
  if (!onScreen_) return;
  // Copied before the reset destroys the original; the queued handlers need it in a later frame.
  AdInfo info = onScreen_->info;
  onScreen_.reset();
  overlay_->Hide();
  Resume();
  // A scripted reward pays even when the config says that watching earns nothing; otherwise the
  // advert must have played to its end and the config must allow it. The reward is queued ahead of
  // hidden, and the queue keeps that order.
  const bool pays =
      info.format == AdFormat::Rewarded && (forceReward || (watched && config_.rewarded.rewardEarned));
  if (pays) {
    Later([this, info] {
      AdReward r;
      LogAd("reward", info, {{"label", r.label}, {"amount", r.amount}});
      rewarded.reward.Invoke(info, r);
    });
  }
  Later([this, info] {
    LogAd("hidden", info);
    events(info.format).hidden.Invoke(info);
  });
}

void Mediation::Pause() {
  // Without this guard a second call would save the paused values, and Resume would then leave the
  // time scale at 0.
  if (paused_) return;
  paused_ = true;
  savedTimeScale_ = Time::timeScale;
  savedAudioPause_ = AudioListener::pause();
  Time::timeScale = 0.0f;
  AudioListener::SetPause(true);
}

void Mediation::Resume() {
  if (!paused_) return;
  paused_ = false;
  // Puts back what was saved instead of 1 and sound on, so a game that had paused itself before
  // the advert stays paused after it.
  Time::timeScale = savedTimeScale_;
  AudioListener::SetPause(savedAudioPause_);
}

// Has to run after a change to a banner's bannerWanted or readiness. Of several that qualify, the
// first in units_ is shown.
void Mediation::UpdateBanner() {
  for (auto& [id, u] : units_)
    if (u.format == AdFormat::Banner && u.bannerWanted && u.state == UnitState::Ready) {
      overlay_->SetBannerVisible(true, id);
      return;
    }
  overlay_->SetBannerVisible(false, "");
}

void Mediation::Tick() {
  // 1. Deliver what earlier frames raised. Handlers may call back in; what they raise waits for
  // the next frame.
  if (!pending_.empty()) {
    // The due entries are moved out before any is called, since a handler that reaches Later
    // appends to pending_ and would upset a loop over it. In frame 12, entries stamped 11, 11 and
    // 12 split into two to deliver, in the order they were raised, and one that stays.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [](const Pending& p) { return p.frame < Time::frameCount; });
    due.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(split));
    pending_.erase(pending_.begin(), split);
    for (auto& p : due) p.deliver();
  }

  // 2. Advance on real time: loads and adverts go on while the game is paused.
  const double dt = Time::unscaledDeltaTime;
  if (initStarted_ && !initialized_) {
    initRemaining_ -= dt;
    if (initRemaining_ <= kSlack) {
      initialized_ = true;  // loads asked for from now on are accepted
      // The flag is set in this tick but listeners hear of it in a later frame, so a Load in
      // between is already accepted.
      Later([this] {
        EventLog::Write("ad", {{"op", "initialized"}});
        initialized.Invoke();
      });
    }
  }
  // No handler is called inside this loop, only queued, so units_ cannot change while it is being
  // walked.
  for (auto& [id, u] : units_) {
    if (u.state != UnitState::Loading || u.answered) continue;
    // With a delay of 0.5 s and frames of 0.1 s, a load asked for after the tick of frame 10 is
    // answered in the tick of frame 15 and delivered in frame 16.
    u.remaining -= dt;
    if (u.remaining > kSlack) continue;
    AdInfo info{id, u.format, ""};
    // Still loading until the answer is delivered, so a Load in between is not a second request.
    u.answered = true;
    if (u.fills) {
      Later([this, info] {
        // Looked up again at delivery, so that the queued function holds no pointer into units_.
        Unit* unit = Find(info.adUnitId);
        if (!unit) return;
        unit->state = UnitState::Ready;
        ++unit->fills_;
        unit->lastError.clear();
        LogAd("loaded", info);
        // The strip is put up before the event, so listeners already find the banner visible.
        if (info.format == AdFormat::Banner) UpdateBanner();
        events(info.format).loaded.Invoke(info);
      });
    } else {
      Later([this, info] {
        Unit* unit = Find(info.adUnitId);
        if (!unit) return;
        // Back to Idle before the event is raised, so a handler can call Load again straight away.
        unit->state = UnitState::Idle;
        AdError e{AdError::kNoFill, "no fill"};
        unit->lastError = e.message;
        LogAd("load-failed", info, ErrorFields(e));
        events(info.format).loadFailed.Invoke(info.adUnitId, e);
      });
    }
  }

  if (onScreen_) {
    // This refers into onScreen_, which FinishShowing empties, so s must not be used after that
    // call. An advert opened by a handler earlier in this tick is already moved on here.
    OnScreen& s = *onScreen_;
    s.elapsed += dt;
    const bool earns = s.info.format == AdFormat::Rewarded && config_.rewarded.rewardEarned;
    // A scripted end comes before the clock and takes effect however little has played. Without
    // one, a 5 s advert at 0.25 s a frame ends on its twentieth tick.
    if (s.scripted == End::Close) {
      FinishShowing(false, false);
    } else if (s.scripted == End::Watched) {
      FinishShowing(true, true);
    } else if (s.elapsed + kSlack >= s.length) {
      FinishShowing(true, false);
    } else {
      overlay_->SetSecondsLeft(static_cast<float>(s.length - s.elapsed), earns);
    }
  }
  // Done last, so the lines show the state this tick has arrived at.
  if (debugger_->visible()) debugger_->Update(DebuggerLines());
}

// Returns an empty string when the outcome was taken, or the reason when it is unknown.
std::string Mediation::ApplyScriptOutcome(const std::string& outcome) {
  if (outcome == "close" || outcome == "reward") {
    const End end = outcome == "close" ? End::Close : End::Watched;
    if (onScreen_)
      onScreen_->scripted = end;  // takes effect in this frame's tick
    else
      scriptedEnds_.push_back(end);
    return "";
  }
  if (outcome == "fail-display") {
    ++scriptedFailDisplay_;
    return "";
  }
  if (outcome == "no-fill") {
    // Picks the oldest unanswered load that would have filled. Loads already bound to fail are
    // passed over, so two no-fill steps spoil two loads; with no candidate the outcome is kept for
    // the next Load.
    Unit* earliest = nullptr;
    for (auto& [id, u] : units_)
      if (u.state == UnitState::Loading && u.fills && !u.answered &&
          (!earliest || u.loadOrder < earliest->loadOrder))
        earliest = &u;
    if (earliest)
      earliest->fills = false;
    else
      ++scriptedNoFill_;
    return "";
  }
  return "unknown advert outcome '" + outcome + "' (close, reward, fail-display or no-fill)";
}

void Mediation::RegisterScriptStep(InputScript& script) {
  script.RegisterStep(
      "ad",
      [this](const nlohmann::json& v) -> std::string { return ApplyScriptOutcome(v.get<std::string>()); },
      [](const nlohmann::json& v) -> std::string {
        // This list has to match the names ApplyScriptOutcome handles: a new outcome must be added
        // in both places and in both messages.
        static const char* known[] = {"close", "reward", "fail-display", "no-fill"};
        if (v.is_string())
          for (const char* k : known)
            if (v.get_ref<const std::string&>() == k) return "";
        return "an advert outcome is one of close, reward, fail-display or no-fill, not " + v.dump();
      });
}

void Mediation::ShowDebugger() {
  EventLog::Write("ad", {{"op", "debugger"}, {"visible", true}});
  debugger_->Show(DebuggerLines());
}

void Mediation::HideDebugger() {
  // Keeps a close without an open debugger from writing a log line.
  if (!debugger_->visible()) return;
  EventLog::Write("ad", {{"op", "debugger"}, {"visible", false}});
  debugger_->Hide();
}

bool Mediation::isDebuggerVisible() const { return debugger_->visible(); }

std::vector<std::string> Mediation::DebuggerLines() const {
  std::vector<std::string> lines;
  lines.push_back(std::string("SDK: ") + (initialized_   ? "initialised"
                                          : initStarted_ ? "starting"
                                                         : "not started"));
  if (units_.empty()) lines.push_back("No advert units asked for yet");
  for (auto& [id, u] : units_) {
    // Asks state() instead of reading u.state, so the unit on screen is listed as showing.
    std::string line = std::string(EnumToString(u.format)) + " " + id + ": " + EnumToString(state(id));
    line += "  (loads " + std::to_string(u.requests) + ", filled " + std::to_string(u.fills_) + ", shown " +
            std::to_string(u.shows) + ", failed " + std::to_string(u.failures) + ")";
    if (!u.lastError.empty()) line += "  last error: " + u.lastError;
    lines.push_back(line);
  }
  if (onScreen_)
    lines.push_back("On screen: " + onScreen_->info.adUnitId + " for '" + onScreen_->info.placement + "'");
  return lines;
}

}  // namespace sdk
