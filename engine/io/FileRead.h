#pragma once
#include <string>

#include "engine/io/SerializeContext.h"

namespace engine {

// A whole file as bytes; LoadError "cannot be read" naming the file when it cannot be opened.
std::string ReadFileBytes(const std::string& file);
// A whole file parsed as JSON; LoadError naming the file when it cannot be read or parsed.
Json ReadJsonFile(const std::string& file);

}  // namespace engine
