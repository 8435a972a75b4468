/*
 * Computes XXH3-128 hashes in one call or piece by piece, and converts them to and from hex.
 * Hashing a file feeds chunks to the incremental hasher, so memory use stays constant and the
 * result equals that of hashing the whole content at once.
 */
#include "engine/bundle/hash128.h"

#include <xxhash.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace engine {

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  std::uint64_t parts[2] = {0, 0};
  for (std::size_t i = 0; i < 32; ++i) {
    const char c = hex[i];
    unsigned v;
    if (c >= '0' && c <= '9') v = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') v = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    // Digits 0 to 15 fill the high half and 16 to 31 the low half. Each shifts the earlier ones up
    // four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
    parts[i / 16] = (parts[i / 16] << 4) | v;
  }
  return Hash128{parts[0], parts[1]};
}

std::string Hash128::ToString() const {
  char buf[33];
  // Zero padding keeps both halves at 16 digits, so a high half of 1 prints as fifteen zeros and a
  // 1. The 33rd byte is for the NUL.
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return std::string(buf, 32);
}

namespace {
Hash128 FromXxh(XXH128_hash_t h) { return Hash128{h.high64, h.low64}; }
}  // namespace

Hash128 ContentHash(std::string_view bytes) { return FromXxh(XXH3_128bits(bytes.data(), bytes.size())); }

struct ContentHasher::State {
  XXH3_state_t* xxh = XXH3_createState();
  ~State() { XXH3_freeState(xxh); }
};

ContentHasher::ContentHasher() : state_(std::make_unique<State>()) { XXH3_128bits_reset(state_->xxh); }
ContentHasher::~ContentHasher() = default;
void ContentHasher::Update(std::string_view bytes) { XXH3_128bits_update(state_->xxh, bytes.data(), bytes.size()); }
// Taking the digest leaves the state as it was, so more data may follow.
Hash128 ContentHasher::Final() const { return FromXxh(XXH3_128bits_digest(state_->xxh)); }

IoResult<Hash128> ContentHashOfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return IoError{"cannot open " + path.string()};
  ContentHasher hasher;
  std::vector<char> buf(1 << 20);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const auto n = in.gcount();
    // The last read usually sets the end-of-file state yet still delivers bytes, so they are
    // hashed before the loop tests the stream again.
    if (n > 0) hasher.Update(std::string_view(buf.data(), static_cast<std::size_t>(n)));
  }
  // Only `bad` signals a read error here; `fail` is also set by reaching the end.
  if (in.bad()) return IoError{"cannot read " + path.string()};
  return hasher.Final();
}

}  // namespace engine
