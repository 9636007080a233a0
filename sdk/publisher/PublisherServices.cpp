/*
 * Joins the consent answer, remote configuration, the mediation and the analytics transport into
 * one start-up, driven from a frame hook. Initialize loads the settings and the stored answer,
 * opens the transport, then starts the remote fetch and the mediation. Two gates follow: the first
 * advert loads need the mediation up and consent settled, while the ready callbacks need the
 * mediation up and remote configuration settled. Tick delivers queued notifications, polls HTTP,
 * runs ready callbacks and pumps analytics, in that order.
 */
#include "sdk/publisher/PublisherServices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/io/EventLog.h"
#include "sdk/mediation/Mediation.h"
#include "sdk/publisher/AnalyticsTransport.h"
#include "sdk/publisher/ConsentDialog.h"
#include "sdk/publisher/HttpClient.h"

using namespace engine;

namespace sdk {
namespace {

// Just after the mediation's hook (Input 50).
constexpr int kHookOrder = 55;

// The holder is never freed, so static destruction does not tear the services down;
// DestroyInstance ends them, and a later Instance call makes new ones.
std::unique_ptr<PublisherServices>& TheInstance() {
  static auto* p = new std::unique_ptr<PublisherServices>();
  return *p;
}

bool Persistent(const std::string& folder) { return !folder.empty() && folder != ":memory:"; }

}  // namespace

PublisherServices::PublisherServices(Mediation& mediation) : mediation_(mediation) {
  hook_ = PlayerLoop::AddHook(FrameStage::Input, kHookOrder, [this] { Tick(); });
  initListener_ = mediation_.initialized.AddListener([this] {
    mediationUp_ = true;
    MaybeFirstLoads();
  });
  dialog_ = std::make_unique<ConsentDialog>();
  dialog_->onAnswer = [this](bool accepted) { OnAnswer(accepted); };
  http_ = std::make_unique<HttpClient>();
}

// Both registrations hold this, so they are removed before the members go.
PublisherServices::~PublisherServices() {
  PlayerLoop::RemoveHook(hook_);
  mediation_.initialized.RemoveListener(initListener_);
}

PublisherServices& PublisherServices::Instance() {
  auto& p = TheInstance();
  if (!p) p = std::make_unique<PublisherServices>(Mediation::Instance());
  return *p;
}

void PublisherServices::DestroyInstance() { TheInstance().reset(); }

// Has to come before Initialize, which copies values into the transport and starts the fetch from
// them. The range checks in PublisherSettings::Load are not run on settings given here.
void PublisherServices::UseSettings(PublisherSettings settings) {
  settings_ = std::move(settings);
  settingsGiven_ = true;
}

void PublisherServices::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  if (!settingsGiven_) settings_ = PublisherSettings::Load(PublisherSettings::DefaultFile());
  EventLog::Write("publisher", {{"op", "initialize"}, {"consentApplies", settings_.consentApplies}});
  // The stored answer is read before the mediation starts, because its initialized signal leads to
  // MaybeFirstLoads, which asks whether consent is settled.
  LoadConsent();

  AnalyticsTransport::Options o;
  o.folder = Application::persistentDataPath;
  o.endpoint = settings_.analyticsEndpoint;
  o.batchSize = settings_.analyticsBatchSize;
  o.retryDelay = settings_.analyticsRetryDelay;
  o.maxRetryDelay = settings_.analyticsMaxRetryDelay;
  o.requestTimeout = settings_.analyticsRequestTimeout;
  analytics_ = std::make_unique<AnalyticsTransport>(o);
  // Replayed in the order they were logged, ahead of later events. Their event log lines were
  // written at the time of the call, so only Track is called here.
  for (auto& [name, params] : early_) analytics_->Track(name, params);
  early_.clear();

  StartRemoteConfig();
  mediation_.Initialize();
  if (settings_.consentApplies && !consentAnswered_) OpenDialog();
}

// Work queued while frameCount is 10 runs in a Tick that sees 11 or more.
void PublisherServices::Later(std::function<void()> deliver) {
  pending_.push_back({Time::frameCount, std::move(deliver)});
}

void PublisherServices::StartRemoteConfig() {
  const std::string& where = settings_.remoteConfig;
  if (where.empty()) {
    remoteSettled_ = true;
    return;
  }
  if (HttpClient::IsHttp(where)) {
    // The callback copies where, as the reference points into settings_, which UseSettings can
    // replace. A failed fetch settles remote configuration too, so it does not hold up the ready
    // callbacks.
    http_->Get(where, settings_.remoteConfigTimeout, [this, where](const HttpClient::Response& r) {
      if (r.ok())
        remote_.Parse(r.body, where);
      else
        Debug::LogWarning("Remote config: cannot fetch " + where + " (" + r.error +
                          "); built-in values stay");
      remoteSettled_ = true;
    });
    return;
  }
  const std::string file =
      std::filesystem::path(where).is_absolute() ? where : Application::dataPath + "/" + where;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Debug::LogWarning("Remote config: cannot read " + file + "; built-in values stay");
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    remote_.Parse(ss.str(), file);
  }
  remoteSettled_ = true;
}

bool PublisherServices::isMediationReady() const { return mediationUp_ && remoteSettled_; }

