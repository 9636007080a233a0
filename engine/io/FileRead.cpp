#include "engine/io/FileRead.h"

#include <fstream>
#include <sstream>

namespace engine {

std::string ReadFileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file, "", "cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw LoadError(file, "", "cannot be read");
  return ss.str();
}

Json ReadJsonFile(const std::string& file) {
  std::string text = ReadFileBytes(file);
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw LoadError(file, "", std::string("is not valid JSON: ") + e.what());
  }
}

}  // namespace engine
