/*
 * Checks the typed preference properties against the store beneath them, in a temporary data
 * folder for each test. Two tables pair each key with its getter and setter, so the same loops
 * cover defaults, round trips and a restart. Reading the store directly beside the getters pins
 * down the stored form: integers for flags, plain text for the version and sealed text for
 * credentials. Closing the store stands for the end of a run.
 */
#include "app/shared/custom_player_prefs.h"

#include <gtest/gtest.h>

#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "engine/storage/preferences.h"
#include "engine/storage/temp_dir.h"

using spl::CustomPlayerPrefs;
namespace fs = std::filesystem;

namespace {

struct CustomPlayerPrefsTest : ::testing::Test {
  testing_support::TempDir dir;
  void SetUp() override {
    // A store left open would still belong to the earlier folder; the next access after this opens
    // one in the new folder.
    engine::Preferences::Close();
    engine::Folders::SetPersistentDataDir(dir.Path());
  }
  void TearDown() override {
    // Closed before the temporary folder goes, which happens only when the fixture is destroyed.
    engine::Preferences::Close();
    engine::Folders::ResetOverrides();
  }
  engine::PreferenceStore& Store() { return engine::Preferences::Store(); }
};

struct BoolProperty {
  const char* key;
  bool (*get)();
  void (*set)(bool);
};
const BoolProperty kBools[] = {
    {"hasAgreedToTerms", &CustomPlayerPrefs::HasAgreedToTerms, &CustomPlayerPrefs::SetHasAgreedToTerms},
    {"hasAccount", &CustomPlayerPrefs::HasAccount, &CustomPlayerPrefs::SetHasAccount},
    {"hasSeenTutorialSelection", &CustomPlayerPrefs::HasSeenTutorialSelection,
     &CustomPlayerPrefs::SetHasSeenTutorialSelection},
};

struct StringProperty {
  const char* key;
  std::string (*get)();
  void (*set)(std::string_view);
  // Whether the store must hold the value sealed; the getter returns clear text either way.
  bool encrypted;
};
const StringProperty kStrings[] = {
    {"appVersion", &CustomPlayerPrefs::AppVersion, &CustomPlayerPrefs::SetAppVersion, false},
    {"email", &CustomPlayerPrefs::EmailAddress, &CustomPlayerPrefs::SetEmailAddress, true},
    {"emailOld", &CustomPlayerPrefs::EmailAddressOld, &CustomPlayerPrefs::SetEmailAddressOld, true},
    {"password", &CustomPlayerPrefs::Password, &CustomPlayerPrefs::SetPassword, true},
};

}  // namespace

TEST_F(CustomPlayerPrefsTest, AFreshInstallHasOnlyDefaults) {
  for (const auto& p : kBools) EXPECT_FALSE(p.get()) << p.key;
  for (const auto& p : kStrings) EXPECT_EQ(p.get(), "") << p.key;
  EXPECT_EQ(Store().GetString("StartingPlayer.db"), "");
}

TEST_F(CustomPlayerPrefsTest, EveryKeyRoundTripsUnderItsNameAndSurvivesARestart) {
  for (const auto& p : kBools) {
    p.set(true);
    EXPECT_TRUE(p.get()) << p.key;
    // The default of -1 tells a missing key from a stored 0, which matters for the false case
    // below.
    EXPECT_EQ(Store().GetInt(p.key, -1), 1) << p.key;
    p.set(false);
    EXPECT_FALSE(p.get()) << p.key;
    EXPECT_EQ(Store().GetInt(p.key, -1), 0) << p.key;
    // Left at true, since false after the restart could not be told from the default.
    p.set(true);
  }
  for (const auto& p : kStrings) {
    // The umlaut, the dash and the ß take several bytes in UTF-8, so the round trip covers more
    // than ASCII. The key in the text makes each value unique and shows up mixed-up keys.
    const std::string value = std::string("Wert für ") + p.key + " – ß";
    p.set(value);
    EXPECT_EQ(p.get(), value) << p.key;
    const std::string stored = Store().GetString(p.key);
    if (p.encrypted) {
      EXPECT_EQ(stored.find("Wert"), std::string::npos) << p.key;
      // Sealed values start with the prefix "1:".
      EXPECT_EQ(stored.rfind("1:", 0), 0u) << p.key;
    } else {
      EXPECT_EQ(stored, value) << p.key;
    }
  }
  ASSERT_TRUE(Store().SetString("StartingPlayer.db", "4,9,2"));

  engine::Preferences::Close();  // a new run
  for (const auto& p : kBools) EXPECT_TRUE(p.get()) << p.key;
  for (const auto& p : kStrings) EXPECT_EQ(p.get(), std::string("Wert für ") + p.key + " – ß") << p.key;
  EXPECT_EQ(Store().GetString("StartingPlayer.db"), "4,9,2");

  // No clear credential anywhere in the files.
  std::string raw;
  // Reads every file of the folder, not just the database, as SQLite can keep data in files beside
  // it.
  for (const auto& e : fs::directory_iterator(dir.Path()))
    if (auto r = engine::ReadWholeFile(e.path())) raw += r.Value();
  // Covers emailOld as well, whose value starts with the same text.
  EXPECT_EQ(raw.find("Wert für email"), std::string::npos);
  EXPECT_EQ(raw.find("Wert für password"), std::string::npos);
  // The counter-check: the plain value is found, so the search does reach stored text and the two
  // misses above mean something.
  EXPECT_NE(raw.find("Wert für appVersion"), std::string::npos);
}

TEST_F(CustomPlayerPrefsTest, LoginCredentialsAreSavedTogetherAndClearedAtLogout) {
  CustomPlayerPrefs::SaveLoginCredentials("anna@example.org", "s3cret!");
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "anna@example.org");
  EXPECT_EQ(CustomPlayerPrefs::Password(), "s3cret!");
  CustomPlayerPrefs::SetEmailAddressOld("old@example.org");

  CustomPlayerPrefs::SaveLoginCredentials("", "");
  CustomPlayerPrefs::SetEmailAddressOld("");
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "");
  EXPECT_EQ(CustomPlayerPrefs::Password(), "");
  EXPECT_EQ(CustomPlayerPrefs::EmailAddressOld(), "");
  // Logging out overwrites the password and doesn't remove its key, so HasKey can't tell whether
  // there are credentials.
  EXPECT_TRUE(Store().HasKey("password"));  // stored (sealed) as an empty value
}

TEST_F(CustomPlayerPrefsTest, ReadsGoToTheStoreEveryTime) {
  CustomPlayerPrefs::SetHasAccount(true);
  // Written past CustomPlayerPrefs: a value cached by the setter above would still read true.
  ASSERT_TRUE(Store().SetInt("hasAccount", 0));
  EXPECT_FALSE(CustomPlayerPrefs::HasAccount());
  ASSERT_TRUE(Store().SetInt("hasAccount", 7));  // any non-zero integer is true
  EXPECT_TRUE(CustomPlayerPrefs::HasAccount());
  ASSERT_TRUE(Store().SetString("appVersion", "2.0"));
  EXPECT_EQ(CustomPlayerPrefs::AppVersion(), "2.0");

  // An altered credential reads as absent, not as garbage.
  CustomPlayerPrefs::SetPassword("pw");
  std::string sealed = Store().GetString("password");
  // Swaps the last character for one that surely differs: A becomes B, anything else becomes A.
  sealed.back() = sealed.back() == 'A' ? 'B' : 'A';
  ASSERT_TRUE(Store().SetString("password", sealed));
  EXPECT_EQ(CustomPlayerPrefs::Password(), "");
}
