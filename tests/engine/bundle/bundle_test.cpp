/*
 * Writes bundles, opens them again and checks what comes back, including after damage, unloading
 * and deletion of the file. A bundle is a zip archive whose entries the writer sorts by name and
 * gives a fixed date, so equal content yields equal bytes and an equal hash. Objects are found by
 * full path or by bare file name, atlases and map layouts also by a short name, and failures come
 * back as error values. The tests share one set of sample entries and pick some of them by
 * position, so the order of that set matters.
 */
#include "engine/bundle/bundle.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <ctime>

#include "engine/bundle/bundle_writer.h"
#include "engine/bundle/hash128.h"
#include "engine/storage/temp_dir.h"
#include "noise.h"
#include "run_task.h"

using namespace engine;
using testing_support::Noise;
using testing_support::RunTask;
namespace fs = std::filesystem;

namespace {

// There is no picture key, so the picture has to be found through the sidecar's own name:
// pictures/12.atlas.json belongs to pictures/12.png. Only the second sprite has a border.
const std::string kAtlas = R"({"sprites":[
  {"name":"DetailView","x":0,"y":0,"w":64,"h":32},
  {"name":"FullView","x":0,"y":32,"w":64,"h":64,"border":[4,5,6,7]}]})";

// One object of every kind, with two files called "Notes.txt" in different folders.
std::vector<BundleEntry> SampleEntries() {
  // Tests use positions in this list: 1 is the csv, 2 the mp3 and 3 the png, so new entries belong
  // at the end. b/Notes.txt stands before a/Notes.txt, which makes the writer's sorting visible.
  return {
      {"Quiz1.db", "SQLite format 3\0..." + Noise(3000, 1)},
      {"localization.csv", "key;de\nResult.Correct;Richtig!\n"},
      {"Assets/Data/Content/Quiz1/Tasks/12.mp3", Noise(5000, 2)},
      {"pictures/12.png", "\x89PNG" + Noise(4000, 3)},
      {"pictures/12.atlas.json", kAtlas},
      {"maps/World.map.json", R"({"isSpherical":true,"equatorOffset":-12.5})"},
      {"b/Notes.txt", "second in order"},
      {"a/Notes.txt", "first in order"},
      {"readme", "no ending"},
  };
}

// A failed open is recorded and gives null, so callers check the pointer before they use it.
std::shared_ptr<Bundle> OpenBytes(const std::string& bytes) {
  auto opened = Bundle::OpenMemory(bytes, "sample");
  EXPECT_TRUE(opened) << opened.Error();
  return opened ? opened.Value() : nullptr;
}

}  // namespace

