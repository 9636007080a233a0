/*
 * Replaces the variables with each parsed text, and supplies Fill with its second attempt at a
 * string and its warning.
 */
#include "sdk/publisher/RemoteConfig.h"

namespace sdk {

bool RemoteConfig::Parse(const std::string& text, const std::string& source) {
  source_ = source;
  // Emptied before parsing, so a malformed text leaves no variables from an earlier one.
  variables_ = nlohmann::json::object();
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError("Remote config: " + source + ": expected a JSON object of variables by name");
    return false;
  }
  variables_ = std::move(j);
  return true;
}

nlohmann::json RemoteConfig::Unquote(const nlohmann::json& value) {
  nlohmann::json j = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
  // A string within the string counts as unreadable too; TryRead fails on the null.
  if (j.is_discarded() || j.is_string()) return nullptr;
  return j;
}

void RemoteConfig::Warn(const std::string& field, const std::string& value, const std::string& kept) const {
  engine::Debug::LogWarning("Remote config: " + source_ + ": variable '" + field + "' = " + value +
                            " does not read as the field's type; '" + field + "' keeps " + kept);
}

}  // namespace sdk
