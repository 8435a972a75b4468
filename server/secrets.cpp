/*
 * Hashes and checks passwords with libsodium, and makes random passwords and tokens. Hash and
 * Verify take a slot from the hasher's semaphore before the memory-hard work and give it back on
 * return, so surplus callers block until a slot is free. Tokens need no slot: RandomToken makes
 * the text, LooksLikeToken filters out malformed input cheaply, and TokenDigest turns the text
 * into its storage key.
 */
#include "server/secrets.h"

#include <sodium.h>

#include <algorithm>
#include <thread>

#include "server/text_checks.h"

namespace spl::server {

bool InitSecrets() { return sodium_init() >= 0; }

namespace {

// hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, since a
// semaphore without slots would block the first hash forever. The upper bound is the semaphore's
// own maximum.
std::ptrdiff_t HashSlots() {
  unsigned cores = std::thread::hardware_concurrency();
  return static_cast<std::ptrdiff_t>(std::clamp(cores, 1u, 1024u));
}

// Releases a hashing slot on every path out of a call.
class SlotGuard {
 public:
  explicit SlotGuard(std::counting_semaphore<1024>& slots) : slots_(slots) { slots_.acquire(); }
  ~SlotGuard() { slots_.release(); }
  SlotGuard(const SlotGuard&) = delete;
  SlotGuard& operator=(const SlotGuard&) = delete;

 private:
  std::counting_semaphore<1024>& slots_;
};

}  // namespace

PasswordHasher::PasswordHasher(HashStrength strength)
    : ops_(strength == HashStrength::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE
                                                 : crypto_pwhash_OPSLIMIT_MIN),
      mem_(strength == HashStrength::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                                 : crypto_pwhash_MEMLIMIT_MIN),
      slots_(HashSlots()) {}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  SlotGuard slot(slots_);
  if (crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

bool PasswordHasher::Verify(const std::string& encoded, std::string_view password) {
  if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
  SlotGuard slot(slots_);
  return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

// libsodium returns -1 for a string it cannot parse, so a malformed hash also counts as needing a
// rehash.
bool PasswordHasher::NeedsRehash(const std::string& encoded) const {
  return crypto_pwhash_str_needs_rehash(encoded.c_str(), ops_, mem_) != 0;
}

std::string RandomPassword() {
  static constexpr char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  // The minus one drops the terminating zero and leaves 57 characters; randombytes_uniform then
  // draws 0 to 56 without modulo bias.
  constexpr std::uint32_t kSize = sizeof(kAlphabet) - 1;
  std::string out(12, 'x');
  for (char& c : out) c = kAlphabet[randombytes_uniform(kSize)];
  return out;
}

std::string RandomToken() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  return ToHex(bytes, sizeof bytes);
}

bool LooksLikeToken(std::string_view text) {
  if (text.size() != 32) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string TokenDigest(std::string_view token) {
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return ToHex(digest, sizeof digest);
}

}  // namespace spl::server
