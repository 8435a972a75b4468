/*
 * Builds a zip archive in memory from named byte strings and can put it on disk. Entries are
 * sorted and checked before libzip is touched, so a bad name or a duplicate costs no cleanup.
 * libzip then writes into a growable buffer source when the archive is closed, and the finished
 * bytes are read back from that buffer. The file variant builds everything first, so a failed
 * build leaves the target file alone.
 */
#include "engine/bundle/bundle_writer.h"

#include <zip.h>

#include <algorithm>

#include "engine/bundle/bundle_object.h"
#include "engine/storage/file_io.h"

namespace engine {
namespace {

constexpr zip_uint16_t kDosTime = 0;                             // 00:00:00
// DOS dates pack years since 1980 from bit 9 up, the month from bit 5 and the day in the low five
// bits, so this is 0 + 32 + 1 = 33, the earliest date the format can hold.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;      // 1980-01-01
// With ZIP_OPSYS_UNIX the file mode sits in the upper 16 bits of the external attributes.
constexpr zip_uint32_t kAttributes = 0100644u << 16;             // regular file, rw-r--r--
constexpr zip_uint32_t kDeflateLevel = 9;

// The end record of a zip with no entries: libzip writes nothing at all
// for an empty archive, which would not open again.
const std::string kEmptyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');

// Reads everything a buffer source holds.
IoResult<std::string> Drain(zip_source_t* source) {
  if (zip_source_open(source) != 0) return IoError{"bundle writer: cannot read back the archive"};
  std::string out;
  char buf[65536];
  // Declared outside the loop because its last value tells a normal end (0) from a read error
  // (negative).
  zip_int64_t n;
  while ((n = zip_source_read(source, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  zip_source_close(source);
  if (n < 0) return IoError{"bundle writer: cannot read back the archive"};
  return out;
}

}  // namespace

bool IsValidObjectName(std::string_view name) {
  if (name.empty() || name.size() > 1024 || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // For "a/b" the parts are [0,1) and [2,3), then start becomes 4 and the loop ends. "a//b" yields
  // an empty part and is refused.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const auto part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

IoResult<std::string> WriteBundle(std::vector<BundleEntry> entries) {
  std::sort(entries.begin(), entries.end(), [](const BundleEntry& a, const BundleEntry& b) { return a.name < b.name; });
  // Sorting has put equal names side by side, so comparing with the previous entry finds every
  // duplicate.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!IsValidObjectName(entries[i].name)) return IoError{"bundle writer: bad object name \"" + entries[i].name + "\""};
    if (i > 0 && entries[i].name == entries[i - 1].name)
      return IoError{"bundle writer: object \"" + entries[i].name + "\" given twice"};
  }
  if (entries.empty()) return kEmptyZip;

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
  if (!archive) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    // A failed open does not take over the source, so it is still ours to free.
    if (target) zip_source_free(target);
    return IoError{"bundle writer: " + text};
  }
  zip_error_fini(&error);
  zip_source_keep(target);  // survives zip_close, which writes into it

  auto fail = [&](const std::string& what) -> IoResult<std::string> {
    // The error text belongs to the archive and must be copied before zip_discard frees it. The
    // discard drops the archive's reference to the buffer, and the free after it drops the one
    // kept above.
    std::string text = what + ": " + zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(target);
    return IoError{"bundle writer: " + text};
  };

  for (const auto& entry : entries) {
    // The final 0 means libzip neither frees nor copies these bytes. It reads them in zip_close,
    // so `entries` must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    if (!data) return fail(entry.name);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive owns `data` only once zip_file_add has succeeded.
      zip_source_free(data);
      return fail(entry.name);
    }
    const auto i = static_cast<zip_uint64_t>(index);
    const auto kind = KindOfObjectName(entry.name);
    const bool packed = kind == BundleObjectKind::Picture || kind == BundleObjectKind::Audio;
    if (zip_set_file_compression(archive, i, packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, packed ? 0 : kDeflateLevel) != 0 ||
        zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kAttributes) != 0)
      return fail(entry.name);
  }
  // Compression and writing happen here. A failed close leaves the archive open, which is why
  // `fail` can still read its error and discard it.
  if (zip_close(archive) != 0) return fail("cannot finish the archive");
  auto bytes = Drain(target);
  zip_source_free(target);
  return bytes;
}

IoStatus WriteBundleFile(const std::filesystem::path& file, std::vector<BundleEntry> entries) {
  auto bytes = WriteBundle(std::move(entries));
  if (!bytes) return IoError{bytes.Error()};
  return WriteFileAtomic(file, bytes.Value());
}

}  // namespace engine
