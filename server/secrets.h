// secrets.h — passwords, session ids and link tokens (libsodium).
//
// Passwords are stored only as Argon2id hash strings (`crypto_pwhash_str`).
// Session ids and link tokens are random and reach the store only as their
// BLAKE2b digest, so a copy of the database file gives no working session.
//
// Argon2id with the interactive limits needs 64 MiB and ~80 ms per hash, so
// `PasswordHasher` lets only as many hashes run at once as there are cores:
// a burst of logins queues instead of exhausting memory.
#pragma once
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace spl::server {

// Must run once before any other call here (idempotent, thread-safe).
bool InitSecrets();

enum class HashStrength {
  Interactive,  // libsodium's interactive limits: what a real server uses
  Minimum,      // the smallest limits: only for tests and benchmarks
};

class PasswordHasher {
 public:
  explicit PasswordHasher(HashStrength strength);

  // The encoded hash string, or nullopt when hashing failed (out of memory).
  std::optional<std::string> Hash(std::string_view password);
  // True when `password` matches `encoded`; false for a mismatch or a broken
  // hash string.
  bool Verify(const std::string& encoded, std::string_view password);
  // True when `encoded` was made with other limits than this hasher's, so a
  // successful login should store a fresh hash.
  bool NeedsRehash(const std::string& encoded) const;

 private:
  unsigned long long ops_;
  std::size_t mem_;
  std::counting_semaphore<1024> slots_;
};

// A generated password: 12 characters from letters and digits without the
// look-alikes 0/O, 1/l/I.
std::string RandomPassword();
// A session id or link token: 16 random bytes as 32 lower-case hex digits.
std::string RandomToken();
// True for text shaped like a token from `RandomToken` (32 lower-case hex).
bool LooksLikeToken(std::string_view text);
// The digest under which a token is stored (hex of a 32-byte BLAKE2b).
std::string TokenDigest(std::string_view token);

}  // namespace spl::server
