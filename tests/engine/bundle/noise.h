// noise.h — reproducible incompressible bytes for bundle fixtures.
#pragma once
#include <cstddef>
#include <string>

namespace testing_support {

inline std::string Noise(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

}  // namespace testing_support
