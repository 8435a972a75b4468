// hash128.h — 128-bit content hashes: the version of a bundle.
//
//   engine::Hash128 h = engine::ContentHash(bytes);
//   std::string hex = h.ToString();            // 32 lower-case hex digits
//   auto back = engine::Hash128::Parse(hex);   // std::nullopt if malformed
//
// The hash is XXH3-128 (libxxhash) of a bundle file's bytes. Its text form
// is the canonical big-endian one, the same that `xxh128sum` prints, so a
// hash can be checked by hand on the command line.
#pragma once
#include <compare>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/io_result.h"

namespace engine {

struct Hash128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  // Exactly 32 hex digits (either case); anything else gives nullopt.
  static std::optional<Hash128> Parse(std::string_view hex);
  // 32 lower-case hex digits.
  std::string ToString() const;
  // The all-zero hash stands for "no hash".
  bool IsValid() const { return high != 0 || low != 0; }

  friend auto operator<=>(const Hash128&, const Hash128&) = default;
};

// XXH3-128 of `bytes`.
Hash128 ContentHash(std::string_view bytes);
// XXH3-128 of a whole file, read in chunks.
IoResult<Hash128> ContentHashOfFile(const std::filesystem::path& path);

// The same hash fed piece by piece (for data that arrives in parts).
class ContentHasher {
 public:
  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;
  void Update(std::string_view bytes);
  Hash128 Final() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
