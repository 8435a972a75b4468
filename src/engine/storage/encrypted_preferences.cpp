/*
 * Turns clear strings into authenticated, printable text and back, with a preference store as the
 * place where that text lives. A write goes through `Seal` and then into the store; a read fetches
 * the stored text and passes it to `Open`, and a text that does not open ends in a warning and the
 * fallback. Both the key derivation and the constructor start libsodium first, so it is ready
 * before any random or cipher call.
 */
#include "engine/storage/encrypted_preferences.h"

#include <sodium.h>

#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Part of the key derivation: with another salt the same pass phrase gives another key, and values
// already stored no longer open.
constexpr std::string_view kSalt = "spielleiter/preferences/v1";
constexpr std::string_view kFormat = "1:";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

void InitSodium() {
  // Idempotent; fails only when the system cannot give random numbers.
  if (sodium_init() < 0) {
    Log::Error("libsodium could not start");
    std::abort();
  }
}

}  // namespace

PreferenceKey PreferenceKey::FromPassPhrase(std::string_view passPhrase) {
  InitSodium();
  static_assert(crypto_secretbox_KEYBYTES == 32);
  // The salt is passed as the BLAKE2b key, which has a minimum length of 16 bytes; this one has
  // 26.
  static_assert(kSalt.size() >= crypto_generichash_KEYBYTES_MIN);
  PreferenceKey key;
  crypto_generichash(key.bytes_.data(), key.bytes_.size(),
                     reinterpret_cast<const unsigned char*>(passPhrase.data()), passPhrase.size(),
                     reinterpret_cast<const unsigned char*>(kSalt.data()), kSalt.size());
  return key;
}

// `sodium_memzero` is used because a plain memset just before the object dies may be optimised
// away.
PreferenceKey::~PreferenceKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

EncryptedPreferences::EncryptedPreferences(PreferenceStore& store, const PreferenceKey& key)
    : store_(store), key_(key) {
  InitSodium();
}

std::string EncryptedPreferences::Seal(std::string_view clear) const {
  // Layout: 24 bytes nonce, 16 bytes MAC, then as many cipher bytes as clear ones. A 5-byte value
  // takes 45 bytes, so 60 base64 characters, and 62 with the prefix.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
  unsigned char* nonce = box.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonce,
                        key_.Data());
  std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
  text.resize(text.size() - 1);  // the terminating NUL
  return std::string(kFormat) + text;
}

bool EncryptedPreferences::Open(std::string_view sealed, std::string& clear) const {
  if (sealed.substr(0, kFormat.size()) != kFormat) return false;
  sealed.remove_prefix(kFormat.size());
  std::vector<unsigned char> box(sealed.size());
  std::size_t boxLen = 0;
  // With no ignore set and no end pointer, a stray character anywhere in the text makes the
  // decoding fail instead of ending it early.
  if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &boxLen,
                        nullptr, kBase64) != 0)
    return false;
  // Keeps the two subtractions below from wrapping around. Exactly 40 bytes is valid: it is a
  // sealed empty string.
  if (boxLen < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
  const unsigned char* nonce = box.data();
  const std::size_t cipherLen = boxLen - crypto_secretbox_NONCEBYTES;
  std::string out(cipherLen - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                 nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce,
                                 key_.Data()) != 0)
    return false;
  // Assigned only after the MAC has been verified, so the caller's string is unchanged on every
  // failure.
  clear = std::move(out);
  return true;
}

std::string EncryptedPreferences::GetString(std::string_view key, std::string_view fallback) const {
  if (!store_.HasKey(key)) return std::string(fallback);
  std::string clear;
  if (Open(store_.GetString(key), clear)) return clear;
  Log::Warning("preferences: the encrypted value of '" + std::string(key) +
               "' cannot be read (altered, or sealed with another key); treated as absent");
  return std::string(fallback);
}

IoStatus EncryptedPreferences::SetString(std::string_view key, std::string_view value) {
  // Only the value is sealed; the key name goes to the store as it is.
  return store_.SetString(key, Seal(value));
}

}  // namespace engine
