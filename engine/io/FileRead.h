#pragma once
#include <string>

#include "engine/io/SerializeContext.h"

namespace engine {

// Arrays and objects may nest this deep in any JSON file the engine reads. The JSON library's
// parser copes with more, but copying, comparing and writing a value recurse once per level.
inline constexpr int kMaxJsonDepth = 1024;

// A whole file as bytes; LoadError "cannot be read" naming the file when it cannot be opened.
std::string ReadFileBytes(const std::string& file);
// A whole file parsed as JSON; LoadError naming the file when it cannot be read or parsed.
Json ReadJsonFile(const std::string& file);
// JSON text that came from `file` (or another source it names), checked as ReadJsonFile does.
Json ParseJsonText(const std::string& text, const std::string& file);

// The reason in one of the JSON library's exceptions, without its "[json.exception...]" tag.
std::string JsonErrorReason(const Json::exception& e);

}  // namespace engine
