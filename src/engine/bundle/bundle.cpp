/*
 * Opens a zip through libzip, indexes its directory once and then serves decompressed copies of
 * single entries. OpenFile and OpenMemory both finish in Index, which fills the entry list and two
 * name maps holding positions in that list. A load looks its name up, then goes through Read,
 * which checks the declared sizes before it allocates and reads to the end. A null archive_ means
 * unloaded, and the loads test it first. The asynchronous calls hold a shared pointer to the
 * bundle, and the one for all text objects pauses between frames.
 */
#include "engine/bundle/bundle.h"

#include <zip.h>

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text is copied into a string before the error is finished, because libzip may own the
  // buffer it points to.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string_view FileName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool EndsWith(std::string_view s, std::string_view end) {
  // The length test comes first; otherwise the subtraction would wrap around for a short `s`.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Deflate cannot expand data by more than about 1032:1; a larger claim is a
// broken or hostile entry, refused before anything is allocated for it.
constexpr std::uint64_t kMaxRatio = 1100;

// Time spent reading before an asynchronous load yields to the next frame.
constexpr auto kFrameBudget = std::chrono::milliseconds(4);

}  // namespace

Bundle::~Bundle() { Unload(); }

std::string Bundle::Where() const { return "bundle " + name_ + ": "; }

IoResult<std::shared_ptr<Bundle>> Bundle::OpenFile(const std::filesystem::path& file, std::string name) {
  std::shared_ptr<Bundle> bundle(new Bundle());
  // Set before anything can fail, since Where() puts the name in front of the error messages.
  bundle->name_ = name.empty() ? file.filename().string() : std::move(name);
  std::error_code ec;
  // On failure file_size returns the largest value, not 0, so a missing file is not called empty
  // and zip_open gets to report the reason.
  bundle->archiveBytes_ = std::filesystem::file_size(file, ec);
  if (bundle->archiveBytes_ == 0 && !ec) return IoError{bundle->Where() + "empty file " + file.string()};
  int code = 0;
  bundle->archive_ = zip_open(file.c_str(), ZIP_RDONLY, &code);
  if (!bundle->archive_) return IoError{bundle->Where() + "cannot open " + file.string() + ": " + ZipErrorText(code)};
  return Index(std::move(bundle));
}

IoResult<std::shared_ptr<Bundle>> Bundle::OpenMemory(std::string bytes, std::string name) {
  std::shared_ptr<Bundle> bundle(new Bundle());
  bundle->name_ = std::move(name);
  if (bytes.empty()) return IoError{bundle->Where() + "no data"};
  // The bytes must be in their final place before the source is created: libzip reads from this
  // buffer without copying it, and the 0 passed below leaves ownership here.
  bundle->memory_ = std::move(bytes);
  bundle->archiveBytes_ = bundle->memory_.size();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bundle->memory_.data(), bundle->memory_.size(), 0, &error);
  if (source) {
    bundle->archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // A successful open takes the source over, and discarding the archive releases it. After a
    // failed open it still belongs to the caller.
    if (!bundle->archive_) zip_source_free(source);
  }
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!bundle->archive_) return IoError{bundle->Where() + "not a bundle: " + text};
  return Index(std::move(bundle));
}

