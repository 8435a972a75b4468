/*
 * Tests the SQLite-backed preferences at three levels: a store opened on one file, the shared
 * store that Preferences opens in the persistent data folder, and the encrypted layer that seals
 * values before a store keeps them. Damaged files and unwritable folders are made on purpose, to
 * see the shared store start afresh or fall back to memory and report the problem. The shared
 * store and the folder override are process-wide, so each test that uses them closes the store
 * before it changes the folder and resets the override when done.
 */
#include "engine/storage/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <iostream>

#include "engine/core/log.h"
#include "engine/storage/encrypted_preferences.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "engine/storage/preferences.h"
#include "support/small_disk.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A failed open marks the test as failed with the store's message and yields null; the expectation
// here does not stop the caller.
std::unique_ptr<PreferenceStore> OpenStore(const fs::path& file) {
  auto opened = PreferenceStore::Open(file);
  EXPECT_TRUE(opened) << opened.Error();
  return opened ? std::move(opened).Value() : nullptr;
}

// Everything the store has on disk: the database and its write-ahead log.
std::string RawFiles(const fs::path& file) {
  // In write-ahead mode SQLite may hold recent writes only in the -wal file, so a search for clear
  // text has to cover both. A file that cannot be read adds nothing.
  std::string all;
  for (const auto& p : {file, fs::path(file.string() + "-wal")})
    if (auto r = ReadWholeFile(p)) all += r.Value();
  return all;
}

// Collects warnings while alive.
struct Warnings {
  std::vector<std::string> lines;
  Warnings() {
    Log::SetQuiet(true);
    // The capture holds this object's address, so the destructor has to take it out again. The
    // text is copied because a string_view does not own it.
    Log::SetCapture([this](LogLevel level, std::string_view text) {
      if (level != LogLevel::Info) lines.emplace_back(text);
    });
  }
  ~Warnings() {
    Log::SetCapture(nullptr);
    Log::SetQuiet(false);
  }
};

}  // namespace

TEST(PreferenceStore, ValuesSurviveReopeningAndKeepTheirType) {
  testing_support::TempDir dir;
  const fs::path file = dir / "preferences.sqlite";
  {
    auto store = OpenStore(file);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetString("appVersion", "1.4.0"));
    ASSERT_TRUE(store->SetInt("hasAgreedToTerms", 1));
    // Too large for 32 bits, so a narrowed value would not read back equal.
    ASSERT_TRUE(store->SetInt("big", -9'000'000'000'000LL));
    ASSERT_TRUE(store->SetString("Quiz1.db", "3,17,5"));
    ASSERT_TRUE(store->SetString("Quiz1.db", "3,17,5,8"));  // overwrite
    ASSERT_TRUE(store->SetString("gone", "x"));
    ASSERT_TRUE(store->DeleteKey("gone"));
    ASSERT_TRUE(store->DeleteKey("never-there"));
  }
  auto store = OpenStore(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetString("appVersion"), "1.4.0");
  EXPECT_EQ(store->GetInt("hasAgreedToTerms"), 1);
  EXPECT_EQ(store->GetInt("big"), -9'000'000'000'000LL);
  EXPECT_EQ(store->GetString("Quiz1.db"), "3,17,5,8");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetString("gone", "default"), "default");

  // A key read as the other type gives the fallback.
  EXPECT_EQ(store->GetInt("appVersion", 7), 7);
  EXPECT_EQ(store->GetString("hasAgreedToTerms", "fallback"), "fallback");
  EXPECT_TRUE(store->HasKey("appVersion"));
  EXPECT_TRUE(store->HasKey("hasAgreedToTerms"));

  ASSERT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("appVersion"));
}

TEST(PreferenceStore, KeysAndValuesAreDataNeverSql) {
  testing_support::TempDir dir;
  auto store = OpenStore(dir / "p.sqlite");
  ASSERT_TRUE(store);
  const std::string nasty = "x'); DROP TABLE prefs; --";
  const std::string binary("a\0b\xff\"'", 6);
  ASSERT_TRUE(store->SetString(nasty, nasty));
  ASSERT_TRUE(store->SetString(binary, binary));
  ASSERT_TRUE(store->SetString("", "empty key"));
  EXPECT_EQ(store->GetString(nasty), nasty);
  EXPECT_EQ(store->GetString(binary), binary);
  EXPECT_EQ(store->GetString(""), "empty key");
  // Differs from the stored key only after the NUL. Were keys cut there, both would be "a" and
  // this one would be found.
  EXPECT_FALSE(store->HasKey(std::string("a\0c\xff\"'", 6)));
}

