/*
 * Reads the publisher settings from a JSON file, checks their ranges and falls back to the
 * built-in values when a step raises a LoadError.
 */
#include "sdk/publisher/PublisherSettings.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/FileRead.h"

namespace sdk {

std::string PublisherSettings::DefaultFile() {
  return engine::Application::dataPath + "/Config/publisher.json";
}

PublisherSettings PublisherSettings::Load(const std::string& file) {
  PublisherSettings s;
  try {
    engine::Json j = engine::ReadJsonFile(file);
    engine::ReadContext ctx(file);
    if (!j.is_object()) ctx.Fail("expected an object of settings");
    engine::FieldTable<PublisherSettings>::Of().Read(s, j, ctx);
    // A failed check ends the load through the LoadError caught below, so the first bad field is
    // the one reported.
    auto check = [&](bool ok, const char* field, const char* why) {
      if (ok) return;
      auto scope = ctx.Enter(field);
      ctx.Fail(why);
    };
    check(s.analyticsBatchSize >= 1 && s.analyticsBatchSize <= 1000, "analyticsBatchSize",
          "must be 1 to 1000");
    check(s.analyticsRetryDelay > 0, "analyticsRetryDelay", "must be more than 0 seconds");
    // Equal values pass and keep the delay constant; a delay of 5 with a maximum of 2 is refused.
    check(s.analyticsMaxRetryDelay >= s.analyticsRetryDelay, "analyticsMaxRetryDelay",
          "must not be less than analyticsRetryDelay");
    check(s.analyticsRequestTimeout > 0, "analyticsRequestTimeout", "must be more than 0 seconds");
    check(s.remoteConfigTimeout > 0, "remoteConfigTimeout", "must be more than 0 seconds");
  } catch (const engine::LoadError& e) {
    engine::Debug::LogError(std::string("Publisher services: ") + e.what() +
                            " (using the built-in settings)");
    // A fresh object, not s, which may already hold part of the file: one bad field drops the
    // whole file's values.
    return PublisherSettings{};
  }
  return s;
}

}  // namespace sdk