TEST(BundleWriter, SameEntriesGiveTheSameBytesInAnyOrderAndTimeZone) {
  auto first = WriteBundle(SampleEntries());
  ASSERT_TRUE(first) << first.Error();

  auto reversed = SampleEntries();
  std::reverse(reversed.begin(), reversed.end());
  const char* tz = std::getenv("TZ");
  // Copied because setenv may invalidate the text that getenv returned. Further down the old
  // pointer is only tested for null, to tell an unset TZ from a set one.
  const std::string savedTz = tz ? tz : "";
  ::setenv("TZ", "Pacific/Kiritimati", 1);
  ::tzset();
  // Zip entries hold their date in local time, so a writer that depended on the time zone would
  // produce different bytes here, 14 hours ahead of UTC.
  auto second = WriteBundle(reversed);
  if (tz) ::setenv("TZ", savedTz.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
  // Asserted only after TZ is restored, because a failed assertion leaves the test and would pass
  // the changed zone on to later tests.
  ASSERT_TRUE(second);
  EXPECT_TRUE(first.Value() == second.Value());
  EXPECT_EQ(ContentHash(first.Value()), ContentHash(second.Value()));

  auto changed = SampleEntries();
  changed[1].bytes += " ";
  EXPECT_NE(ContentHash(WriteBundle(changed).Value()), ContentHash(first.Value()));
}

TEST(BundleWriter, StoresPicturesAndAudioAndDeflatesTheRestWithAFixedDate) {
  auto bytes = WriteBundle(SampleEntries());
  ASSERT_TRUE(bytes);
  zip_error_t error;
  // The 0 tells libzip not to free the buffer. It is borrowed from bytes, which has to live until
  // the archive is discarded.
  zip_source_t* src = zip_source_buffer_create(bytes.Value().data(), bytes.Value().size(), 0, &error);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
  ASSERT_NE(za, nullptr);
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st), 0);
    const auto kind = KindOfObjectName(st.name);
    // Pictures and audio are usually compressed already, so deflating them again would cost time
    // and save little.
    const bool stored = kind == BundleObjectKind::Picture || kind == BundleObjectKind::Audio;
    EXPECT_EQ(st.comp_method, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << st.name;
    zip_uint8_t opsys;
    zip_uint32_t attributes;
    ASSERT_EQ(zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes), 0);
    // The upper 16 bits hold the Unix mode. 0100644 is a regular file that its owner may write and
    // everybody may read.
    EXPECT_EQ(attributes >> 16, 0100644u) << st.name;
    std::tm tm{};
    const std::time_t t = st.mtime;
    // libzip turns the stored local date into a time_t using the current zone, so it has to be
    // converted back with local time. Day 0 of the year is 1 January.
    localtime_r(&t, &tm);
    EXPECT_EQ(tm.tm_year + 1900, 1980) << st.name;
    EXPECT_EQ(tm.tm_yday, 0) << st.name;
  }
  // Closes the archive without writing anything and releases the source along with it.
  zip_discard(za);
}

TEST(BundleWriter, RefusesUnsafeOrRepeatedNames) {
  // Covers names that are empty, absolute or end in a slash, empty parts between slashes, parts
  // that are a single or double dot, and backslashes.
  const char* bad[] = {"", "/abs", "dir/", "a//b", "../up", "a/./b", "a/../b", "back\\slash", "..", "."};
  for (const char* name : bad) {
    auto r = WriteBundle({{name, "x"}});
    EXPECT_FALSE(r) << '"' << name << '"';
  }
  // The explicit length of 10 keeps the zero byte and the text after it; without it the string
  // would end after "nul".
  EXPECT_FALSE(WriteBundle({{std::string("nul\0inside", 10), "x"}}));
  EXPECT_FALSE(WriteBundle({{std::string(1025, 'n'), "x"}}));
  auto twice = WriteBundle({{"a.txt", "1"}, {"a.txt", "2"}});
  ASSERT_FALSE(twice);
  EXPECT_NE(twice.Error().find("a.txt"), std::string::npos);
  // A leading dot is allowed in a folder name. Only a part that consists of just one or two dots
  // is refused.
  EXPECT_TRUE(WriteBundle({{"Assets/Data/Content/Quiz1/Tasks/12.mp3", "x"}, {".hidden/x", "y"}}));

  // No entries at all is still a bundle, with nothing in it.
  auto empty = OpenBytes(WriteBundle({}).Value());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->ObjectNames().empty());
}