TEST(PreferenceStore, ADamagedStoreIsMovedAsideAndAFreshOneBegins) {
  testing_support::TempDir dir;
  // A database of another program: a "prefs" table of another shape.
  const fs::path foreign = dir / "foreign.sqlite";
  {
    sqlite3* db = nullptr;
    sqlite3_open(foreign.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, size INTEGER);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // A store whose first table page was overwritten after it was written.
  const fs::path broken = dir / "broken.sqlite";
  {
    auto store = OpenStore(broken);
    ASSERT_TRUE(store);
    // 200 values of 100 bytes are 20000 bytes, enough to push the file past two 4096-byte pages,
    // which the overwrite below relies on.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(store->SetString("key" + std::to_string(i), std::string(100, 'v')));
  }
  {
    auto bytes = ReadWholeFile(broken).Value();
    auto wal = ReadWholeFile(fs::path(broken.string() + "-wal"));
    ASSERT_GT(bytes.size(), 8192u) << "checkpointed on close";
    // Fills bytes 4104 to 8191, the second page except its first 8 bytes. The first page stays
    // whole, so the file still starts like a database and only a look at its content finds the
    // damage.
    std::fill(bytes.begin() + 4096 + 8, bytes.begin() + 8192, '\x7f');
    ASSERT_TRUE(WriteFileAtomic(broken, bytes));
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"not a database", std::string(4096, 'x')},
      {"a table of another shape", ReadWholeFile(foreign).Value()},
      {"a damaged page", ReadWholeFile(broken).Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir data;
    const fs::path file = data / Preferences::FILE_NAME;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
    bool damaged = false;
    auto opened = PreferenceStore::Open(file, &damaged);
    ASSERT_FALSE(opened);
    EXPECT_TRUE(damaged);
    EXPECT_NE(opened.Error().find(Preferences::FILE_NAME), std::string::npos) << opened.Error();

    Warnings warnings;
    // An earlier store may still be open; closing it makes Store() open anew in the folder set
    // next.
    Preferences::Close();
    Folders::SetPersistentDataDir(data.Path());
    PreferenceStore& shared = Preferences::Store();
    EXPECT_EQ(shared.Path(), file);  // a fresh file, not memory
    ASSERT_TRUE(shared.SetString("k", "v"));
    // Taking the problem also clears it, which is why Problem() below reports None.
    const PreferencesProblem problem = Preferences::TakeProblem();
    EXPECT_EQ(problem.kind, PreferencesProblem::Reset);
    EXPECT_EQ(problem.folder, data.Path());
    EXPECT_TRUE(ReadWholeFile(problem.keptCopy).ValueOr("") == c.bytes);  // kept as it was
    EXPECT_EQ(Preferences::Problem().kind, PreferencesProblem::None);  // told once
    EXPECT_EQ(warnings.lines.size(), 1u);
    Preferences::Close();
    EXPECT_EQ(OpenStore(file)->GetString("k"), "v");  // and it persists
    // The override must go before data, whose folder it names, goes out of scope at the end of the
    // pass.
    Folders::ResetOverrides();
  }
}

TEST(PreferenceStore, AStoreThatCannotBeWrittenFallsBackToMemoryAndSaysWhere) {
  testing_support::TempDir dir;
  // The folder is a file.
  ASSERT_TRUE(WriteFileAtomic(dir / "file", "x"));
  // A read-only folder holding a damaged store: it must stay as it is.
  const fs::path readOnly = dir / "readonly";
  testsupport::SmallDisk disk(readOnly, 1 << 20);
  // Order matters: the damaged file has to be written before the folder becomes read-only, and
  // each step runs only if the one before worked.
  const bool haveReadOnly = disk.Ready() && WriteFileAtomic(readOnly / Preferences::FILE_NAME, "kaputt") &&
                            disk.MakeReadOnly();
  struct Case {
    fs::path folder;
    bool needsMount;
  };
  const Case cases[] = {{dir / "file", false}, {dir / "file" / "below", false}, {readOnly, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder.string());
    if (c.needsMount && !haveReadOnly) {
      std::cout << "[ SKIPPED  ] read-only folder: " << disk.WhyNot() << "\n";
      continue;
    }
    Warnings warnings;
    Preferences::Close();
    Folders::SetPersistentDataDir(c.folder);
    PreferenceStore& shared = Preferences::Store();
    EXPECT_EQ(shared.Path(), fs::path(":memory:"));
    EXPECT_TRUE(shared.SetString("k", "v"));
    EXPECT_EQ(shared.GetString("k"), "v");
    // Problem() only looks, so it can be asked twice; TakeProblem() would clear it.
    EXPECT_EQ(Preferences::Problem().kind, PreferencesProblem::Unwritable);
    EXPECT_EQ(Preferences::Problem().folder, c.folder);
    EXPECT_EQ(warnings.lines.size(), 1u);
    Preferences::Close();
    Folders::ResetOverrides();
  }
  if (haveReadOnly) {
    // The damaged file cannot be moved aside here, so its bytes are unchanged and it is still the
    // only entry.
    EXPECT_EQ(ReadWholeFile(readOnly / Preferences::FILE_NAME).ValueOr(""), "kaputt");
    EXPECT_EQ(std::distance(fs::directory_iterator(readOnly), fs::directory_iterator()), 1);
  }
}

TEST(PreferenceStore, TheSharedStoreLivesInThePersistentDataFolder) {
  testing_support::TempDir dir;
  Preferences::Close();
  Folders::SetPersistentDataDir(dir / "nested" / "data");
  ASSERT_TRUE(Preferences::Store().SetInt("hasAccount", 1));
  EXPECT_EQ(Preferences::Store().Path(), dir / "nested" / "data" / Preferences::FILE_NAME);
  Preferences::Close();
  auto reopened = OpenStore(dir / "nested" / "data" / Preferences::FILE_NAME);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("hasAccount"), 1);
  Folders::ResetOverrides();
}

