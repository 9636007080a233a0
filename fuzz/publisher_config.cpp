// The publisher services' files: the input is the settings file Config/publisher.json, optionally
// followed by a NUL byte and the remote configuration, Config/remote-config.json. The settings are
// read with PublisherSettings::Load and checked against the ranges it promises; the remote
// configuration is parsed as the services parse the file they fetch, then fills a record by field
// name the way FillFromRemoteConfig does, over the kinds of field the game's records hold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/io/FieldTable.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/publisher/PublisherSettings.h"
#include "sdk/publisher/RemoteConfig.h"

namespace {

// Shaped like the game's advert pacing record: seconds, counters, switches and A/B labels.
struct PacingRecord {
  float interstitialTimer = 30.0f;
  float RVInterstitialTimer = 0.0f;
  float InterstitialStartTimer = 30.0f;
  int InterstitialStartLevel = 2;
  int level_optimized = 0;
  bool showBanner = true;
  std::string ab_experiment_group = "a";

  static void Reflect(engine::FieldTable<PacingRecord>& t) {
    t.Field("interstitialTimer", &PacingRecord::interstitialTimer)
        .Field("RVInterstitialTimer", &PacingRecord::RVInterstitialTimer)
        .Field("InterstitialStartTimer", &PacingRecord::InterstitialStartTimer)
        .Field("InterstitialStartLevel", &PacingRecord::InterstitialStartLevel)
        .Field("level_optimized", &PacingRecord::level_optimized)
        .Field("showBanner", &PacingRecord::showBanner)
        .Field("ab_experiment_group", &PacingRecord::ab_experiment_group);
  }
};

std::string ReadBack(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = fuzz::Bytes(data, size);
  const std::size_t nul = input.find('\0');
  const std::string settingsFile = fuzz::WriteDataFile("Config/publisher.json", input.substr(0, nul));
  const std::string remoteFile =
      fuzz::WriteDataFile("Config/remote-config.json",
                          nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));

  const sdk::PublisherSettings s = sdk::PublisherSettings::Load(settingsFile);
  // What Load promises of any settings it hands out, read or built in.
  if (!(s.analyticsBatchSize >= 1 && s.analyticsBatchSize <= 1000) || !(s.analyticsRetryDelay > 0) ||
      !(s.analyticsMaxRetryDelay >= s.analyticsRetryDelay) || !(s.analyticsRequestTimeout > 0) ||
      !(s.remoteConfigTimeout > 0) || !std::isfinite(s.analyticsMaxRetryDelay))
    __builtin_trap();

  sdk::RemoteConfig remote;
  PacingRecord record;
  if (remote.Parse(ReadBack(remoteFile), remoteFile)) {
    remote.Fill(record);
    // A second fill from the same variables lands on the same record.
    PacingRecord again = record;
    remote.Fill(again);
    if (again.ab_experiment_group != record.ab_experiment_group ||
        again.level_optimized != record.level_optimized ||
        again.InterstitialStartLevel != record.InterstitialStartLevel ||
        again.showBanner != record.showBanner || again.interstitialTimer != record.interstitialTimer)
      __builtin_trap();
  }
  engine::WriteContext w;
  engine::Json written;
  engine::FieldTable<PacingRecord>::Of().Write(record, written, w);
  return 0;
}
