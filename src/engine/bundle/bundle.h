// bundle.h — an opened content bundle: read objects by name.
//
//   auto opened = engine::Bundle::OpenFile(cacheFile, "startingplayer");
//   if (!opened) { engine::Log::Warning(opened.Error()); co_return; }
//   std::shared_ptr<engine::Bundle> bundle = opened.Value();
//   auto db = co_await bundle->LoadObjectAsync("StartingPlayer.db");
//   auto atlas = bundle->LoadSpriteAtlas("Background");
//   bundle->Unload();
//
// A bundle is a zip file (bundle_object.h says what the objects are). Opening
// reads only the zip's directory; objects are read when asked for. A bundle
// opened from a file keeps the file open until `Unload` (or destruction), so
// it stays readable even if the cache replaces or deletes that file.
//
// Names: `name` may be the exact path inside the zip, or just a file name
// without folders — then the first object in the zip's entry order with that
// file name is meant. Names are case-sensitive.
//
// Loading: the plain calls read at once. The `...Async` calls are stepwise
// tasks that keep the bundle alive while they run; reading all text objects
// spreads over frames (a few milliseconds of reading per frame), so a large
// bundle does not stall a frame. Objects come back as copies that outlive the
// bundle.
//
// Bad input: a file that is not a zip fails to open; an entry that cannot be
// read (bad compression data, wrong checksum, encrypted, or declaring a size
// beyond `kMaxObjectBytes`, a compressed size beyond the bundle's own size or
// a size far beyond what its compressed size allows)
// gives an error for that object only. `Verify` reads every object once, to
// the end, before a bundle is trusted (the cache does so before it stores a
// version). After `Unload` every load fails and `Contains` is false. Main
// thread only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/bundle_object.h"
#include "engine/core/task.h"
#include "engine/storage/io_result.h"

struct zip;
struct zip_file;
typedef struct zip_file zip_file_t;

namespace engine {

class Bundle : public std::enable_shared_from_this<Bundle> {
 public:
  static constexpr std::uint64_t kMaxObjectBytes = std::uint64_t(512) << 20;
  // All objects of one bundle together, uncompressed.
  static constexpr std::uint64_t kMaxTotalBytes = std::uint64_t(1) << 30;

  // Opens a bundle file. `name` defaults to the file's name.
  static IoResult<std::shared_ptr<Bundle>> OpenFile(const std::filesystem::path& file, std::string name = {});
  // Opens a bundle held in memory (it keeps `bytes`).
  static IoResult<std::shared_ptr<Bundle>> OpenMemory(std::string bytes, std::string name);

  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& Name() const { return name_; }
  bool IsLoaded() const { return archive_ != nullptr; }

  // Every object's full path, in the zip's entry order (folders left out).
  std::vector<std::string> ObjectNames() const;
  // Full path of the object that `name` means, if there is one.
  std::optional<std::string> Resolve(std::string_view name) const;
  bool Contains(std::string_view name) const { return Resolve(name).has_value(); }
  // As above, for an object of `kind`; for a sprite atlas or a map layout
  // `name` may leave out the ".atlas.json" / ".map.json" ending.
  bool Contains(std::string_view name, BundleObjectKind kind) const;

  IoResult<BundleObject> LoadObject(std::string_view name) const;
  // The atlas `name` ("Background" or "Background.atlas.json") with its picture.
  IoResult<AtlasLayout> LoadSpriteAtlas(std::string_view name) const;
  // The map layout `name` ("World" or "World.map.json") as a JSON object.
  IoResult<nlohmann::json> LoadMapLayout(std::string_view name) const;
  // Every object of kind Text, in the zip's entry order.
  IoResult<std::vector<BundleObject>> LoadAllTextObjects() const;

  // Reads every object to its end without keeping it: each must be within
  // the size limits above and read back whole with the right checksum, and
  // all together must declare at most `kMaxTotalBytes`. The first failure
  // names the object.
  IoStatus Verify() const;

  Task<IoResult<BundleObject>> LoadObjectAsync(std::string name);
  Task<IoResult<AtlasLayout>> LoadSpriteAtlasAsync(std::string name);
  Task<IoResult<std::vector<BundleObject>>> LoadAllTextObjectsAsync();

  // Closes the bundle. Objects loaded before stay valid (they are copies).
  void Unload();

 private:
  struct Entry {
    std::string name;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::int32_t method = 0;
    BundleObjectKind kind = BundleObjectKind::Other;
  };

  Bundle() = default;
  static IoResult<std::shared_ptr<Bundle>> Index(std::shared_ptr<Bundle> bundle);
  const Entry* Find(std::string_view name) const;
  const Entry* FindTyped(std::string_view name, BundleObjectKind kind) const;
  IoResult<BundleObject> Read(const Entry& entry) const;
  // Empty when the entry's sizes are plausible, else why not.
  std::string SizeProblem(const Entry& entry) const;
  // Reads an opened entry to its end into `out` (nullptr: only checks).
  std::string ReadToEnd(zip_file_t* file, const Entry& entry, std::string* out) const;
  IoResult<AtlasLayout> ReadAtlas(const Entry& sidecar) const;
  std::string Where() const;

  static Task<IoResult<std::vector<BundleObject>>> LoadAllTextSpread(std::shared_ptr<Bundle> self);

  std::string name_;
  std::string memory_;  // the bytes of a bundle opened from memory
  std::uint64_t archiveBytes_ = 0;
  zip* archive_ = nullptr;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> byPath_;
  std::unordered_map<std::string, std::size_t> byFileName_;
};

}  // namespace engine
