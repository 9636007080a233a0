#pragma once
#include "engine/core/EnumNames.h"

namespace sdk {

// The kinds of advert unit.
enum class AdFormat { Interstitial, Rewarded, Banner };

}  // namespace sdk

TETHERED_ENUM_NAMES(sdk::AdFormat, {"interstitial", sdk::AdFormat::Interstitial},
                    {"rewarded", sdk::AdFormat::Rewarded}, {"banner", sdk::AdFormat::Banner})
