#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/io/FieldTable.h"

namespace sdk {

// Remote configuration variables by name, as the publisher's service delivers them: a JSON
// object whose values are JSON values or strings holding them ("15", "true").
class RemoteConfig {
 public:
  // Takes the variables from a JSON text; false, with an error line naming `source`, when it is
  // not a JSON object (the variables are then empty).
  bool Parse(const std::string& text, const std::string& source);
  const nlohmann::json& variables() const { return variables_; }
  const std::string& source() const { return source_; }

  // Sets each field of the record (its Reflect table) from the variable of the same name when
  // that variable exists, is not empty and reads as the field's type. A variable that does not
  // read leaves its field as it was and logs a warning naming the field; other fields keep
  // their values.
  template <class T>
  void Fill(T& record) const {
    for (const auto& entry : engine::FieldTable<T>::Of().entries()) {
      auto it = variables_.find(entry.name);
      if (it == variables_.end()) continue;
      const nlohmann::json& value = *it;
      if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) continue;
      if (!TryRead(record, entry, value) && !(value.is_string() && TryRead(record, entry, Unquote(value)))) {
        engine::WriteContext w;
        Warn(entry.name, value.dump(), entry.write(record, w).dump());
      }
    }
  }

 private:
  // A string variable read as the JSON it holds ("15" as 15); null when it holds none.
  static nlohmann::json Unquote(const nlohmann::json& value);
  void Warn(const std::string& field, const std::string& value, const std::string& kept) const;

  template <class T, class Entry>
  bool TryRead(T& record, const Entry& entry, const nlohmann::json& value) const {
    if (value.is_null()) return false;
    engine::ReadContext ctx(source_);
    auto scope = ctx.Enter(entry.name);
    try {
      T trial = record;  // a failed read must not leave a half-written field
      entry.read(trial, value, ctx);
      entry.read(record, value, ctx);
      return true;
    } catch (const engine::LoadError&) {
      return false;
    }
  }

  nlohmann::json variables_ = nlohmann::json::object();
  std::string source_ = "remote configuration";
};

}  // namespace sdk