// Builds the lookup tables. Both maps store positions in entries_, so an entry is appended exactly
// when its path was new.
IoResult<std::shared_ptr<Bundle>> Bundle::Index(std::shared_ptr<Bundle> bundle) {
  const zip_int64_t count = zip_get_num_entries(bundle->archive_, 0);
  if (count < 0) return IoError{bundle->Where() + "unreadable directory"};
  bundle->entries_.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(bundle->archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name)
      return IoError{bundle->Where() + "unreadable entry " + std::to_string(i)};
    Entry e;
    e.name = st.name;
    if (e.name.empty() || e.name.back() == '/') continue;  // a folder entry
    // This is the zip's own number, which differs from `slot` once something was skipped: with
    // "a/" followed by "a/x.txt", the text has index 1 but slot 0.
    e.index = static_cast<std::uint64_t>(i);
    // Fields that libzip does not mark as valid are not read; an unknown size counts as 0 and an
    // unknown method as stored.
    e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    e.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE;
    e.kind = KindOfObjectName(e.name);
    const std::size_t slot = bundle->entries_.size();
    if (!bundle->byPath_.emplace(e.name, slot).second) continue;  // a repeated name: the first one counts
    // emplace keeps an existing key, so with "a/x.txt" before "b/x.txt" the plain name "x.txt"
    // leads to the first.
    bundle->byFileName_.emplace(std::string(FileName(e.name)), slot);
    bundle->entries_.push_back(std::move(e));
  }
  return bundle;
}

// May be called repeatedly. The archive goes first because it may still read from memory_. The
// swap gives the buffer back, which clear() need not do. Entry pointers from Find are invalid
// afterwards.
void Bundle::Unload() {
  if (archive_) zip_discard(archive_);
  archive_ = nullptr;
  entries_.clear();
  byPath_.clear();
  byFileName_.clear();
  std::string().swap(memory_);
}

std::vector<std::string> Bundle::ObjectNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& e : entries_) names.push_back(e.name);
  return names;
}

// The exact path wins over the file name: "x.txt" at the top level is found even if "a/x.txt"
// comes earlier in the zip. A name with a slash gets no second try.
const Bundle::Entry* Bundle::Find(std::string_view name) const {
  const std::string key(name);
  if (auto it = byPath_.find(key); it != byPath_.end()) return &entries_[it->second];
  if (name.find('/') == std::string_view::npos)
    if (auto it = byFileName_.find(key); it != byFileName_.end()) return &entries_[it->second];
  return nullptr;
}

// "World" becomes "World.map.json" for a map layout, while a name that already has the ending
// stays as it is. The kind is compared after the lookup, so a match of another kind gives nullptr
// and the search does not go on.
const Bundle::Entry* Bundle::FindTyped(std::string_view name, BundleObjectKind kind) const {
  std::string full(name);
  if (kind == BundleObjectKind::AtlasLayout && !EndsWith(name, ".atlas.json")) full += ".atlas.json";
  if (kind == BundleObjectKind::MapLayout && !EndsWith(name, ".map.json")) full += ".map.json";
  const Entry* e = Find(full);
  return (e && e->kind == kind) ? e : nullptr;
}

std::optional<std::string> Bundle::Resolve(std::string_view name) const {
  const Entry* e = Find(name);
  if (!e) return std::nullopt;
  return e->name;
}

bool Bundle::Contains(std::string_view name, BundleObjectKind kind) const { return FindTyped(name, kind) != nullptr; }

std::string Bundle::SizeProblem(const Entry& entry) const {
  if (entry.size > kMaxObjectBytes) return "too large";
  if (entry.compressedSize > archiveBytes_) return "larger than its bundle";
  // Stored data must have equal sizes. For other methods, 100 compressed bytes may claim up to 100
  // * 1100 + 4096 = 114096; the constant part leaves room for tiny entries.
  if (entry.method == ZIP_CM_STORE ? entry.size != entry.compressedSize
                                   : entry.size > entry.compressedSize * kMaxRatio + 4096)
    return "size does not fit its compressed size";
  return {};
}

