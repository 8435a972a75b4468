// random.h — the one shared random generator of the process.
//
// Seeded once (command line `--seed`, or from the clock); every shuffle and
// draw of the game goes through it, so a seed replays a whole game.
// The algorithms are our own (no std:: distributions), so a seed gives the
// same numbers with every compiler and standard library.
#pragma once
#include <array>
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // An integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max].
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float Value();
  // The raw 64-bit stream.
  static std::uint64_t Next();

  // The whole generator state, so that a saved game goes on with the same
  // draws after a restart. Restoring an all-zero state (which the
  // generator cannot leave) is refused and returns false.
  using State = std::array<std::uint64_t, 4>;
  static State GetState();
  static bool SetState(const State& s);
};

}  // namespace engine
