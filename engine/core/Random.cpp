/*
 * Produces a repeatable stream of 64-bit pseudo-random values from one shared state and maps them
 * to integer and float ranges. Each draw advances that state, so a seed repeats its results only
 * when the same calls follow in the same order. An integer draw may consume more than one value.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64.
struct Generator {
  std::uint64_t s[4];
};

Generator& G() {
  static Generator g = [] {
    Generator x{};
    return x;
  }();
  return g;
}

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

bool seeded = false;

}  // namespace

void Random::InitState(std::uint64_t seed) {
  Generator& g = G();
  for (auto& v : g.s) v = SplitMix(seed);
  seeded = true;
}

std::uint64_t Random::NextBits() {
  // The state starts zeroed, and this generator would return 0 forever from there, so a first draw
  // without InitState seeds it.
  if (!seeded) InitState(0);
  auto& s = G().s;
  std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
  std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, because a range from INT_MIN to INT_MAX spans 4294967295, which overflows int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // For a span of 10 the limit is 18446744073709551610, so the top six values are drawn again.
  do r = NextBits();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

// The top 24 bits fit a float exactly; 16777215 / 16777215 gives the inclusive 1.
float Random::value() { return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
