/*
 * Loads a whole file into memory and turns it into a JSON value, reporting each failure it detects
 * as a LoadError that names the source. Text passes through a bracket scan before the library's
 * parser sees it, so excessive nesting is refused before a value is built.
 */
#include "engine/io/FileRead.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Refuses text nested deeper than kMaxJsonDepth before the parser builds it. Brackets inside
// strings do not count; the text need not be valid JSON (the parser says what else is wrong).
void CheckNesting(const std::string& text, const std::string& file) {
  int depth = 0, line = 1;
  std::size_t lineStart = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped unseen, so the quote in \" does not end the
      // string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '\n':
        ++line;
        lineStart = i + 1;
        break;
      case '[':
      case '{':
        // With a limit of 1024, the 1024th open level passes and the 1025th throws. The reported
        // column counts bytes from 1.
        if (++depth > kMaxJsonDepth)
          throw LoadError(file, "",
                          "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                              " levels (line " + std::to_string(line) + ", column " +
                              std::to_string(i - lineStart + 1) + ")");
        break;
      case ']':
      case '}':
        // A stray closer must not push the depth below zero, or later openers would get extra
        // levels.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::string JsonErrorReason(const Json::exception& e) {
  std::string what = e.what();
  // "[json.exception.parse_error.101] parse error" becomes "parse error"; text without the closing
  // "] " stays whole.
  if (what.rfind("[json.exception.", 0) == 0)
    if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
  return what;
}

std::string ReadFileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file, "", "cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw LoadError(file, "", "cannot be read");
  return ss.str();
}

Json ParseJsonText(const std::string& text, const std::string& file) {
  // Must run before the parse, since its purpose is to stop deep values from being built.
  CheckNesting(text, file);
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw LoadError(file, "", "is not valid JSON: " + JsonErrorReason(e));
  } catch (const Json::out_of_range& e) {
    // A number beyond what a double holds (1e400).
    throw LoadError(file, "", "holds a number out of range: " + JsonErrorReason(e));
  } catch (const Json::exception& e) {
    throw LoadError(file, "", "cannot be read as JSON: " + JsonErrorReason(e));
  }
}

Json ReadJsonFile(const std::string& file) { return ParseJsonText(ReadFileBytes(file), file); }

}  // namespace engine
