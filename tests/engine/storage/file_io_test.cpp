/*
 * Checks the file helpers and the folder lookup against a real file system. The file tests work
 * inside a temporary folder, and those that write or rename compare its whole listing, so a
 * leftover temporary file shows up as an extra name. The folder tests work on environment
 * variables and the static overrides of Folders, state shared by the whole process, so they reset
 * them before they end.
 */
#include "engine/storage/file_io.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/storage/folders.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sorted, because directory_iterator gives no particular order.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(AtomicWrite, ReplacesContentAndLeavesNoTemporaryFile) {
  testing_support::TempDir dir;
  const fs::path file = dir / "StartingPlayer.db";
  ASSERT_TRUE(WriteFileAtomic(file, "old content, longer than the new one"));
  // The length is needed: 3 + 1 + 5 = 9 bytes with the NUL, where a plain literal would end after
  // "new". Being shorter than the old content, it also shows that no old tail stays behind.
  ASSERT_TRUE(WriteFileAtomic(file, std::string("new\0bytes", 9)));

  auto read = ReadWholeFile(file);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value(), std::string("new\0bytes", 9));
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"StartingPlayer.db"});
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicWrite, FailureKeepsOldContentAndCleansUp) {
  testing_support::TempDir dir;
  // The target is a non-empty folder: the rename must fail.
  const fs::path blocked = dir / "blocked";
  fs::create_directories(blocked / "inside");
  auto s = WriteFileAtomic(blocked, "data");
  EXPECT_FALSE(s);
  EXPECT_NE(s.Error().find("blocked"), std::string::npos) << s.Error();
  // The temporary file is gone although the rename failed.
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"blocked"});

  EXPECT_FALSE(WriteFileAtomic(dir / "no-such-folder" / "x", "data"));
}

TEST(ReadWholeFile, ReportsMissingTooLargeAndNonRegularFiles) {
  testing_support::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "ten", "0123456789"));
  EXPECT_EQ(ReadWholeFile(dir / "ten").Value(), "0123456789");
  // The limit is inclusive: ten bytes fail against 9 here and pass against 10 below.
  EXPECT_FALSE(ReadWholeFile(dir / "ten", 9));
  EXPECT_FALSE(ReadWholeFile(dir / "missing"));
  EXPECT_FALSE(ReadWholeFile(dir.Path()));
  EXPECT_EQ(ReadWholeFile(dir / "ten", 10).Value().size(), 10u);
}

TEST(TempFiles, AreUniqueAndRenamedIntoPlace) {
  testing_support::TempDir dir;
  auto a = CreateTempFileIn(dir.Path(), ".part-");
  auto b = CreateTempFileIn(dir.Path(), ".part-");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.Value(), b.Value());
  std::FILE* f = std::fopen(a.Value().c_str(), "wb");
  std::fputs("payload", f);
  std::fclose(f);
  ASSERT_TRUE(RenameDurably(a.Value(), dir / "final"));
  EXPECT_EQ(ReadWholeFile(dir / "final").Value(), "payload");
  EXPECT_TRUE(RemoveFileIfPresent(b.Value()));
  EXPECT_TRUE(RemoveFileIfPresent(b.Value()));  // already gone
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"final"});
}

TEST(Folders, OverridesBeatEnvironmentWhichBeatsXdg) {
  Folders::ResetOverrides();
  const char* home = std::getenv("HOME");
  // Copied now, because setenv below may invalidate the pointer from getenv. Afterwards home only
  // tells whether the variable was set at all.
  const std::string savedHome = home ? home : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  ::setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  ::unsetenv("SPIELLEITER_DATA_DIR");
  ::unsetenv("SPIELLEITER_CACHE_DIR");
  EXPECT_EQ(Folders::PersistentData(), fs::path("/xdg/data/spielleiter"));
  // The relative XDG_CACHE_HOME does not count, so the path falls back to .cache under HOME.
  EXPECT_EQ(Folders::Cache(), fs::path("/home/someone/.cache/spielleiter"));

  ::setenv("SPIELLEITER_DATA_DIR", "/env/data", 1);
  ::setenv("SPIELLEITER_CACHE_DIR", "/env/cache", 1);
  // A folder named by the program's own variable is taken as it is, with no spielleiter subfolder
  // added.
  EXPECT_EQ(Folders::PersistentData(), fs::path("/env/data"));
  EXPECT_EQ(Folders::Cache(), fs::path("/env/cache"));

  Folders::SetPersistentDataDir("/cli/data");
  Folders::SetCacheDir("/cli/cache");
  EXPECT_EQ(Folders::PersistentData(), fs::path("/cli/data"));
  EXPECT_EQ(Folders::Cache(), fs::path("/cli/cache"));

  Folders::ResetOverrides();
  ::unsetenv("SPIELLEITER_DATA_DIR");
  ::unsetenv("SPIELLEITER_CACHE_DIR");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CACHE_HOME");
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
}

TEST(Folders, PackagedDataIsBesideTheBinaryOrTheSourceTreesDataFolder) {
  Folders::ResetOverrides();
  const fs::path packaged = Folders::PackagedData();
  const fs::path besideBinary = Folders::ExecutableDir() / "data";
  // Mirrors the lookup order: data beside the binary if it exists, then the source tree's, and
  // beside the binary again when neither does.
  if (fs::is_directory(besideBinary)) EXPECT_EQ(packaged, besideBinary);
  else if (fs::is_directory(fs::path(SPL_SOURCE_DIR) / "data"))
    EXPECT_EQ(fs::weakly_canonical(packaged), fs::weakly_canonical(fs::path(SPL_SOURCE_DIR) / "data"));
  else EXPECT_EQ(packaged, besideBinary);

  Folders::SetPackagedDataDir("/somewhere/else");
  EXPECT_EQ(Folders::PackagedData(), fs::path("/somewhere/else"));
  Folders::ResetOverrides();
}
