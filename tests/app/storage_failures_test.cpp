// The whole app on first start when its own folders fail it: a cache folder
// that is a file, read-only or full, a data folder that cannot be written,
// and a damaged preference store. The players are told what failed, with
// the folder, never to connect to the internet, and they can go on once it
// is fixed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/storage/file_io.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/text.h"
#include "support/screen_app.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;
using testsupport::ScreenApp;
using testsupport::SmallDisk;

namespace {

constexpr const char* kError = "LoadingScreen/Error";
constexpr const char* kNotice = "LoadingScreen/Notice";

std::string TextOf(ScreenApp& app, const std::string& panel) {
  auto* text = dynamic_cast<engine::Text*>(app.Find(panel + "/Column/Text"));
  return text ? text->GetText() : "(no text)";
}

TEST(StorageFailures, AFolderThatCannotBeWrittenIsNamedAndARetryGoesOnOnceItIsFixed) {
  enum class Break { CacheIsAFile, CacheReadOnly, CacheFull, DataReadOnly };
  struct Case {
    const char* what;
    Break how;
    bool data;  // the data folder, else the cache
  };
  const Case cases[] = {
      {"the cache folder is a file", Break::CacheIsAFile, false},
      {"the cache folder is read-only", Break::CacheReadOnly, false},
      {"the cache disk is full", Break::CacheFull, false},
      {"the data folder is read-only", Break::DataReadOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<SmallDisk> disk;
    fs::path folder;
    std::string skip;
    ScreenApp app({.offline = true, .prepare = [&] {
                     folder = c.data ? engine::Folders::PersistentData() : engine::Folders::Cache();
                     if (c.how == Break::CacheIsAFile) {
                       ASSERT_TRUE(engine::WriteFileAtomic(folder, "kein Ordner"));
                       return;
                     }
                     // The shipped content is tens of MB: 256 KB fill up at once.
                     disk = std::make_unique<SmallDisk>(folder, 256 << 10);
                     if (!disk->Ready()) skip = disk->WhyNot();
                     else if (c.how != Break::CacheFull && !disk->MakeReadOnly()) skip = disk->WhyNot();
                   }});
    if (!skip.empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": " << skip << "\n";
      continue;
    }
    if (c.data) {
      // The preference store cannot be written either: the players hear it first.
      ASSERT_TRUE(app.Driver().RunUntil([&] { return app.IsShown(kNotice); }, 60));
      app.Driver().RunSeconds(0.5);
      EXPECT_NE(TextOf(app, kNotice).find(folder.string()), std::string::npos) << TextOf(app, kNotice);
      app.Screenshot("storage_preferences_unwritable");
      ASSERT_TRUE(app.Tap(std::string(kNotice) + "/Column/Buttons/Continue"));
    }
    ASSERT_TRUE(app.Driver().RunUntil([&] { return app.IsShown(kError); }, 60));
    app.Driver().RunSeconds(0.5);
    const std::string text = TextOf(app, kError);
    const fs::path named = c.data ? folder : folder / "bundles";
    EXPECT_NE(text.find(named.string()), std::string::npos) << text;
    EXPECT_EQ(text.find("Internet"), std::string::npos) << text;
    if (c.how == Break::CacheFull) app.Screenshot("storage_error");

    // Fixed: the retry gets the players to their first screen.
    disk.reset();
    if (c.how == Break::CacheIsAFile) fs::remove(folder);
    ASSERT_TRUE(app.Tap(std::string(kError) + "/Column/Buttons/Retry"));
    ASSERT_TRUE(app.WaitForScene("Terms", 60));
    // ... with the texts of the table that came back with the content.
    auto* headline = dynamic_cast<engine::Text*>(app.FindNamed("Terms", "Headline"));
    ASSERT_NE(headline, nullptr);
    EXPECT_FALSE(headline->GetText().empty());
  }
}

TEST(StorageFailures, ADamagedPreferenceStoreIsKeptAsideResetAndThePlayersAreToldOnce) {
  fs::path file;
  ScreenApp app({.offline = true, .prepare = [&] {
                   file = engine::Folders::PersistentData() / engine::Preferences::FILE_NAME;
                   fs::create_directories(file.parent_path());
                   ASSERT_TRUE(engine::WriteFileAtomic(file, std::string(8192, '\x5a')));
                 }});
  ASSERT_TRUE(app.Driver().RunUntil([&] { return app.IsShown(kNotice); }, 60));
  app.Driver().RunSeconds(0.5);
  const std::string text = TextOf(app, kNotice);
  EXPECT_NE(text.find("zurückgesetzt"), std::string::npos) << text;
  EXPECT_NE(text.find(file.string() + ".damaged-"), std::string::npos) << text << " / " << file;
  app.Screenshot("storage_preferences_reset");
  // Start-up waits for the players.
  app.Driver().RunSeconds(3);
  EXPECT_NE(app.ActiveScene(), "Terms");
  ASSERT_TRUE(app.Tap(std::string(kNotice) + "/Column/Buttons/Continue"));
  ASSERT_TRUE(app.WaitForScene("Terms", 60));
  EXPECT_FALSE(app.IsShown(kNotice));
  EXPECT_EQ(engine::Preferences::Problem().kind, engine::PreferencesProblem::None);

  // A sound store in its place, and the damaged one kept beside it.
  EXPECT_TRUE(engine::PreferenceStore::Open(file));
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().rfind("preferences.sqlite.damaged-", 0) == 0 &&
        engine::ReadWholeFile(entry.path()).ValueOr("") == std::string(8192, '\x5a'))
      ++kept;
  EXPECT_EQ(kept, 1);
}

}  // namespace