TEST(Bundle, RoundTripKeepsEveryObjectByPathAndByFileName) {
  const auto entries = SampleEntries();
  auto bundle = OpenBytes(WriteBundle(entries).Value());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->Name(), "sample");

  // Entry order is the writer's sorted order.
  std::vector<std::string> sorted;
  for (const auto& e : entries) sorted.push_back(e.name);
  std::sort(sorted.begin(), sorted.end());
  // The samples were not written in sorted order, so this fails if the bundle reports them as they
  // were handed in.
  EXPECT_EQ(bundle->ObjectNames(), sorted);

  for (const auto& e : entries) {
    auto object = bundle->LoadObject(e.name);
    ASSERT_TRUE(object) << object.Error();
    EXPECT_TRUE(object.Value().bytes == e.bytes) << e.name;
    EXPECT_EQ(object.Value().kind, KindOfObjectName(e.name)) << e.name;
  }

  struct Lookup {
    const char* asked;
    const char* found;  // nullptr: not contained
  } lookups[] = {
      {"Quiz1.db", "Quiz1.db"},
      {"12.mp3", "Assets/Data/Content/Quiz1/Tasks/12.mp3"},
      {"Assets/Data/Content/Quiz1/Tasks/12.mp3", "Assets/Data/Content/Quiz1/Tasks/12.mp3"},
      {"Notes.txt", "a/Notes.txt"},  // the first in entry order
      {"b/Notes.txt", "b/Notes.txt"},
      {"Content/Quiz1/Tasks/12.mp3", nullptr},  // a partial path is no match
      {"quiz1.db", nullptr},                    // case matters
      {"12", nullptr},
      {"", nullptr},
  };
  for (const auto& l : lookups) {
    auto resolved = bundle->Resolve(l.asked);
    // Contains and Resolve have to agree on every name. Where nothing should be found, Contains
    // alone is checked.
    EXPECT_EQ(bundle->Contains(l.asked), l.found != nullptr) << l.asked;
    if (l.found) {
      ASSERT_TRUE(resolved) << l.asked;
      EXPECT_EQ(*resolved, l.found);
    }
  }
  EXPECT_EQ(bundle->LoadObject("Notes.txt").Value().bytes, "first in order");
  auto missing = bundle->LoadObject("nope.db");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("nope.db"), std::string::npos);
}

TEST(Bundle, SpriteAtlasesAndMapLayoutsLoadByTheirShortNames) {
  auto entries = SampleEntries();
  // This sidecar names its picture outright, and the picture lies in another folder, unlike the
  // sample atlas that relies on its own name.
  entries.push_back({"Background.atlas.json", R"({"picture":"pictures/12.png","sprites":[{"name":"Background","x":1,"y":2,"w":3,"h":4}]})"});
  auto bundle = OpenBytes(WriteBundle(entries).Value());
  ASSERT_TRUE(bundle);

  // "12" stands for 12.atlas.json in whatever folder it lies. The mp3 and png with the same stem
  // must not get in the way.
  auto atlas = bundle->LoadSpriteAtlas("12");
  ASSERT_TRUE(atlas) << atlas.Error();
  EXPECT_EQ(atlas.Value().pictureName, "pictures/12.png");
  EXPECT_TRUE(atlas.Value().pictureBytes == entries[3].bytes);
  ASSERT_EQ(atlas.Value().sprites.size(), 2u);
  const AtlasSprite* full = atlas.Value().Find("FullView");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(std::tie(full->x, full->y, full->width, full->height), std::make_tuple(0, 32, 64, 64));
  EXPECT_EQ(full->border, (std::array<int, 4>{4, 5, 6, 7}));
  EXPECT_EQ(atlas.Value().Find("Missing"), nullptr);

  // The full file name works as well as the short one.
  auto named = bundle->LoadSpriteAtlas("Background.atlas.json");
  ASSERT_TRUE(named) << named.Error();
  EXPECT_EQ(named.Value().pictureName, "pictures/12.png");  // relative to the root folder

  EXPECT_TRUE(bundle->Contains("World", BundleObjectKind::MapLayout));
  // The kind decides which ending is added to a short name, so World is found as a map layout and
  // not as an atlas.
  EXPECT_FALSE(bundle->Contains("World", BundleObjectKind::AtlasLayout));
  EXPECT_FALSE(bundle->Contains("Quiz1.db", BundleObjectKind::MapLayout));
  auto map = bundle->LoadMapLayout("World");
  ASSERT_TRUE(map) << map.Error();
  EXPECT_EQ(map.Value()["isSpherical"], true);
  // Quiz1 exists only as a .db file, and a short name does not fall back to objects of another
  // kind.
  EXPECT_FALSE(bundle->LoadMapLayout("Quiz1"));
  EXPECT_FALSE(bundle->LoadSpriteAtlas("World"));
}

