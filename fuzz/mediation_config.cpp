// The advert stand-in's behaviour file, as the mediation reads it at start-up: the input is
// Config/mediation.json, read with MediationConfig::Load. Whatever it hands out, read or built
// in, must hold rates in 0..1 and delays in 0..3600 s, and writes back to a file that reads the same.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/io/FieldTable.h"
#include "fuzz/FuzzSupport.h"
#include "sdk/mediation/MediationConfig.h"

namespace {

bool InRange(const sdk::AdBehaviour& b) {
  auto rate = [](float v) { return v >= 0.0f && v <= 1.0f; };
  auto seconds = [](float v) { return v >= 0.0f && v < 3600.0f; };
  return rate(b.fillRate) && rate(b.displayFailureRate) && seconds(b.loadDelay) && seconds(b.length);
}

bool Same(const sdk::AdBehaviour& a, const sdk::AdBehaviour& b) {
  return a.fillRate == b.fillRate && a.loadDelay == b.loadDelay &&
         a.displayFailureRate == b.displayFailureRate && a.length == b.length &&
         a.rewardEarned == b.rewardEarned;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::WriteDataFile("Config/mediation.json", fuzz::Bytes(data, size));
  const sdk::MediationConfig c = sdk::MediationConfig::Load(file);
  if (!(c.initDelay >= 0.0f && c.initDelay < 3600.0f) || !InRange(c.interstitial) || !InRange(c.rewarded) ||
      !InRange(c.banner))
    __builtin_trap();

  engine::WriteContext w;
  engine::Json written;
  engine::FieldTable<sdk::MediationConfig>::Of().Write(c, written, w);
  const sdk::MediationConfig back =
      sdk::MediationConfig::Load(fuzz::WriteDataFile("Config/mediation.json", written.dump()));
  if (back.initDelay != c.initDelay || !Same(back.interstitial, c.interstitial) ||
      !Same(back.rewarded, c.rewarded) || !Same(back.banner, c.banner))
    __builtin_trap();
  return 0;
}
