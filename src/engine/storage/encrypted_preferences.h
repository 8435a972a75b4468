// encrypted_preferences.h — string preferences stored encrypted, in the same
// preference store as the plain ones.
//
//   static const engine::PreferenceKey key = engine::PreferenceKey::FromPassPhrase(phrase);
//   engine::EncryptedPreferences secure(store, key);
//   secure.SetString("password", password);
//   std::string p = secure.GetString("password");   // "" when absent
//
// Each value is sealed with libsodium's secretbox (XSalsa20-Poly1305) under
// a fresh random nonce per write and stored as text: "1:" followed by the
// base64 of nonce + sealed bytes. The same value written twice gives two
// different stored texts, and the file never holds the clear value.
//
// The key is derived from a pass phrase with BLAKE2b (crypto_generichash),
// keyed with a fixed salt of this app ("spielleiter/preferences/v1"). The
// pass phrase is a build setting that ships inside the binary, so a slow
// password hash would cost start-up time without adding secrecy: this layer
// keeps values unreadable and tamper-evident in the file at rest, nothing
// more. Derive the key once and keep it.
//
// Bad data: a stored value that is not in the format above, was altered, or
// was sealed with another key reads as absent (the fallback) and logs a
// warning that names the key — never the value, the stored text or the key.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/storage/io_result.h"
#include "engine/storage/preference_store.h"

namespace engine {

// A 32-byte secretbox key; wiped from memory when destroyed.
class PreferenceKey {
 public:
  static PreferenceKey FromPassPhrase(std::string_view passPhrase);
  ~PreferenceKey();
  PreferenceKey(const PreferenceKey& other) = default;
  PreferenceKey& operator=(const PreferenceKey& other) = default;

  const unsigned char* Data() const { return bytes_.data(); }

 private:
  PreferenceKey() = default;
  std::array<unsigned char, 32> bytes_{};
};

class EncryptedPreferences {
 public:
  // Both must outlive this object.
  EncryptedPreferences(PreferenceStore& store, const PreferenceKey& key);

  // The clear value, or `fallback` when the key is missing or unreadable.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  IoStatus SetString(std::string_view key, std::string_view value);
  // True when the key holds a stored value (readable or not).
  bool HasKey(std::string_view key) const { return store_.HasKey(key); }
  IoStatus DeleteKey(std::string_view key) { return store_.DeleteKey(key); }

  // The stored text for a clear value (exposed for tests of the format).
  std::string Seal(std::string_view clear) const;
  // The clear value of a stored text; false when it does not open.
  bool Open(std::string_view sealed, std::string& clear) const;

 private:
  PreferenceStore& store_;
  const PreferenceKey& key_;
};

}  // namespace engine
