#pragma once
#include <cstdint>
#include <string>

#include "engine/io/JsonFwd.h"

namespace engine {

// The 32 physics layers: their names and which pairs of layers collide. Loaded once from
// <dataPath>/Config/layers.json (format in LayerTable.cpp and docs/physics.md); a missing or
// malformed file leaves the built-in table in place.
class LayerTable {
 public:
  static constexpr int kLayerCount = 32;

  // Replaces the table with the file's; false (with the error logged, naming the file) when the
  // file cannot be read or is malformed, in which case the built-in table is used.
  static bool Load(const std::string& file);
  // Same, from an already parsed document; `file` names it in errors.
  static bool LoadJson(const Json& document, const std::string& file);
  static void UseDefaults();
  // Loads <dataPath>/Config/layers.json on first use (the built-in table without a data path).
  static void EnsureLoaded();

  static const std::string& Name(int layer);  // empty for unnamed or out-of-range layers
  static int Find(const std::string& name);   // -1 when unknown
  // Bit set of the layers that `layer` collides with.
  static std::uint32_t CollisionMask(int layer);
  static bool Collides(int a, int b);
  static void SetCollides(int a, int b, bool collide);
  // Bumped whenever the collision matrix changes, so the world can refresh its filters.
  static std::uint64_t version();
};

}  // namespace engine
