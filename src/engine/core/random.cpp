/*
 * Turns one shared 256-bit state into integers and floats. Next advances the state and both kinds
 * of range draw through it, so the order of calls across the process decides what each caller
 * gets.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64.
std::uint64_t state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  for (auto& s : state) s = SplitMix(seed);
}

Random::State Random::GetState() { return {state[0], state[1], state[2], state[3]}; }

bool Random::SetState(const State& s) {
  if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) return false;
  for (int i = 0; i < 4; ++i) state[i] = s[static_cast<std::size_t>(i)];
  return true;
}

std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const std::uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  // An empty range returns before Next, so it uses up no draw.
  if (max <= min) return min;
  // Widened first because the span can exceed an int: -2000000000 to 2000000000 is 4000000000.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection sampling keeps the draw uniform.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // Draws from the largest usable multiple of span upwards are repeated: for span 10 the limit
  // ends in 610 and the top six values are rejected, leaving each remainder equally likely.
  do r = Next(); while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
