// asset_reference.h — audio clips and pictures by address.
//
// A reference names an asset by its address (asset_catalog.h); loading it
// resolves the address through the current catalog and decodes the file:
//
//   Assets::SetCatalog(AssetCatalog::Load(dataDir / "catalog.json").catalog);
//   ClipReference click("Audio/Click");
//   auto op = co_await click.LoadAsync();
//   if (op.Succeeded()) source.PlayOneShot(op.Result());
//
// A reference keeps its successful load: `LoadAsync` again hands back the
// same finished operation, and awaiting it does not wait. A failed load is not
// kept, so a later `LoadAsync` tries again (the returned handle still reports
// the failure and its reason). Copies of a reference share one load, as if
// they were the same object — the app hands references around by value.
//
// How loading runs: the file is decoded synchronously inside `LoadAsync` on
// the main thread (a short voice clip decodes and resamples in a few
// milliseconds); to the caller it is asynchronous all the same — the first
// await of a fresh load resumes in the next frame. This keeps headless runs
// identical frame by frame, which a worker thread would not.
//
// Memory: a clip reference that lives for the run (in a screen's settings)
// would keep every voice line it ever loaded. `Assets::ReleaseUnusedClips`
// makes references forget long clips that nothing else holds; the app runs
// it whenever a screen has gone (SceneManager::UnloadUnusedAssets).
//
// Bad input: no catalog, an unknown address, a missing or broken file all
// complete with failure (and one warning in the log), never a crash. A
// reference without an address fails at once.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/async_operation.h"
#include "engine/assets/picture.h"
#include "engine/audio/clip.h"

namespace engine {

namespace detail {
// Remembers a clip reference's load for ReleaseUnusedClips: `release(min)`
// forgets it if it is at least `min` seconds long and unused.
enum class ClipLoadState { Kept, Gone, Released };  // Gone: reference or load gone already
void RememberClipLoad(std::function<ClipLoadState(double)> release);
}  // namespace detail

class Assets {
 public:
  // Makes every clip reference forget a load of at least `minimumSeconds`
  // that nothing else holds (no source plays it, no sequence keeps it): the
  // next LoadAsync decodes it again. Short sound effects, which screens play
  // straight from their reference, stay. Returns how many were forgotten.
  static int ReleaseUnusedClips(double minimumSeconds);

  // The catalog that addresses resolve through (null: none; loads fail).
  static void SetCatalog(std::shared_ptr<const AssetCatalog> catalog);
  static std::shared_ptr<const AssetCatalog> Catalog();

  // Loads the asset at `address` as a T (Clip or Picture), without a
  // reference to keep it. The clip's or picture's name is its address.
  template <typename T>
  static AsyncOperationHandle<T> LoadAsync(std::string_view address);
};

template <typename T>
class AssetReferenceT {
 public:
  AssetReferenceT() = default;
  explicit AssetReferenceT(std::string address)
      : shared_(std::make_shared<Shared>(Shared{std::move(address), {}})) {}

  // The address.
  const std::string& RuntimeKey() const {
    static const std::string none;
    return shared_ ? shared_->address : none;
  }
  bool RuntimeKeyIsValid() const { return shared_ && !shared_->address.empty(); }

  // Starts the load, or hands back the load this reference already holds.
  AsyncOperationHandle<T> LoadAsync() {
    if (!RuntimeKeyIsValid())
      return AsyncOperationHandle<T>::Finished(nullptr, "asset reference without an address");
    if (shared_->op.IsValid()) return shared_->op;
    AsyncOperationHandle<T> op = Assets::LoadAsync<T>(shared_->address);
    if (op.Succeeded()) {
      shared_->op = op;
      if constexpr (std::is_same_v<T, Clip>) Remember();
    }
    return op;
  }
  // The load held (invalid before a successful LoadAsync and after release).
  AsyncOperationHandle<T> OperationHandle() const {
    return shared_ ? shared_->op : AsyncOperationHandle<T>();
  }
  // The loaded asset, or null.
  std::shared_ptr<const T> Asset() const { return OperationHandle().Result(); }
  bool IsDone() const { return OperationHandle().IsDone(); }
  // Forgets the load (the asset lives on while others hold it).
  void ReleaseAsset() {
    if (shared_) shared_->op = {};
  }

 private:
  struct Shared {
    std::string address;
    AsyncOperationHandle<T> op;
  };
  void Remember() {
    std::weak_ptr<Shared> weak = shared_;
    detail::RememberClipLoad([weak](double minimumSeconds) {
      using detail::ClipLoadState;
      const std::shared_ptr<Shared> s = weak.lock();
      const std::shared_ptr<const T> clip = s ? s->op.Result() : nullptr;
      if (!clip) return ClipLoadState::Gone;
      // Held by the load and by `clip` here: nobody else has it.
      if (clip.use_count() > 2 || clip->Length() < minimumSeconds) return ClipLoadState::Kept;
      s->op = {};
      return ClipLoadState::Released;
    });
  }
  std::shared_ptr<Shared> shared_;
};

using ClipReference = AssetReferenceT<Clip>;
using PictureReference = AssetReferenceT<Picture>;

}  // namespace engine
