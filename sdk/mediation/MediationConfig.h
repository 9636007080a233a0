#pragma once
#include <string>

#include "engine/io/FieldTable.h"
#include "sdk/mediation/AdBehaviour.h"
#include "sdk/mediation/AdFormat.h"

namespace sdk {

// The stand-in's behaviour, from Config/mediation.json in the game data folder:
//   {"initDelay": 0.2, "interstitial": {"fillRate": 0.9, ...}, "rewarded": {...}, "banner": {...}}
struct MediationConfig {
  float initDelay = 0.2f;  // seconds from Initialize to the initialised notification
  AdBehaviour interstitial;
  AdBehaviour rewarded;
  AdBehaviour banner{1.0f, 0.5f, 0.0f, 0.0f, false};

  static void Reflect(engine::FieldTable<MediationConfig>& t) {
    t.Field("initDelay", &MediationConfig::initDelay)
        .Field("interstitial", &MediationConfig::interstitial)
        .Field("rewarded", &MediationConfig::rewarded)
        .Field("banner", &MediationConfig::banner);
  }

  const AdBehaviour& For(AdFormat format) const;

  // Reads a config file. A missing, unreadable or malformed file, or a value out of range, is an
  // error line naming the file, the JSON path and the reason, and the whole file's built-in
  // defaults are used.
  static MediationConfig Load(const std::string& file);
  // Config/mediation.json under Application::dataPath.
  static std::string DefaultFile();
};

}  // namespace sdk
