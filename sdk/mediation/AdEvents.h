#pragma once
#include <string>

#include "engine/core/Signal.h"
#include "sdk/mediation/AdError.h"
#include "sdk/mediation/AdInfo.h"
#include "sdk/mediation/AdReward.h"

namespace sdk {

// The notifications of one kind of advert unit. They are raised on the main thread, from the
// mediation's frame hook, always in a frame after the call that caused them, never inside it.
// A rewarded advert that pays raises `reward` before `hidden`. Banners raise only `loaded`,
// `loadFailed` and `clicked`.
class AdEvents {
 public:
  engine::Signal<const AdInfo&> loaded;
  engine::Signal<const std::string& /*adUnitId*/, const AdError&> loadFailed;
  engine::Signal<const AdInfo&, const AdError&> displayFailed;
  engine::Signal<const AdInfo&> displayed;
  engine::Signal<const AdInfo&> clicked;
  engine::Signal<const AdInfo&> hidden;
  engine::Signal<const AdInfo&, const AdReward&> reward;
};

}  // namespace sdk
