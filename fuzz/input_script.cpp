// Input scripts, as both programs read them: the input is the script file, loaded with the
// same step kinds the programs register (a tap names a control by its path), then played to
// its end into the input queue.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/SerializeContext.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file = fuzz::WriteDataFile("script.json", fuzz::Bytes(data, size));
  InputScript script;
  script.RegisterStep("tap", [](const nlohmann::json& v) -> std::string {
    return v.is_string() ? "" : "a tap names a control by its object path";
  });
  try {
    script.LoadFile(file);
  } catch (const LoadError&) {
    return 0;  // refused with the file, step and reason: what the programs report
  }
  script.Advance(script.duration());
  Input::BeginFrame();
  Input::Reset();
  return 0;
}
