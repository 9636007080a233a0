#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What every fuzz target shares: a private data folder laid out like assets/ (Config, Scenes,
// Resources) that Application::dataPath points at, so inputs reach the loaders through the same
// files and paths the game reads.
namespace fuzz {

// Creates the data folder and points Application::dataPath at it; silences the console unless
// TETHERED_FUZZ_LOG is set (useful when reproducing one input). Call from LLVMFuzzerInitialize.
void Init();
// Full path of `relative` inside the data folder.
std::string DataFile(const std::string& relative);
// Writes `bytes` to `relative` inside the data folder (replacing it); returns the full path.
std::string WriteDataFile(const std::string& relative, std::string_view bytes);
void RemoveDataFile(const std::string& relative);

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
