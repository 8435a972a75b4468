/*
 * Maps typed getters and setters onto the engine's preference store. Small helpers fix how each
 * kind of entry is kept: flags as integers, levels as clamped percentages, login data through the
 * encrypted wrapper. The setters pass the store's answer to Check, so a failed write reaches the
 * log but not the caller. The only state held here is the derived key.
 */
#include "app/shared/custom_player_prefs.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/encrypted_preferences.h"
#include "engine/storage/preferences.h"

#ifndef SPL_PREFS_PASS_PHRASE
#error "SPL_PREFS_PASS_PHRASE must be defined by the build (see src/CMakeLists.txt)"
#endif

namespace spl {
namespace {

// Derived once per run; the pass phrase itself is never logged or stored.
const engine::PreferenceKey& Key() {
  // Built at the first encrypted read or write, then shared by all later ones.
  static const engine::PreferenceKey key = engine::PreferenceKey::FromPassPhrase(SPL_PREFS_PASS_PHRASE);
  return key;
}

// The wrapper is made for each call and works on the same store as the plain entries, so both
// kinds share one set of key names.
engine::EncryptedPreferences Secure() { return {engine::Preferences::Store(), Key()}; }

void Check(const engine::IoStatus& status, const char* key) {
  if (!status) engine::Log::Warning(std::string("preference '") + key + "' not saved: " + status.Error());
}

// Any stored number other than 0 counts as true.
bool GetBool(const char* key) { return engine::Preferences::Store().GetInt(key, 0) != 0; }
void SetBool(const char* key, bool value) { Check(engine::Preferences::Store().SetInt(key, value ? 1 : 0), key); }

int GetLevel(const char* key) {
  // Clamping happens in 64 bits before the cast, so a stored 4294967296 reads as 100 instead of
  // being cut down to 0.
  return static_cast<int>(std::clamp<std::int64_t>(engine::Preferences::Store().GetInt(key, 100), 0, 100));
}
void SetLevel(const char* key, int percent) {
  // Writes are clamped as well: 130 is saved as 100 and -5 as 0.
  Check(engine::Preferences::Store().SetInt(key, std::clamp(percent, 0, 100)), key);
}

// The fallback is the empty text, so a caller cannot tell a missing entry from one saved empty.
std::string GetSecure(const char* key) { return Secure().GetString(key, ""); }
void SetSecure(const char* key, std::string_view value) { Check(Secure().SetString(key, value), key); }

}  // namespace

std::string CustomPlayerPrefs::AppVersion() { return engine::Preferences::Store().GetString(APP_VERSION_KEY, ""); }
void CustomPlayerPrefs::SetAppVersion(std::string_view value) {
  Check(engine::Preferences::Store().SetString(APP_VERSION_KEY, value), APP_VERSION_KEY);
}

bool CustomPlayerPrefs::HasAgreedToTerms() { return GetBool(HAS_AGREED_TO_TERMS_KEY); }
void CustomPlayerPrefs::SetHasAgreedToTerms(bool value) { SetBool(HAS_AGREED_TO_TERMS_KEY, value); }

bool CustomPlayerPrefs::HasAccount() { return GetBool(HAS_ACCOUNT_KEY); }
void CustomPlayerPrefs::SetHasAccount(bool value) { SetBool(HAS_ACCOUNT_KEY, value); }

bool CustomPlayerPrefs::HasSeenTutorialSelection() { return GetBool(HAS_SEEN_TUTORIAL_SELECTION_KEY); }
void CustomPlayerPrefs::SetHasSeenTutorialSelection(bool value) { SetBool(HAS_SEEN_TUTORIAL_SELECTION_KEY, value); }

int CustomPlayerPrefs::MusicLevel() { return GetLevel(MUSIC_LEVEL_KEY); }
void CustomPlayerPrefs::SetMusicLevel(int percent) { SetLevel(MUSIC_LEVEL_KEY, percent); }
int CustomPlayerPrefs::VoiceLevel() { return GetLevel(VOICE_LEVEL_KEY); }
void CustomPlayerPrefs::SetVoiceLevel(int percent) { SetLevel(VOICE_LEVEL_KEY, percent); }
int CustomPlayerPrefs::SfxLevel() { return GetLevel(SFX_LEVEL_KEY); }
void CustomPlayerPrefs::SetSfxLevel(int percent) { SetLevel(SFX_LEVEL_KEY, percent); }

std::string CustomPlayerPrefs::EmailAddress() { return GetSecure(EMAIL_ADDRESS_KEY); }
void CustomPlayerPrefs::SetEmailAddress(std::string_view value) { SetSecure(EMAIL_ADDRESS_KEY, value); }

std::string CustomPlayerPrefs::EmailAddressOld() { return GetSecure(EMAIL_ADDRESS_OLD_KEY); }
// A separate entry: SetEmailAddress does not move the previous address here, so callers set it
// themselves.
void CustomPlayerPrefs::SetEmailAddressOld(std::string_view value) { SetSecure(EMAIL_ADDRESS_OLD_KEY, value); }

std::string CustomPlayerPrefs::Password() { return GetSecure(PASSWORD_KEY); }
void CustomPlayerPrefs::SetPassword(std::string_view value) { SetSecure(PASSWORD_KEY, value); }

void CustomPlayerPrefs::SaveLoginCredentials(std::string_view emailAddress, std::string_view password) {
  // Two independent writes, each logging its own failure; the second runs even if the first was
  // refused.
  SetEmailAddress(emailAddress);
  SetPassword(password);
}

}  // namespace spl
