#pragma once
#include <string>

#include "engine/io/SerializeContext.h"

namespace engine::fx_detail {

// The parsed contents of a JSON resource file; LoadError naming the file when it cannot be read
// or parsed.
Json ReadJsonFile(const std::string& file);

}  // namespace engine::fx_detail