TEST(Bundle, BadAtlasSidecarsAreReportedByName) {
  // The sidecars range from text that cannot be parsed to values that parse but make no sense.
  // 99999999999, for example, is a valid JSON number that does not fit a 32-bit int.
  struct Case {
    const char* what;
    const char* json;
  } cases[] = {
      {"not JSON", "{"},
      {"no sprite list", R"({"picture":"p.png"})"},
      {"sprite without name", R"({"sprites":[{"x":0,"y":0,"w":1,"h":1}]})"},
      {"negative x", R"({"sprites":[{"name":"a","x":-1,"y":0,"w":1,"h":1}]})"},
      {"zero width", R"({"sprites":[{"name":"a","x":0,"y":0,"w":0,"h":1}]})"},
      {"fractional", R"({"sprites":[{"name":"a","x":0.5,"y":0,"w":1,"h":1}]})"},
      {"huge", R"({"sprites":[{"name":"a","x":99999999999,"y":0,"w":1,"h":1}]})"},
      {"bad border", R"({"sprites":[{"name":"a","x":0,"y":0,"w":1,"h":1,"border":[1,2]}]})"},
      {"duplicate", R"({"sprites":[{"name":"a","x":0,"y":0,"w":1,"h":1},{"name":"a","x":0,"y":0,"w":1,"h":1}]})"},
      {"picture missing", R"({"picture":"gone.png","sprites":[]})"},
  };
  // x/Card.png is present each time, so a sidecar without a picture key does find one and has to
  // be refused for its sprites.
  for (const auto& c : cases) {
    auto bundle = OpenBytes(WriteBundle({{"x/Card.atlas.json", c.json}, {"x/Card.png", "png"}}).Value());
    ASSERT_TRUE(bundle);
    auto atlas = bundle->LoadSpriteAtlas("Card");
    ASSERT_FALSE(atlas) << c.what;
    // The request said only "Card", but the error must give the full path so that the faulty file
    // can be found.
    EXPECT_NE(atlas.Error().find("x/Card.atlas.json"), std::string::npos) << c.what << ": " << atlas.Error();
  }
}

TEST(Bundle, AllTextObjectsLoadAsynchronouslyInEntryOrder) {
  auto entries = SampleEntries();
  // Counting from 100 keeps all the numbers three digits long, so sorting by name gives the same
  // order as by number, from 100 to 129.
  for (int i = 0; i < 30; ++i) entries.push_back({"big/" + std::to_string(100 + i) + ".db", Noise(100000, 10u + static_cast<unsigned>(i))});
  auto bundle = OpenBytes(WriteBundle(entries).Value());
  ASSERT_TRUE(bundle);

  auto all = RunTask(bundle->LoadAllTextObjectsAsync());
  ASSERT_TRUE(all && all->Ok());
  std::vector<std::string> names;
  for (const auto& o : all->Value()) {
    EXPECT_EQ(o.kind, BundleObjectKind::Text) << o.name;
    names.push_back(o.name);
  }
  // Built from the bundle's own entry order, so loading many objects asynchronously must not
  // return them in the order in which they happen to finish.
  std::vector<std::string> expected;
  for (const auto& n : bundle->ObjectNames())
    if (KindOfObjectName(n) == BundleObjectKind::Text) expected.push_back(n);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.size(), 34u);  // 30 big + Quiz1.db + localization.csv + two Notes.txt
  // big/129.db was added last, so its content is compared with entries.back().
  const auto big = std::find_if(all->Value().begin(), all->Value().end(), [](const BundleObject& o) { return o.name == "big/129.db"; });
  ASSERT_NE(big, all->Value().end());
  EXPECT_TRUE(big->bytes == entries.back().bytes);

  auto one = RunTask(bundle->LoadObjectAsync("localization.csv"));
  ASSERT_TRUE(one && one->Ok());
  EXPECT_EQ(one->Value().Text(), entries[1].bytes);
  auto atlas = RunTask(bundle->LoadSpriteAtlasAsync("12"));
  ASSERT_TRUE(atlas && atlas->Ok());
}