// Returns an empty string on success, else the reason. `out` must already have entry.size bytes,
// as the data is written straight into it; without `out`, each block overwrites the last one in
// `scratch`. An entry of size 0 skips the loop and gets just the final read.
std::string Bundle::ReadToEnd(zip_file_t* file, const Entry& entry, std::string* out) const {
  char scratch[64 << 10];
  std::uint64_t got = 0;
  while (got < entry.size) {
    char* into = out ? out->data() + got : scratch;
    const std::uint64_t want = out ? entry.size - got : std::min<std::uint64_t>(sizeof scratch, entry.size - got);
    const zip_int64_t n = zip_fread(file, into, want);
    if (n < 0) return zip_file_strerror(file);
    // Zero bytes before the declared size means the data ran out; without this exit the loop would
    // not end.
    if (n == 0) return "ends early";
    got += static_cast<std::uint64_t>(n);
  }
  // One more read: libzip checks the checksum and length at the end.
  char extra;
  const zip_int64_t n = zip_fread(file, &extra, 1);
  if (n < 0) return zip_file_strerror(file);
  if (n > 0) return "longer than its declared size";
  return {};
}

IoResult<BundleObject> Bundle::Read(const Entry& entry) const {
  if (!archive_) return IoError{Where() + "unloaded"};
  const std::string where = Where() + entry.name + ": ";
  // Has to come before the resize below, which allocates as much as the entry declares.
  if (std::string problem = SizeProblem(entry); !problem.empty()) return IoError{where + problem};
  zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
  if (!file) return IoError{where + zip_strerror(archive_)};
  BundleObject object{entry.name, entry.kind, {}};
  object.bytes.resize(static_cast<std::size_t>(entry.size));
  const std::string error = ReadToEnd(file, entry, &object.bytes);
  // Closed before the result is looked at, so the failure path closes it too; `error` is a copy
  // and stays valid.
  zip_fclose(file);
  if (!error.empty()) return IoError{where + error};
  return object;
}

// Works in two passes, so that implausible sizes are refused before any data is decompressed.
IoStatus Bundle::Verify() const {
  if (!archive_) return IoError{Where() + "unloaded"};
  std::uint64_t total = 0;
  for (const Entry& e : entries_) {
    if (std::string problem = SizeProblem(e); !problem.empty()) return IoError{Where() + e.name + ": " + problem};
    total += e.size;
  }
  // Three objects of 400 MiB pass one by one but fail here, as 1200 MiB exceeds the 1 GiB total.
  if (total > kMaxTotalBytes) return IoError{Where() + "its objects are too large together (" + std::to_string(total) + " bytes)"};
  for (const Entry& e : entries_) {
    zip_file_t* file = zip_fopen_index(archive_, e.index, 0);
    if (!file) return IoError{Where() + e.name + ": " + zip_strerror(archive_)};
    const std::string error = ReadToEnd(file, e, nullptr);
    zip_fclose(file);
    if (!error.empty()) return IoError{Where() + e.name + ": " + error};
  }
  return {};
}

IoResult<BundleObject> Bundle::LoadObject(std::string_view name) const {
  // Unload also empties the maps, so without this test the message would wrongly say that the
  // object does not exist.
  if (!archive_) return IoError{Where() + "unloaded"};
  const Entry* e = Find(name);
  if (!e) return IoError{Where() + "no object " + std::string(name)};
  return Read(*e);
}

IoResult<AtlasLayout> Bundle::ReadAtlas(const Entry& sidecar) const {
  auto text = Read(sidecar);
  if (!text) return IoError{text.Error()};
  AtlasLayout atlas;
  atlas.name = sidecar.name;
  auto picture = ParseAtlasSidecar(sidecar.name, text.Value().bytes, atlas.sprites);
  // The parser's message gets the bundle prefix here; errors from Read already carry it.
  if (!picture) return IoError{Where() + picture.Error()};
  atlas.pictureName = picture.Value();
  // The picture is looked up by full path alone, without Find's fallback to the file name.
  auto it = byPath_.find(atlas.pictureName);
  if (it == byPath_.end()) return IoError{Where() + sidecar.name + ": picture " + atlas.pictureName + " missing"};
  auto bytes = Read(entries_[it->second]);
  if (!bytes) return IoError{bytes.Error()};
  atlas.pictureBytes = std::move(bytes.Value().bytes);
  return atlas;
}

