/*
 * Checks loading by address: a catalog maps an address to a file below its root, and a reference
 * turns its address into a clip or picture. The fixture writes good and damaged files, then
 * installs a catalog over them in a process-wide slot, which it empties again afterwards. Tests
 * read a load's result straight from the returned handle or await it in a task, which needs a
 * frame to resume. The last test feeds catalog text to the parser and needs no such folder.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/assets/asset_catalog.h"
#include "engine/assets/asset_reference.h"
#include "engine/audio/voice_fixture.h"
#include "engine/core/log.h"
#include "engine/core/task.h"

using namespace engine;
using testing_audio::VoiceFiles;

namespace {

namespace fs = std::filesystem;

// A folder of real assets and a catalog over it.
struct AssetFolder : ::testing::Test {
  fs::path root = VoiceFiles::Get().Dir() / "assets";

  void SetUp() override {
    Log::SetQuiet(true);  // failing loads warn
    fs::create_directories(root / "audio");
    fs::create_directories(root / "pictures");
    const fs::path mp3 = VoiceFiles::Get().Make("hallo", "Hallo");
    ASSERT_FALSE(mp3.empty());
    // The folder is the same for each test and is not emptied between them, so the copy has to
    // replace the file an earlier test left.
    fs::copy_file(mp3, root / "audio" / "hallo.mp3", fs::copy_options::overwrite_existing);
    std::ofstream(root / "audio" / "broken.mp3") << "no sound in here";
    // Begins with the first four bytes of the PNG signature and then departs from it, so the file
    // cannot be decoded. The hex escape ends before the P, which is not a hex digit.
    std::ofstream(root / "pictures" / "broken.png") << "\x89PNG but nothing more";
    WritePng(root / "pictures" / "dots.png");
    std::ofstream(root / "catalog.json") << R"({"version": 1, "assets": {
        "Voice/Hallo": "audio/hallo.mp3",
        "Voice/Broken": "audio/broken.mp3",
        "Voice/Missing": "audio/missing.mp3",
        "Pictures/Dots": "pictures/dots.png",
        "Pictures/Broken": "pictures/broken.png"}})";
    // audio/missing.mp3 is listed but not written above: the catalog has to load even so, and the
    // gap shows when the asset itself is loaded.
    CatalogLoad c = AssetCatalog::Load(root / "catalog.json");
    ASSERT_TRUE(c) << c.error;
    Assets::SetCatalog(c.catalog);
  }
  // Runs even when an assertion in SetUp failed, so neither the catalog nor the quiet log reaches
  // the next test.
  void TearDown() override {
    Assets::SetCatalog(nullptr);
    Log::SetQuiet(false);
  }

  // 2 x 1 pixels: opaque red, half-transparent blue.
  static void WritePng(const fs::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // RGBA32 means this byte order in memory on either endianness, and with a single row of 8
    // bytes there is no row padding to mind.
    const Uint8 px[8] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::memcpy(s->pixels, px, sizeof px);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }

  static void Frame() {
    Time::Advance();
    TaskScheduler::Tick();
  }
};

// The reference is taken by value because the coroutine outlives the call that starts it. The
// vectors belong to the test and must outlive the task.
Task<> LoadTwice(ClipReference ref, std::vector<std::uint64_t>* ticks,
                 std::vector<AsyncOperationHandle<Clip>>* ops) {
  ticks->push_back(TaskScheduler::Ticks());
  ops->push_back(co_await ref.LoadAsync());
  ticks->push_back(TaskScheduler::Ticks());
  ops->push_back(co_await ref.LoadAsync());
  ticks->push_back(TaskScheduler::Ticks());
}

// Leaves *out untouched until the awaited load resumes the task, so a handle that is still invalid
// shows that the task is waiting.
template <typename T>
Task<> LoadOnce(AssetReferenceT<T> ref, AsyncOperationHandle<T>* out) {
  *out = co_await ref.LoadAsync();
}

}  // namespace

TEST_F(AssetFolder, AReferenceLoadsOnceAndThenCompletesAtOnce) {
  TaskRunner runner;
  ClipReference ref("Voice/Hallo");
  EXPECT_TRUE(ref.RuntimeKeyIsValid());
  EXPECT_FALSE(ref.OperationHandle().IsValid());
  std::vector<std::uint64_t> ticks;
  std::vector<AsyncOperationHandle<Clip>> ops;
  runner.Start(LoadTwice(ref, &ticks, &ops));
  // Start runs the task up to its first await and one frame should finish it; the bound makes a
  // load that never resumes fail below instead of hanging.
  for (int i = 0; i < 3 && ticks.size() < 3; ++i) Frame();
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[1], ticks[0] + 1);  // the first load resumes in the next frame
  EXPECT_EQ(ticks[2], ticks[1]);      // the second does not wait at all
  ASSERT_TRUE(ops[0].Succeeded()) << ops[0].Error();
  EXPECT_EQ(ops[1].Result(), ops[0].Result());
  EXPECT_EQ(ref.Asset(), ops[0].Result());
  EXPECT_EQ(ref.Asset()->Name(), "Voice/Hallo");
  EXPECT_GT(ref.Asset()->Frames(), 0);

  // A copy handed around shares the load; released, it loads anew.
  ClipReference copy = ref;
  EXPECT_EQ(copy.Asset(), ref.Asset());
  copy.ReleaseAsset();
  // Released through the copy, yet the original is no longer done either: both look at one shared
  // load.
  EXPECT_FALSE(ref.IsDone());
  AsyncOperationHandle<Clip> fresh;
  runner.Start(LoadOnce(ref, &fresh));
  EXPECT_FALSE(fresh.IsValid());
  Frame();
  EXPECT_TRUE(fresh.Succeeded());
  EXPECT_NE(fresh.Result(), ops[0].Result());
}

TEST_F(AssetFolder, UnusedLongClipsAreForgottenAndHeldOrShortOnesStay) {
  // The result is read without running a frame, so LoadAsync has finished the work by the time it
  // returns; it is co_await that puts the caller off to the next frame.
  const double length = ClipReference("Voice/Hallo").LoadAsync().Result()->Length();
  ASSERT_GT(length, 0.2);
  Assets::ReleaseUnusedClips(0);  // nothing of earlier tests in the way
  struct Case {
    const char* name;
    double minimumSeconds;
    bool held;  // a sequence or a source still has the clip
    bool forgotten;
  };
  for (const Case& c : {Case{"unused and long", length / 2, false, true}, Case{"held by a player", length / 2, true, false},
                        Case{"shorter than the limit", length * 2, false, false}}) {
    ClipReference ref("Voice/Hallo");
    ClipPtr first = ref.LoadAsync().Result();
    ASSERT_TRUE(first) << c.name;
    ClipPtr holder = c.held ? first : nullptr;
    const std::weak_ptr<const Clip> watch = first;
    const Clip* address = first.get();
    first.reset();  // only the reference (and the holder) keep it
    // For a clip of 1 s the limits would be 0.5, 0.5 and 2 s: the first case releases one clip,
    // the second none because of the holder, the third none because 1 s is below the limit.
    EXPECT_EQ(Assets::ReleaseUnusedClips(c.minimumSeconds), c.forgotten ? 1 : 0) << c.name;
    EXPECT_EQ(ref.IsDone(), !c.forgotten) << c.name;
    EXPECT_EQ(watch.expired(), c.forgotten) << c.name;
    // Loading again works either way (a forgotten clip is decoded afresh).
    const ClipPtr again = ref.LoadAsync().Result();
    ASSERT_TRUE(again) << c.name;
    // Addresses are compared only for a clip that stayed, since a fresh one may be allocated where
    // the freed one was.
    if (!c.forgotten) EXPECT_EQ(again.get(), address) << c.name;
    holder.reset();
  }
  // References that have gone leave nothing behind to release.
  { ClipReference("Voice/Hallo").LoadAsync(); }
  EXPECT_EQ(Assets::ReleaseUnusedClips(0), 0);
}

TEST_F(AssetFolder, MissingOrBrokenAssetsFailWithoutCrashing) {
  struct Case {
    const char* address;
    const char* why;
  };
  TaskRunner runner;
  for (const Case& c :
       {Case{"Voice/Nowhere", "unknown address"}, Case{"Voice/Missing", "missing.mp3"},
        Case{"Voice/Broken", "Voice/Broken"}, Case{"", "without an address"}}) {
    SCOPED_TRACE(c.address);
    ClipReference ref(c.address);
    AsyncOperationHandle<Clip> op;
    runner.Start(LoadOnce(ref, &op));
    Frame();
    ASSERT_TRUE(op.IsDone());
    EXPECT_EQ(op.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(op.Result(), nullptr);
    EXPECT_NE(op.Error().find(c.why), std::string::npos) << op.Error();
    EXPECT_FALSE(ref.OperationHandle().IsValid());  // failures are not kept
  }
  PictureReference broken("Pictures/Broken");
  EXPECT_EQ(broken.LoadAsync().Status(), AsyncOperationStatus::Failed);
  ClipReference none;
  EXPECT_FALSE(none.RuntimeKeyIsValid());
  EXPECT_EQ(none.LoadAsync().Status(), AsyncOperationStatus::Failed);

  // A failed load is tried again: here the file turns up later.
  ClipReference later("Voice/Missing");
  EXPECT_FALSE(later.LoadAsync().Succeeded());
  fs::copy_file(root / "audio" / "hallo.mp3", root / "audio" / "missing.mp3");
  EXPECT_TRUE(later.LoadAsync().Succeeded());
  // SetUp does not clear this file, so left behind it would let the Voice/Missing case succeed in
  // a later run over the same folder.
  fs::remove(root / "audio" / "missing.mp3");

  Assets::SetCatalog(nullptr);
  EXPECT_NE(ClipReference("Voice/Hallo").LoadAsync().Error().find("no asset catalog"),
            std::string::npos);
}

TEST_F(AssetFolder, PicturesLoadAsRgbaSurfaces) {
  PictureReference ref("Pictures/Dots");
  auto op = ref.LoadAsync();
  ASSERT_TRUE(op.Succeeded()) << op.Error();
  const Picture& p = *ref.Asset();
  ASSERT_EQ(p.Width(), 2);
  ASSERT_EQ(p.Height(), 1);
  EXPECT_EQ(p.Surface()->format->format, SDL_PIXELFORMAT_RGBA32);
  const auto* px = static_cast<const Uint8*>(p.Surface()->pixels);
  // Blue keeps its 255 beside alpha 128, so the colours are not premultiplied.
  EXPECT_EQ(std::vector<int>(px, px + 8), (std::vector<int>{255, 0, 0, 255, 0, 0, 255, 128}));

  std::ifstream in(root / "pictures" / "dots.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  PictureLoad m = Picture::FromMemory(bytes, "dots");
  ASSERT_TRUE(m) << m.error;
  EXPECT_EQ(m.picture->Width(), 2);
  EXPECT_FALSE(Picture::FromMemory({}, "none"));
  EXPECT_FALSE(Picture::Load(root / "pictures" / "nothing.png"));
}

TEST(AssetCatalog, ResolvesBelowItsRootAndRejectsBadEntries) {
  CatalogLoad ok = AssetCatalog::Parse(
      R"({"version":1,"assets":{"Audio/Click":"audio/click.mp3","Maps/World":"pictures/./world.png"}})",
      "/data", "test.json");
  ASSERT_TRUE(ok) << ok.error;
  EXPECT_EQ(ok.catalog->Size(), 2u);
  EXPECT_EQ(*ok.catalog->Resolve("Audio/Click"), std::filesystem::path("/data/audio/click.mp3"));
  EXPECT_FALSE(ok.catalog->Resolve("audio/click"));  // addresses are case-sensitive
  EXPECT_FALSE(ok.catalog->Contains("Audio"));

  struct Case {
    const char* json;
    const char* message;
  };
  // Each message is a piece of the expected error. The path in B climbs out: from /data, audio/..
  // leads back to /data and the next .. to /, above the root.
  for (const Case& c : {
           Case{"{not json", "not a JSON object"},
           Case{"[1,2]", "not a JSON object"},
           Case{R"({"version":2,"assets":{}})", "\"version\" must be 1"},
           Case{R"({"assets":{}})", "\"version\" must be 1"},
           Case{R"({"version":1})", "\"assets\" must be an object"},
           Case{R"({"version":1,"assets":{"A":7}})", "asset \"A\": the path must be a string"},
           Case{R"({"version":1,"assets":{"A":"/etc/passwd"}})",
                "asset \"A\": path \"/etc/passwd\""},
           Case{R"({"version":1,"assets":{"B":"audio/../../secret.mp3"}})", "asset \"B\""},
           Case{R"({"version":1,"assets":{"C":""}})", "asset \"C\""},
           Case{R"({"version":1,"assets":{"":"a.mp3"}})", "empty address"},
       }) {
    SCOPED_TRACE(c.json);
    CatalogLoad r = AssetCatalog::Parse(c.json, "/data", "test.json");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("test.json"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  EXPECT_FALSE(AssetCatalog::Load("/nonexistent/catalog.json"));
}