// Member order matters: file needs dir, store needs file, and secure refers to both store and key.
// Destruction runs backwards, so the store closes before its folder object goes.
struct EncryptedPreferencesTest : ::testing::Test {
  testing_support::TempDir dir;
  fs::path file = dir / "preferences.sqlite";
  std::unique_ptr<PreferenceStore> store = OpenStore(file);
  PreferenceKey key = PreferenceKey::FromPassPhrase("abc12defghi");
  EncryptedPreferences secure{*store, key};
};

TEST_F(EncryptedPreferencesTest, ValuesReadBackAsWrittenAndNeverAppearInTheFile) {
  // Awkward lengths and bytes: empty, UTF-8, a NUL in the middle and 10000 characters. The
  // fallback "absent" equals none of them, so an empty value is told from an unreadable one.
  const std::string values[] = {"", "spieler@example.org", "Grüße, Straße – „Quiz“ 🎲",
                                std::string("nul\0inside", 10), std::string(10000, 'p')};
  for (const auto& v : values) {
    ASSERT_TRUE(secure.SetString("password", v));
    EXPECT_EQ(secure.GetString("password", "absent"), v);
  }
  ASSERT_TRUE(secure.SetString("email", "geheim.adresse@example.org"));
  const std::string raw = RawFiles(file);
  EXPECT_EQ(raw.find("geheim.adresse"), std::string::npos);
  // The password is now 10000 times p, so even a part of it left in clear would show a run of 50.
  EXPECT_EQ(raw.find(std::string(50, 'p')), std::string::npos);

  // Stored as sealed text; a fresh nonce per write.
  const std::string first = store->GetString("email");
  ASSERT_TRUE(secure.SetString("email", "geheim.adresse@example.org"));
  EXPECT_NE(store->GetString("email"), first);
  // With position 0, rfind tests only the start: sealed text begins with its format header.
  EXPECT_EQ(first.rfind("1:", 0), 0u);

  // Another store object on the same file reads the same value.
  auto again = OpenStore(file);
  EXPECT_EQ(EncryptedPreferences(*again, key).GetString("email"), "geheim.adresse@example.org");
}

TEST_F(EncryptedPreferencesTest, AlteredOrForeignValuesReadAsAbsentWithAWarning) {
  const std::string secret = "my-password-123";
  ASSERT_TRUE(secure.SetString("password", secret));
  const std::string sealed = store->GetString("password");

  std::string flipped = sealed;
  // Swaps one character for A, or for B if it already was A. It thus always changes and stays
  // valid base64, so the seal itself has to notice.
  flipped[sealed.size() / 2] = flipped[sealed.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string stored;
  } cases[] = {
      {"one character changed", flipped},
      {"cut short", sealed.substr(0, sealed.size() - 8)},
      {"only the header", "1:"},
      {"not base64", "1:@@@@not base64@@@@"},
      {"no format header", sealed.substr(2)},
      {"clear text", secret},
  };
  for (const auto& c : cases) {
    Warnings warnings;
    ASSERT_TRUE(store->SetString("password", c.stored));
    EXPECT_EQ(secure.GetString("password", "absent"), "absent") << c.what;
    ASSERT_EQ(warnings.lines.size(), 1u) << c.what;
    EXPECT_NE(warnings.lines[0].find("'password'"), std::string::npos);
    EXPECT_EQ(warnings.lines[0].find(secret), std::string::npos);
  }

  Warnings warnings;
  ASSERT_TRUE(store->SetInt("password", 5));
  // An integer under the same key has no text to open, so the default fallback, the empty string,
  // comes back.
  EXPECT_EQ(secure.GetString("password"), "");

  // Sealed with another pass phrase.
  ASSERT_TRUE(secure.SetString("password", secret));
  const PreferenceKey other = PreferenceKey::FromPassPhrase("xyz98abcdef");
  EXPECT_EQ(EncryptedPreferences(*store, other).GetString("password", "absent"), "absent");
  // The failed read with the other key left the stored text alone; the right key still opens it.
  EXPECT_EQ(secure.GetString("password"), secret);
  for (const auto& line : warnings.lines) EXPECT_EQ(line.find(secret), std::string::npos);

  // A missing key is simply absent: no warning.
  Warnings quiet;
  EXPECT_EQ(secure.GetString("never-set", "absent"), "absent");
  EXPECT_TRUE(quiet.lines.empty());
}
