#pragma once
#include <string>

#include "sdk/mediation/AdFormat.h"

namespace sdk {

// Which advert an event is about: its unit, its kind and the placement it was shown for (empty
// until it is shown).
struct AdInfo {
  std::string adUnitId;
  AdFormat format = AdFormat::Interstitial;
  std::string placement;
  std::string networkName = "Stand-in";
};

}  // namespace sdk
