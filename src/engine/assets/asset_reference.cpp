/*
 * Loads clips and pictures by address and keeps the list of clip loads that can be forgotten
 * later. LoadAsync resolves the address through the current catalog, decodes at once and returns a
 * handle that is already finished; its failures go through Fail. The catalog and the list are
 * static and unlocked, so calls belong on one thread.
 */
#include "engine/assets/asset_reference.h"

#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

std::shared_ptr<const AssetCatalog>& CurrentCatalog() {
  static std::shared_ptr<const AssetCatalog> catalog;
  return catalog;
}

template <typename T>
AsyncOperationHandle<T> Fail(std::string error) {
  Log::Warning("Assets: " + error);
  return AsyncOperationHandle<T>::Finished(nullptr, std::move(error));
}

// The unnamed last pointer is never read: its type picks the overload, which a return type cannot
// do.
std::shared_ptr<const Clip> Decode(const std::filesystem::path& path, const std::string& address,
                                   std::string& error, const Clip*) {
  ClipLoad r = Clip::Load(path, address);
  error = std::move(r.error);
  return r.clip;
}

std::shared_ptr<const Picture> Decode(const std::filesystem::path& path, const std::string& address,
                                      std::string& error, const Picture*) {
  PictureLoad r = Picture::Load(path, address);
  error = std::move(r.error);
  return r.picture;
}

std::vector<std::function<detail::ClipLoadState(double)>>& ClipLoads() {
  static std::vector<std::function<detail::ClipLoadState(double)>> loads;
  return loads;
}

}  // namespace

namespace detail {
void RememberClipLoad(std::function<ClipLoadState(double)> release) { ClipLoads().push_back(std::move(release)); }
}  // namespace detail

int Assets::ReleaseUnusedClips(double minimumSeconds) {
  int released = 0;
  // Gone and Released entries both leave the list, but only Released counts: Kept, Gone, Released
  // returns 1 and leaves one entry. A callback must not register a load, as that would change the
  // vector during the walk.
  std::erase_if(ClipLoads(), [&](const auto& release) {
    const detail::ClipLoadState state = release(minimumSeconds);
    released += state == detail::ClipLoadState::Released ? 1 : 0;
    return state != detail::ClipLoadState::Kept;
  });
  return released;
}

void Assets::SetCatalog(std::shared_ptr<const AssetCatalog> catalog) {
  CurrentCatalog() = std::move(catalog);
}

std::shared_ptr<const AssetCatalog> Assets::Catalog() { return CurrentCatalog(); }

template <typename T>
AsyncOperationHandle<T> Assets::LoadAsync(std::string_view address) {
  const std::string key(address);
  const auto& catalog = CurrentCatalog();
  if (!catalog) return Fail<T>(key + ": no asset catalog");
  const auto path = catalog->Resolve(key);
  if (!path) return Fail<T>(key + ": unknown address");
  std::string error;
  auto asset = Decode(*path, key, error, static_cast<const T*>(nullptr));
  if (!asset) return Fail<T>(error);
  return AsyncOperationHandle<T>::Finished(std::move(asset), {});
}

// The template body is visible only here, so another asset type needs its own line and a Decode
// overload.
template AsyncOperationHandle<Clip> Assets::LoadAsync<Clip>(std::string_view);
template AsyncOperationHandle<Picture> Assets::LoadAsync<Picture>(std::string_view);

}  // namespace engine