IoResult<AtlasLayout> Bundle::LoadSpriteAtlas(std::string_view name) const {
  if (!archive_) return IoError{Where() + "unloaded"};
  const Entry* e = FindTyped(name, BundleObjectKind::AtlasLayout);
  if (!e) return IoError{Where() + "no sprite atlas " + std::string(name)};
  return ReadAtlas(*e);
}

IoResult<nlohmann::json> Bundle::LoadMapLayout(std::string_view name) const {
  if (!archive_) return IoError{Where() + "unloaded"};
  const Entry* e = FindTyped(name, BundleObjectKind::MapLayout);
  if (!e) return IoError{Where() + "no map layout " + std::string(name)};
  auto object = Read(*e);
  if (!object) return IoError{object.Error()};
  // The last argument turns exceptions off: bad text gives a discarded value. Valid JSON such as
  // [1, 2] is refused as well, because callers are promised an object.
  auto doc = nlohmann::json::parse(object.Value().bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return IoError{Where() + e->name + ": not a JSON object"};
  return doc;
}

IoResult<std::vector<BundleObject>> Bundle::LoadAllTextObjects() const {
  if (!archive_) return IoError{Where() + "unloaded"};
  std::vector<BundleObject> out;
  for (const auto& e : entries_) {
    if (e.kind != BundleObjectKind::Text) continue;
    auto object = Read(e);
    // One unreadable text fails the whole call, and the texts read so far are dropped.
    if (!object) return IoError{object.Error()};
    out.push_back(std::move(object).Value());
  }
  return out;
}

namespace {
// Both parameters are taken by value so that they live in the coroutine's own frame: the bundle
// cannot be destroyed while the task exists, and the view passed to LoadObject points at a string
// that is still there.
Task<IoResult<BundleObject>> LoadObjectKeepingAlive(std::shared_ptr<Bundle> self, std::string name) {
  co_return self->LoadObject(name);
}
Task<IoResult<AtlasLayout>> LoadAtlasKeepingAlive(std::shared_ptr<Bundle> self, std::string name) {
  co_return self->LoadSpriteAtlas(name);
}
}  // namespace

Task<IoResult<BundleObject>> Bundle::LoadObjectAsync(std::string name) {
  // shared_from_this needs a shared owner; the private constructor and the two open functions see
  // to that.
  return LoadObjectKeepingAlive(shared_from_this(), std::move(name));
}

Task<IoResult<AtlasLayout>> Bundle::LoadSpriteAtlasAsync(std::string name) {
  return LoadAtlasKeepingAlive(shared_from_this(), std::move(name));
}

Task<IoResult<std::vector<BundleObject>>> Bundle::LoadAllTextObjectsAsync() {
  return LoadAllTextSpread(shared_from_this());
}

// Static with `self` by value, for the same lifetime reason as the helpers above.
Task<IoResult<std::vector<BundleObject>>> Bundle::LoadAllTextSpread(std::shared_ptr<Bundle> self) {
  if (!self->archive_) co_return IoError{self->Where() + "unloaded"};
  std::vector<BundleObject> out;
  auto sliceStart = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < self->entries_.size(); ++i) {
    if (self->entries_[i].kind != BundleObjectKind::Text) continue;
    auto object = self->Read(self->entries_[i]);
    if (!object) co_return IoError{object.Error()};
    out.push_back(std::move(object).Value());
    // The clock is checked after a whole object, so every slice makes progress but one big object
    // can overrun the budget. With objects of 3 ms each, the pause comes after the second, at 6
    // ms.
    if (std::chrono::steady_clock::now() - sliceStart > kFrameBudget) {
      co_await NextFrame();
      // Unload may have run during the pause. Without this test the loop would find entries_
      // empty, stop, and return a partial list as a success.
      if (!self->archive_) co_return IoError{self->Where() + "unloaded while loading"};
      // The time spent waiting must not count, or the next object would trigger another pause at
      // once.
      sliceStart = std::chrono::steady_clock::now();
    }
  }
  co_return out;
}

}  // namespace engine
