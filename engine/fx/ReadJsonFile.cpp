/*
 * Reads the whole file into memory before parsing; an empty file therefore opens normally and is
 * reported as invalid JSON.
 */
#include "engine/fx/ReadJsonFile.h"

#include <fstream>
#include <sstream>

namespace engine::fx_detail {

Json ReadJsonFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file, "", "cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    throw LoadError(file, "", std::string("is not valid JSON: ") + e.what());
  }
}

}  // namespace engine::fx_detail