TEST(Bundle, UnloadEndsReadingButLoadedObjectsStayAndTasksKeepTheBundleAlive) {
  auto bundle = OpenBytes(WriteBundle(SampleEntries()).Value());
  ASSERT_TRUE(bundle);
  auto kept = bundle->LoadObject("Quiz1.db");
  ASSERT_TRUE(kept);

  // A task started on a bundle that nobody else holds any more still runs.
  auto task = bundle->LoadObjectAsync("readme");
  // A weak pointer watches the bundle without keeping it alive. After the reset the waiting task
  // holds it, so it has not expired.
  std::weak_ptr<Bundle> weak = bundle;
  bundle.reset();
  EXPECT_FALSE(weak.expired());
  // The task is moved in, so nothing here holds on to it once it has run. That is what lets the
  // bundle go and the weak pointer expire.
  auto late = RunTask(std::move(task));
  ASSERT_TRUE(late && late->Ok());
  EXPECT_EQ(late->Value().bytes, "no ending");
  EXPECT_TRUE(weak.expired());

  auto other = OpenBytes(WriteBundle(SampleEntries()).Value());
  other->Unload();
  EXPECT_FALSE(other->IsLoaded());
  EXPECT_FALSE(other->Contains("Quiz1.db"));
  EXPECT_FALSE(other->LoadObject("Quiz1.db"));
  // The task still runs to its end after Unload and returns an error result, so the outer check
  // passes while the inner one fails.
  auto all = RunTask(other->LoadAllTextObjectsAsync());
  ASSERT_TRUE(all);
  EXPECT_FALSE(all->Ok());
  // The bundle this object came from is destroyed by now, so the object must own its bytes. 15 is
  // the length of the text compared.
  EXPECT_EQ(kept.Value().bytes.substr(0, 15), "SQLite format 3");
}

TEST(Bundle, ABundleFileStaysReadableWhileOpenEvenIfItIsDeleted) {
  testing_support::TempDir dir;
  ASSERT_TRUE(WriteBundleFile(dir / "quiz1", SampleEntries()));
  auto opened = Bundle::OpenFile(dir / "quiz1");
  ASSERT_TRUE(opened) << opened.Error();
  EXPECT_EQ(opened.Value()->Name(), "quiz1");
  fs::remove(dir / "quiz1");
  auto object = opened.Value()->LoadObject("localization.csv");
  ASSERT_TRUE(object) << object.Error();
  EXPECT_EQ(object.Value().bytes, SampleEntries()[1].bytes);
  // Opening by path fails now, which proves that the file was really gone when the object above
  // was loaded.
  EXPECT_FALSE(Bundle::OpenFile(dir / "quiz1"));
}

TEST(Bundle, DamagedDataIsAnErrorNeverACrash) {
  const std::string good = WriteBundle(SampleEntries()).Value();
  EXPECT_FALSE(Bundle::OpenMemory("", "x"));
  // The text starts with the signature of a zip entry, so looking at the first four bytes would
  // not be enough to refuse it.
  EXPECT_FALSE(Bundle::OpenMemory("PK\x03\x04 this is not really a zip", "x"));
  EXPECT_FALSE(Bundle::OpenMemory(good.substr(0, good.size() - 30), "x"));  // directory cut off

  // One byte changed inside a stored object: its checksum no longer fits.
  std::string damaged = good;
  const std::string mp3 = SampleEntries()[2].bytes;
  // Audio is stored uncompressed, so its bytes appear unchanged in the archive and can be found by
  // a plain search.
  const auto at = damaged.find(mp3);
  ASSERT_NE(at, std::string::npos);
  damaged[at + 100] = static_cast<char>(damaged[at + 100] ^ 0x55);
  // Opening still succeeds because the entry list is intact. The damage is noticed when the object
  // is read and its checksum compared.
  auto bundle = OpenBytes(damaged);
  ASSERT_TRUE(bundle);
  auto object = bundle->LoadObject("12.mp3");
  ASSERT_FALSE(object);
  EXPECT_NE(object.Error().find("12.mp3"), std::string::npos) << object.Error();
  EXPECT_TRUE(bundle->LoadObject("Quiz1.db"));  // the others are fine
}
