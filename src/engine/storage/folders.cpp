/*
 * Works out the app's folders afresh on each call from three override variables, the environment
 * and the location of the running binary. A non-empty override wins at once; after that the
 * packaged folder is searched for on disk, while the two writable ones are derived without
 * checking that they exist. Creating a folder is left to `EnsureFolder`.
 */
#include "engine/storage/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {
// Empty means no override. The getters keep no result, so a change takes effect at the next call.
fs::path packagedOverride;
fs::path persistentOverride;
fs::path cacheOverride;

const char* kAppFolder = "spielleiter";

// A non-empty environment value, or empty.
fs::path FromEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? fs::path(v) : fs::path();
}

// $xdgVar/spielleiter, else ~/homeRelative/spielleiter, else ./fallback.
fs::path XdgFolder(const char* xdgVar, const char* homeRelative, const char* fallback) {
  fs::path xdg = FromEnv(xdgVar);
  // With the variable set to /x the result is /x/spielleiter; with it unset and HOME=/home/me,
  // data goes to /home/me/.local/share/spielleiter.
  if (!xdg.empty() && xdg.is_absolute()) return xdg / kAppFolder;
  fs::path home = FromEnv("HOME");
  if (!home.empty() && home.is_absolute()) return home / homeRelative / kAppFolder;
  std::error_code ec;
  return fs::current_path(ec) / fallback;
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}
}  // namespace

fs::path Folders::ExecutableDir() {
  std::error_code ec;
  // Linux keeps this link to the running binary, so the answer does not depend on the working
  // folder or on how the program was started.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path Folders::PackagedData() {
  if (!packagedOverride.empty()) return packagedOverride;
  const fs::path besideBinary = ExecutableDir() / "data";
  if (IsFolder(besideBinary)) return besideBinary;
#ifdef SPL_INSTALLED_DATA_DIR
  // Relative to the binary, so an installed tree works under any prefix
  // (and from a staging DESTDIR).
  const fs::path installed = (ExecutableDir() / SPL_INSTALLED_DATA_DIR).lexically_normal();
  if (IsFolder(installed)) return installed;
#endif
#ifdef SPL_DEV_DATA_DIR
  // A development build runs from the build tree, which has no data folder.
  if (IsFolder(SPL_DEV_DATA_DIR)) return fs::path(SPL_DEV_DATA_DIR);
#endif
  // No candidate exists: the caller still gets a path, but one that is not there.
  return besideBinary;
}

fs::path Folders::PersistentData() {
  if (!persistentOverride.empty()) return persistentOverride;
  // Taken as it stands, unlike the XDG value: no app folder is appended and a relative path is
  // accepted.
  if (fs::path env = FromEnv("SPIELLEITER_DATA_DIR"); !env.empty()) return env;
  return XdgFolder("XDG_DATA_HOME", ".local/share", "spielleiter-data");
}

fs::path Folders::Cache() {
  if (!cacheOverride.empty()) return cacheOverride;
  if (fs::path env = FromEnv("SPIELLEITER_CACHE_DIR"); !env.empty()) return env;
  return XdgFolder("XDG_CACHE_HOME", ".cache", "spielleiter-cache");
}

void Folders::SetPackagedDataDir(const fs::path& dir) { packagedOverride = dir; }
void Folders::SetPersistentDataDir(const fs::path& dir) { persistentOverride = dir; }
void Folders::SetCacheDir(const fs::path& dir) { cacheOverride = dir; }

void Folders::ResetOverrides() {
  packagedOverride.clear();
  persistentOverride.clear();
  cacheOverride.clear();
}

IoStatus EnsureFolder(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return {};
  fs::create_directories(dir, ec);
  if (ec) return IoError{"cannot create folder " + dir.string() + ": " + ec.message()};
  // Confirms the outcome, in case something other than a folder holds the path although no error
  // was reported.
  if (!fs::is_directory(dir, ec)) return IoError{"not a folder: " + dir.string()};
  return {};
}

}  // namespace engine
