#pragma once
#include <cstdint>

namespace engine {

// The game's one source of random choices. Seeded from the command line (fixed by default) so that
// a replay makes the same choices; the generator is our own so results do not depend on the
// standard library's distributions.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  // [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // [0, 1].
  static float value();
  static std::uint64_t NextBits();
};

}  // namespace engine
