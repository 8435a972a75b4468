/*
 * Keeps bundles on disk, one folder per name and one file per content hash, and brings in new ones
 * by fetch or local import. Both routes fill a temporary file in the name's folder. For an import
 * or a fetch with a hash, Store checks that file and renames it into place, then
 * DropOthersAfterStore removes the other versions; a fetch without a hash opens the temporary file
 * itself. Lookups read the folder each time, with no index kept in memory.
 */
#include "engine/bundle/bundle_cache.h"

#include <algorithm>
#include <system_error>

#include "engine/bundle/bundle_name.h"
#include "engine/bundle/bundle_trace.h"
#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTempPrefix = ".part-";

// Removes a temporary file when it goes out of scope — also when the fetch
// task is cancelled mid-transfer — unless it was moved into place.
struct TempFile {
  fs::path path;
  ~TempFile() {
    if (!path.empty()) RemoveFileIfPresent(path);
  }
  void Release() { path.clear(); }
};

// Gives 0 when the size can't be read, where file_size itself would hand back the largest integer.
// The number goes into traces and decides nothing.
std::uint64_t FileSize(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

}  // namespace

BundleCache::BundleCache(fs::path folder, std::shared_ptr<BundleFetcher> fetcher)
    : folder_(std::move(folder)), fetcher_(std::move(fetcher)) {
  // The sweep deletes temporary files whoever made them, so a second cache object on the same
  // folder would remove files that are still being written.
  RemoveLeftovers();
}

void BundleCache::RemoveLeftovers() {
  std::error_code ec;
  for (const auto& dir : fs::directory_iterator(folder_, ec)) {
    if (!dir.is_directory(ec)) continue;
    for (const auto& file : fs::directory_iterator(dir.path(), ec))
      if (file.path().filename().string().rfind(kTempPrefix, 0) == 0) RemoveFileIfPresent(file.path());
  }
}

std::vector<Hash128> BundleCache::GetCachedVersions(std::string_view name) const {
  if (!IsValidBundleName(name)) return {};
  std::vector<std::pair<fs::file_time_type, Hash128>> found;
  std::error_code ec;
  for (const auto& file : fs::directory_iterator(NameFolder(name), ec)) {
    if (!file.is_regular_file(ec)) continue;
    const std::string fileName = file.path().filename().string();
    auto hash = Hash128::Parse(fileName);
    // The name must be the exact ToString spelling, because PathOf rebuilds the path from the
    // hash; a file that parses but is spelled differently would be listed here and then not found
    // there.
    if (!hash || hash->ToString() != fileName) continue;  // temporary or foreign files
    found.emplace_back(file.last_write_time(ec), *hash);
  }
  // Pairs compare by write time first and by hash on a tie, so files with equal times still come
  // out in a fixed order.
  std::sort(found.begin(), found.end());
  std::vector<Hash128> out;
  out.reserve(found.size());
  for (const auto& [time, hash] : found) out.push_back(hash);
  return out;
}

