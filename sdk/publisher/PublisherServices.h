#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Signal.h"
#include "sdk/publisher/AnalyticsEvent.h"
#include "sdk/publisher/PublisherSettings.h"
#include "sdk/publisher/RemoteConfig.h"

namespace sdk {

class AnalyticsTransport;
class ConsentDialog;
class HttpClient;
class Mediation;

// The publisher's services SDK as the game sees it: start-up, the consent dialog, remote
// configuration, the advert unit identifiers and the analytics transport.
//
// Initialize reads Config/publisher.json (unless settings were given), the player's consent
// answer and the analytics queue from the data folder, starts fetching remote configuration and
// initialises the mediation. At a first start where consent rules apply it opens the consent
// dialog. Once consent is settled (answered, or not applying) and the mediation is up, it makes
// the first advert loads and the banner. Notifications (the dialog's opened and closed, the
// mediation-ready call-back) run on the main thread in a later frame than their cause, from the
// services' frame hook, which also polls the network: nothing here waits on it.
class PublisherServices {
 public:
  // Parameters of an analytics event, in the order they are sent.
  using Params = nlohmann::ordered_json;

  explicit PublisherServices(Mediation& mediation);
  ~PublisherServices();
  PublisherServices(const PublisherServices&) = delete;
  PublisherServices& operator=(const PublisherServices&) = delete;

  // The process-wide services, on Mediation::Instance(), created on first use.
  static PublisherServices& Instance();
  static void DestroyInstance();

  // Uses these settings instead of reading Config/publisher.json at Initialize.
  void UseSettings(PublisherSettings settings);
  const PublisherSettings& settings() const { return settings_; }

  void Initialize();
  bool isInitialized() const { return initialized_; }

  // Consent. `consentApplies`: whether the rules apply to this player. `isConsentComplete`: the
  // player has answered (or there is nothing to answer). ShowConsentDialog opens the dialog again
  // (the settings panel's privacy button); an answer is kept in the data folder.
  bool consentApplies() const { return settings_.consentApplies; }
  bool isConsentComplete() const;
  bool hasUserConsent() const { return consentGiven_; }
  void ShowConsentDialog();
  bool isConsentDialogOpen() const;
  engine::Signal<> consentDialogOpened;
  engine::Signal<> consentDialogClosed;

  // Calls back once the mediation is initialised and remote configuration has arrived (or could
  // not be had), in a later frame than this call; at once in the next frame when already so.
  void OnMediationReady(std::function<void()> callback);
  bool isMediationReady() const;

  // Remote configuration: fills a record (its Reflect table) by field name, see RemoteConfig.
  const RemoteConfig& remoteConfig() const { return remote_; }
  template <class T>
  void FillFromRemoteConfig(T& record) const {
    remote_.Fill(record);
  }

  const std::string& interstitialAdUnitId() const { return settings_.interstitialAdUnitId; }
  const std::string& rewardedAdUnitId() const { return settings_.rewardedAdUnitId; }
  const std::string& bannerAdUnitId() const { return settings_.bannerAdUnitId; }

  // Analytics: an "analytics" line of the event log, then the transport. Events sent before
  // Initialize wait in memory until it opens the queue.
  void LogEvent(AnalyticsEvent event, const Params& params);
  void LogCustomEvent(const std::string& name, const Params& params);
  AnalyticsTransport* analytics() { return analytics_.get(); }

 private:
  void Tick();
  void Later(std::function<void()> deliver);
  void StartRemoteConfig();
  void OpenDialog();
  void OnAnswer(bool accepted);
  void LoadConsent();
  void SaveConsent();
  std::string consentFile() const;
  void MaybeFirstLoads();

  Mediation& mediation_;
  PublisherSettings settings_;
  bool settingsGiven_ = false;
  bool initialized_ = false;
  bool consentAnswered_ = false;
  bool consentGiven_ = false;
  bool mediationUp_ = false;
  bool remoteSettled_ = false;
  bool firstLoadsDone_ = false;
  bool readyLogged_ = false;
  RemoteConfig remote_;
  std::vector<std::pair<int, std::function<void()>>> readyCallbacks_;
  struct Pending {
    int frame;
    std::function<void()> deliver;
  };
  std::vector<Pending> pending_;
  std::vector<std::pair<std::string, Params>> early_;
  std::unique_ptr<ConsentDialog> dialog_;
  std::unique_ptr<AnalyticsTransport> analytics_;
  std::unique_ptr<HttpClient> http_;
  std::uint64_t hook_ = 0;
  std::uint64_t initListener_ = 0;
};

}  // namespace sdk
