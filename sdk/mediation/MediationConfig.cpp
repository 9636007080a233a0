/*
 * Turns a JSON file into the advert behaviour the mediation runs on, or into the built-in defaults
 * when a load error stops the reading. Load fills a config through the reflected field table, then
 * range-checks it, and a single catch handles failures from either step, so a caller never gets a
 * half-read config. For then picks one format's behaviour out of it.
 */
#include "sdk/mediation/MediationConfig.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/FileRead.h"

namespace sdk {
namespace {

void CheckRange(const AdBehaviour& b, const char* unit, engine::ReadContext& ctx) {
  // The unit's scope, and the field's inside each check, give a failure its JSON path, such as
  // rewarded and then fillRate.
  auto scope = ctx.Enter(unit);
  auto rate = [&](const char* name, float v) {
    // The negated form also rejects NaN, which fails both comparisons; 0 and 1 themselves pass.
    if (!(v >= 0.0f && v <= 1.0f)) {
      auto s = ctx.Enter(name);
      ctx.Fail("must be between 0 and 1");
    }
  };
  auto seconds = [&](const char* name, float v) {
    if (!(v >= 0.0f && v < 3600.0f)) {
      auto s = ctx.Enter(name);
      ctx.Fail("must be 0 or more seconds (under an hour)");
    }
  };
  rate("fillRate", b.fillRate);
  rate("displayFailureRate", b.displayFailureRate);
  seconds("loadDelay", b.loadDelay);
  seconds("length", b.length);
}

}  // namespace

const AdBehaviour& MediationConfig::For(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::Banner:
      return banner;
  }
  return interstitial;
}

std::string MediationConfig::DefaultFile() {
  return engine::Application::dataPath + "/Config/mediation.json";
}

MediationConfig MediationConfig::Load(const std::string& file) {
  MediationConfig config;
  try {
    engine::Json j = engine::ReadJsonFile(file);
    engine::ReadContext ctx(file);
    if (!j.is_object()) ctx.Fail("expected an object of advert units");
    engine::FieldTable<MediationConfig>::Of().Read(config, j, ctx);
    if (!(config.initDelay >= 0.0f && config.initDelay < 3600.0f)) {
      auto s = ctx.Enter("initDelay");
      ctx.Fail("must be 0 or more seconds (under an hour)");
    }
    CheckRange(config.interstitial, "interstitial", ctx);
    CheckRange(config.rewarded, "rewarded", ctx);
    CheckRange(config.banner, "banner", ctx);
  } catch (const engine::LoadError& e) {
    engine::Debug::LogError(std::string("Mediation: ") + e.what() + " (using the built-in advert behaviour)");
    // A fresh object, because config may already hold values taken from the file.
    return MediationConfig{};
  }
  return config;
}

}  // namespace sdk