// The name is checked before a path is built from it, so a name such as "../x" never reaches the
// file system.
std::optional<fs::path> BundleCache::PathOf(std::string_view name, Hash128 hash) const {
  if (!IsValidBundleName(name)) return std::nullopt;
  fs::path p = NameFolder(name) / hash.ToString();
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

bool BundleCache::IsVersionCached(std::string_view name, Hash128 hash) const { return PathOf(name, hash).has_value(); }

bool BundleCache::ClearCachedVersion(std::string_view name, Hash128 hash) {
  auto p = PathOf(name, hash);
  // Nothing to delete counts as success, and so does an invalid name, since PathOf gives nullopt
  // for both.
  return !p || RemoveFileIfPresent(*p);
}

bool BundleCache::ClearOtherCachedVersions(std::string_view name, Hash128 keep) {
  bool ok = true;
  // The call stands left of `&& ok`, so one failed removal does not stop the later ones from being
  // tried.
  for (const auto& h : GetCachedVersions(name))
    if (h != keep) ok = ClearCachedVersion(name, h) && ok;
  return ok;
}

bool BundleCache::ClearAllCachedVersions(std::string_view name) {
  bool ok = true;
  for (const auto& h : GetCachedVersions(name)) ok = ClearCachedVersion(name, h) && ok;
  return ok;
}

IoResult<std::shared_ptr<Bundle>> BundleCache::OpenCached(std::string_view name, Hash128 hash) {
  auto path = PathOf(name, hash);
  if (!path) return IoError{"bundle " + std::string(name) + ": version " + hash.ToString() + " is not cached"};
  auto opened = Bundle::OpenFile(*path, std::string(name));
  if (!opened) {
    // Damaged on disk: drop it, so the next fetch brings a good copy.
    Log::Warning(opened.Error() + "; the cached version is dropped");
    RemoveFileIfPresent(*path);
    return IoError{opened.Error()};
  }
  TraceBundle("open", name, FileSize(*path), hash);
  return opened;
}

// Verify comes first, so the owner's verifier is called just for bundles that have passed it;
// without a verifier, Verify decides alone.
IoStatus BundleCache::Check(const std::string& name, const Bundle& bundle) const {
  if (auto verified = bundle.Verify(); !verified) return verified;
  if (verifier_) return verifier_(name, bundle);
  return {};
}

IoResult<BundleCache::Stored> BundleCache::Store(const std::string& name, const fs::path& temp,
                                                 std::optional<Hash128> expected, bool* storageError) {
  auto hash = ContentHashOfFile(temp);
  if (!hash) return IoError{hash.Error()};
  if (expected && hash.Value() != *expected)
    return IoError{"bundle " + name + ": wrong content (hash " + hash.Value().ToString() + ", expected " +
                   expected->ToString() + ")"};
  {
    // The inner block lets go of this bundle before the file is removed or renamed below, which
    // some platforms refuse while a file is open.
    auto opened = Bundle::OpenFile(temp, name);
    if (!opened) return IoError{opened.Error()};
    if (auto checked = Check(name, *opened.Value()); !checked) return IoError{checked.Error()};
  }

  const fs::path final = NameFolder(name) / hash.Value().ToString();
  std::error_code ec;
  if (fs::is_regular_file(final, ec)) {
    RemoveFileIfPresent(temp);  // the same bytes are already in place
  } else if (auto moved = RenameDurably(temp, final); !moved) {
    // Set for a failed move but not for a bad hash or a failed check, so the caller can tell a
    // folder problem from bad content.
    if (storageError) *storageError = true;
    return IoError{moved.Error()};
  }
  return Stored{hash.Value(), FileSize(final)};
}

// Runs after the new file is in place, so a failed store does not cost the old versions. Versions
// that could not be deleted stay out of the trace.
void BundleCache::DropOthersAfterStore(const std::string& name, const Stored& stored) {
  nlohmann::json dropped = nlohmann::json::array();
  for (const auto& h : GetCachedVersions(name))
    if (h != stored.hash && ClearCachedVersion(name, h)) dropped.push_back(h.ToString());
  if (!dropped.empty()) TraceBundle("replace", name, stored.bytes, stored.hash, {{"old", dropped}});
}

Task<BundleFetchResult> BundleCache::FetchBundle(std::string url, std::optional<Hash128> hash,
                                                 std::shared_ptr<FetchProgress> progress, FetchLimits limits) {
  BundleFetchResult result;
  // `network` defaults to true, so a bad URL, a storage failure or bad content also sets
  // networkError. The fetch failure passes the fetcher's own flag instead: a 404 reported as
  // httpError alone keeps networkError false.
  auto reject = [&](std::string_view name, std::string error, bool network = true) {
    result.bundle.reset();
    result.networkError = result.networkError || network;
    result.error = std::move(error);
    TraceBundle("reject", name, result.downloadedBytes, hash, {{"reason", result.error}});
  };

  const auto parsed = BundleNameFromUrl(url);
  if (!parsed) {
    reject("", "not a bundle URL (its last part must be a bundle name): " + url);
    co_return result;
  }
  const std::string name = *parsed;

  if (hash && IsVersionCached(name, *hash)) {
    auto opened = OpenCached(name, *hash);
    if (opened) {
      result.bundle = std::move(opened).Value();
      result.hash = *hash;
      result.fromCache = true;
      co_return result;
    }
    // The cached file was damaged and has been dropped: fetch it again.
  }

  if (auto made = EnsureFolder(NameFolder(name)); !made) {
    result.storageError = true;
    reject(name, made.Error());
    co_return result;
  }
  // The temporary file sits in the same folder as its final name, so Store's rename stays within
  // one file system.
  auto created = CreateTempFileIn(NameFolder(name), kTempPrefix);
  if (!created) {
    result.storageError = true;
    reject(name, created.Error());
    co_return result;
  }
  TempFile temp{created.Value()};
  if (!progress) progress = std::make_shared<FetchProgress>();

  std::shared_ptr<BundleFetcher> fetcher = fetcher_;  // lives while its task runs
  const FetchResult fetched = co_await fetcher->Fetch(url, temp.path, progress, limits);
  result.downloadedBytes = fetched.bytes;
  result.status = fetched.status;
  result.httpError = fetched.httpError;
  result.networkError = fetched.networkError;
  result.storageError = fetched.storageError;
  if (!fetched.Ok()) {
    reject(name, "bundle " + name + " from " + url + ": " + fetched.error, fetched.networkError);
    co_return result;
  }
  // An announced length of 1000 with 800 bytes received is rejected here. When no length was
  // announced, the hash and the bundle checks have to catch a short body.
  if (fetched.expectedBytes && *fetched.expectedBytes != fetched.bytes) {
    reject(name, "bundle " + name + " from " + url + ": cut short (" + std::to_string(fetched.bytes) + " of " +
                     std::to_string(*fetched.expectedBytes) + " bytes)");
    co_return result;
  }

  if (hash) {
    auto stored = Store(name, temp.path, hash, &result.storageError);
    if (!stored) {
      reject(name, stored.Error());
      co_return result;
    }
    temp.Release();
    TraceBundle("download", name, fetched.bytes, stored.Value().hash);
    DropOthersAfterStore(name, stored.Value());
    auto opened = OpenCached(name, stored.Value().hash);
    if (!opened) {
      reject(name, opened.Error());
      co_return result;
    }
    result.bundle = std::move(opened).Value();
    result.hash = stored.Value().hash;
    co_return result;
  }

  // No hash: a fresh copy, not cached. The opened bundle keeps the file
  // open; `temp` removes its name when this task ends.
  auto computed = ContentHashOfFile(temp.path);
  if (!computed) {
    reject(name, computed.Error());
    co_return result;
  }
  auto opened = Bundle::OpenFile(temp.path, name);
  if (!opened) {
    reject(name, opened.Error());
    co_return result;
  }
  // Store is bypassed on this path, so its content check is repeated here.
  if (auto checked = Check(name, *opened.Value()); !checked) {
    reject(name, checked.Error());
    co_return result;
  }
  TraceBundle("download", name, fetched.bytes, computed.Value(), {{"cached", false}});
  TraceBundle("open", name, fetched.bytes, computed.Value());
  result.bundle = std::move(opened).Value();
  result.hash = computed.Value();
  co_return result;
}

IoResult<Hash128> BundleCache::Import(std::string_view nameView, const fs::path& source,
                                      std::optional<Hash128> expected, bool* storageError) {
  const std::string name(nameView);
  auto fail = [&](std::string error) -> IoResult<Hash128> {
    TraceBundle("reject", name, 0, expected, {{"reason", error}});
    return IoError{std::move(error)};
  };
  if (!IsValidBundleName(name)) return fail("not a bundle name: \"" + name + "\"");
  // With a cached expected version, success is returned without looking at `source`, which may
  // even be missing.
  if (expected && IsVersionCached(name, *expected)) return *expected;
  bool storage = false;
  // Points at a local when the caller passed null, so the code below can write through it
  // unchecked.
  if (!storageError) storageError = &storage;
  if (auto made = EnsureFolder(NameFolder(name)); !made) {
    *storageError = true;
    return fail(made.Error());
  }
  auto created = CreateTempFileIn(NameFolder(name), kTempPrefix);
  if (!created) {
    *storageError = true;
    return fail(created.Error());
  }
  TempFile temp{created.Value()};
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return fail("no such file: " + source.string());
  // The temporary file already exists, and without overwrite_existing the copy would fail.
  fs::copy_file(source, temp.path, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *storageError = true;  // the source is there: what failed is the writing
    return fail("cannot copy " + source.string() + ": " + ec.message());
  }
  auto stored = Store(name, temp.path, expected, storageError);
  if (!stored) return fail(stored.Error());
  temp.Release();
  DropOthersAfterStore(name, stored.Value());
  return stored.Value().hash;
}

}  // namespace engine
