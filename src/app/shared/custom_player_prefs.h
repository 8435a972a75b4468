// custom_player_prefs.h — the app's preference keys with typed access.
//
// Everything the app remembers between runs: what the user has seen or
// accepted, the app version for which the shipped bundles were installed
// into the cache, the remembered login, and (under each database file name,
// read and written directly through `engine::Preferences::Store()`) the
// block list of that question database.
//
//   if (!spl::CustomPlayerPrefs::HasAgreedToTerms()) ...;
//   spl::CustomPlayerPrefs::SaveLoginCredentials(email, password);
//
// Plain entries (booleans are integers, 1 for true; a missing key reads as
// the default):
//   "appVersion"                AppVersion                string, ""
//   "hasAgreedToTerms"          HasAgreedToTerms          bool, false
//   "hasAccount"                HasAccount                bool, false
//   "hasSeenTutorialSelection"  HasSeenTutorialSelection  bool, false
//   "musicLevel"                MusicLevel                int 0..100, 100
//   "voiceLevel"                VoiceLevel                int 0..100, 100
//   "sfxLevel"                  SfxLevel                  int 0..100, 100
//   "<database>.db"             (direct access)           block list, ""
// Encrypted entries (engine::EncryptedPreferences, keyed by the build
// setting SPL_PREFS_PASS_PHRASE; a missing or unreadable value reads as ""):
//   "email"     EmailAddress
//   "emailOld"  EmailAddressOld
//   "password"  Password
//
// Nothing is cached: every read goes to the store, so what one screen
// writes the next one sees at once. A write that the store refuses is
// logged (never with its value) and otherwise ignored; reads then keep
// giving the old value.
#pragma once
#include <string>
#include <string_view>

namespace spl {

class CustomPlayerPrefs {
 public:
  static constexpr const char* APP_VERSION_KEY = "appVersion";
  static constexpr const char* HAS_AGREED_TO_TERMS_KEY = "hasAgreedToTerms";
  static constexpr const char* HAS_ACCOUNT_KEY = "hasAccount";
  static constexpr const char* HAS_SEEN_TUTORIAL_SELECTION_KEY = "hasSeenTutorialSelection";
  static constexpr const char* MUSIC_LEVEL_KEY = "musicLevel";
  static constexpr const char* VOICE_LEVEL_KEY = "voiceLevel";
  static constexpr const char* SFX_LEVEL_KEY = "sfxLevel";
  static constexpr const char* EMAIL_ADDRESS_KEY = "email";
  static constexpr const char* EMAIL_ADDRESS_OLD_KEY = "emailOld";
  static constexpr const char* PASSWORD_KEY = "password";

  static std::string AppVersion();
  static void SetAppVersion(std::string_view value);

  static bool HasAgreedToTerms();
  static void SetHasAgreedToTerms(bool value);

  static bool HasAccount();
  static void SetHasAccount(bool value);

  static bool HasSeenTutorialSelection();
  static void SetHasSeenTutorialSelection(bool value);

  // The volume sliders of the settings, in percent (0 silent, 100 full);
  // a stored value outside 0..100 reads as the nearest end.
  static int MusicLevel();
  static void SetMusicLevel(int percent);
  static int VoiceLevel();
  static void SetVoiceLevel(int percent);
  static int SfxLevel();
  static void SetSfxLevel(int percent);

  static std::string EmailAddress();
  static void SetEmailAddress(std::string_view value);

  static std::string EmailAddressOld();
  static void SetEmailAddressOld(std::string_view value);

  static std::string Password();
  static void SetPassword(std::string_view value);

  // Sets EmailAddress, then Password. Called with two empty strings at logout.
  static void SaveLoginCredentials(std::string_view emailAddress, std::string_view password);
};

}  // namespace spl