// The stamp is the frame of this call, so a callback given when all is ready still waits for a
// later frame.
void PublisherServices::OnMediationReady(std::function<void()> callback) {
  readyCallbacks_.emplace_back(Time::frameCount, std::move(callback));
}

bool PublisherServices::isConsentComplete() const { return consentAnswered_ || !settings_.consentApplies; }

bool PublisherServices::isConsentDialogOpen() const { return dialog_->visible(); }

void PublisherServices::ShowConsentDialog() {
  if (dialog_->visible()) return;
  OpenDialog();
}

void PublisherServices::OpenDialog() {
  dialog_->Show();
  EventLog::Write("consent", {{"op", "open"}, {"complete", isConsentComplete()}});
  Later([this] { consentDialogOpened.Invoke(); });
}

void PublisherServices::OnAnswer(bool accepted) {
  // Drops a press that arrives once an earlier one has hidden the dialog.
  if (!dialog_->visible()) return;
  consentAnswered_ = true;
  consentGiven_ = accepted;
  SaveConsent();
  dialog_->Hide();
  EventLog::Write("consent", {{"op", "close"}, {"accepted", accepted}});
  Later([this] { consentDialogClosed.Invoke(); });
  MaybeFirstLoads();
}

std::string PublisherServices::consentFile() const {
  return Application::persistentDataPath + "/consent.json";
}

void PublisherServices::LoadConsent() {
  if (!Persistent(Application::persistentDataPath)) return;
  std::ifstream in(consentFile());
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  // The last argument turns parse exceptions off: bad JSON comes back as a discarded value and
  // joins the other unreadable cases, which leave consentAnswered_ false.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  const bool readable = !j.is_discarded() && j.is_object() && j.contains("answered") &&
                        j["answered"].is_boolean() && j.contains("accepted") && j["accepted"].is_boolean();
  if (!readable || !j["answered"].get<bool>()) {
    Debug::LogWarning("Publisher services: " + consentFile() + " is unreadable; consent is asked again");
    return;
  }
  consentAnswered_ = true;
  consentGiven_ = j["accepted"].get<bool>();
}

void PublisherServices::SaveConsent() {
  if (!Persistent(Application::persistentDataPath)) return;
  std::error_code ec;
  std::filesystem::create_directories(Application::persistentDataPath, ec);
  const std::string file = consentFile();
  // The text goes to a temporary file first; the inner block closes the stream, and so flushes it,
  // before the rename puts it over the old answer.
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << nlohmann::json{{"answered", true}, {"accepted", consentGiven_}}.dump() << "\n";
    if (!out) {
      Debug::LogError("Publisher services: cannot write " + tmp + "; consent will be asked again");
      return;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) Debug::LogError("Publisher services: cannot write " + file + " (" + ec.message() + ")");
}

// Called when the mediation comes up and when an answer is given, so the two may come in either
// order and the later one starts the loads. The flag keeps a changed answer from loading again.
// Accepting and declining both settle consent.
void PublisherServices::MaybeFirstLoads() {
  if (firstLoadsDone_ || !mediationUp_ || !isConsentComplete()) return;
  firstLoadsDone_ = true;
  mediation_.Load(AdFormat::Interstitial, settings_.interstitialAdUnitId);
  mediation_.Load(AdFormat::Rewarded, settings_.rewardedAdUnitId);
  mediation_.Load(AdFormat::Banner, settings_.bannerAdUnitId);
}

void PublisherServices::LogEvent(AnalyticsEvent event, const Params& params) {
  LogCustomEvent(EnumToString(event), params);
}

void PublisherServices::LogCustomEvent(const std::string& name, const Params& params) {
  EventLog::Write("analytics", {{"name", name}, {"params", params.is_null() ? Params::object() : params}});
  if (analytics_)
    analytics_->Track(name, params);
  else
    early_.emplace_back(name, params);
}

void PublisherServices::Tick() {
  if (!pending_.empty()) {
    // Due entries are moved out and erased before they run, as a delivery may call Later and grow
    // pending_. In frame 11, stamps 10, 11, 10 split into two due, in their order, and one left.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [](const Pending& p) { return p.frame < Time::frameCount; });
    due.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(split));
    pending_.erase(pending_.begin(), split);
    for (auto& p : due) p.deliver();
  }
  // Polled before the readiness test, so a remote answer that ends here lets waiting callbacks run
  // in the same Tick.
  http_->Poll();
  if (isMediationReady() && !readyLogged_) {
    readyLogged_ = true;
    EventLog::Write("publisher", {{"op", "mediation-ready"}});
  }
  if (isMediationReady() && !readyCallbacks_.empty()) {
    std::vector<std::function<void()>> due;
    auto split = std::stable_partition(readyCallbacks_.begin(), readyCallbacks_.end(),
                                       [](const auto& c) { return c.first < Time::frameCount; });
    for (auto it = readyCallbacks_.begin(); it != split; ++it) due.push_back(std::move(it->second));
    readyCallbacks_.erase(readyCallbacks_.begin(), split);
    for (auto& c : due) c();
  }
  // Comes last, so events tracked by the callbacks above are covered by this frame's Pump.
  if (analytics_) analytics_->Pump(Time::unscaledDeltaTime);
}

}  // namespace sdk
