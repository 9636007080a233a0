#pragma once
#include <string>

#include "engine/io/FieldTable.h"

namespace sdk {

// The publisher services' settings, from Config/publisher.json in the game data folder.
struct PublisherSettings {
  // Whether consent rules apply to the player (a phone build asks the publisher's region lookup).
  bool consentApplies = false;
  std::string interstitialAdUnitId = "stand-in-interstitial";
  std::string rewardedAdUnitId = "stand-in-rewarded";
  std::string bannerAdUnitId = "stand-in-banner";
  // A file under the game data folder, or an http:// or https:// address.
  std::string remoteConfig = "Config/remote-config.json";
  float remoteConfigTimeout = 5.0f;
  // Where analytics batches are posted; empty: events are only written to analytics.jsonl.
  std::string analyticsEndpoint;
  int analyticsBatchSize = 20;
  float analyticsRetryDelay = 1.0f;  // after the first failure; doubles with each one after
  float analyticsMaxRetryDelay = 300.0f;
  float analyticsRequestTimeout = 10.0f;

  static void Reflect(engine::FieldTable<PublisherSettings>& t) {
    t.Field("consentApplies", &PublisherSettings::consentApplies)
        .Field("interstitialAdUnitId", &PublisherSettings::interstitialAdUnitId)
        .Field("rewardedAdUnitId", &PublisherSettings::rewardedAdUnitId)
        .Field("bannerAdUnitId", &PublisherSettings::bannerAdUnitId)
        .Field("remoteConfig", &PublisherSettings::remoteConfig)
        .Field("remoteConfigTimeout", &PublisherSettings::remoteConfigTimeout)
        .Field("analyticsEndpoint", &PublisherSettings::analyticsEndpoint)
        .Field("analyticsBatchSize", &PublisherSettings::analyticsBatchSize)
        .Field("analyticsRetryDelay", &PublisherSettings::analyticsRetryDelay)
        .Field("analyticsMaxRetryDelay", &PublisherSettings::analyticsMaxRetryDelay)
        .Field("analyticsRequestTimeout", &PublisherSettings::analyticsRequestTimeout);
  }

  // Reads a settings file. A missing, unreadable or malformed file, or a value out of range, is
  // an error line naming the file, the JSON path and the reason, and the built-in settings are
  // used.
  static PublisherSettings Load(const std::string& file);
  // Config/publisher.json under Application::dataPath.
  static std::string DefaultFile();
};

}  // namespace sdk
