#pragma once
// The JSON value type by name only, for headers that declare readers (FromJson, field codecs).
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::json;
}  // namespace engine
