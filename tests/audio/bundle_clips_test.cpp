#include "audio/audio_sequence.h"
#include "audio_world.h"
#include "content/asset_bundle_manager.h"
#include "engine/bundle/bundle.h"
#include "engine/bundle/bundle_writer.h"
#include "engine/storage/preferences.h"
#include "game/game_catalog.h"
#include "game/game_state.h"
#include "support/question_db.h"

using namespace spl;
using namespace audiotest;

namespace {

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A game of the shipped catalogue on small question databases, and content
// bundles that hold the voice clips of its first mini-game.
class BundleClips : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    std::string error;
    auto catalog = GameCatalog::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/game.json", &error);
    ASSERT_TRUE(catalog) << error;
    GameCatalog::Install(std::move(*catalog));
    Utility::SetDatabaseFolder(dir.Path());
    ASSERT_TRUE(engine::Preferences::Open(dir.File("preferences.sqlite")));
    for (const auto& k : GameCatalog::Current().Kinds())
      testsupport::WriteQuestionDb(dir.File(k->databaseRoot + ".db"), testsupport::Undated(5));
    std::vector<PlayerPtr> players;
    for (int i = 0; i < 2; ++i) {
      auto p = std::make_shared<Player>();
      p->Index = p->Id = i;
      players.push_back(p);
    }
    game.PrepareGame(false, GameCatalog::Current().baseGame);
    game.SetPlayers(players);
    ASSERT_TRUE(game.StartGame(&error)) << error;
    info = game.CurrentMiniGameInfo();
    content = game.CurrentMiniGameContent();
    ASSERT_TRUE(info && content);

    auto& voice = testing_audio::VoiceFiles::Get();
    category = FileBytes(voice.Make("kategorie", "Allgemeinwissen"));
    hint = FileBytes(voice.Make("tipp", "Denkt an die Hauptstadt"));
    task = FileBytes(voice.Make("aufgabe", "Welche Stadt liegt an der Spree?"));
    ASSERT_FALSE(category.empty() || hint.empty() || task.empty());
    const std::string root = "Assets/Data/Content/" + info->name + "/";
    const std::string id = std::to_string(content->id);
    Open("categories", {{"Assets/Data/Content/Categories/" + content->speaker + "/" + content->category + ".mp3",
                         category}});
    Open(info->AssetBundleName, {{root + "Hints/" + id + ".mp3", hint},
                                 {root + "Tasks/" + id + ".mp3", task},
                                 {root + "Tasks/999.mp3", "not a sound at all"},
                                 {"Assets/Data/Content/ExtraQuestion/17", task}});
  }
  void TearDown() override {
    AudioWorld::TearDown();
    engine::Preferences::Close();
  }
  void Open(const std::string& name, std::vector<engine::BundleEntry> entries) {
    auto bytes = engine::WriteBundle(std::move(entries));
    ASSERT_TRUE(bytes.Ok()) << bytes.Error();
    auto bundle = engine::Bundle::OpenMemory(bytes.Value(), name);
    ASSERT_TRUE(bundle.Ok()) << bundle.Error();
    bundles.AssetBundles()[name] = bundle.Value();
  }
  void Build(AudioSequence& seq, std::function<engine::Task<>(AudioSequence&)> steps) {
    Run([](AudioSequence& s, std::function<engine::Task<>(AudioSequence&)> f) -> engine::Task<> {
      co_await f(s);
    }(seq, std::move(steps)));
  }

  testsupport::TempDir dir;
  AssetBundleManager bundles{{}};
  const MiniGameInfo* info = nullptr;
  MiniGameContentPtr content;
  std::string category, hint, task;
};

}  // namespace

TEST_F(BundleClips, TheMiniGameAnnouncesItsCategoryHintAndTaskFromTheBundles) {
  AudioSequence seq;
  Build(seq, [](AudioSequence& s) -> engine::Task<> {
    co_await s.AddMiniGameCategory();
    co_await s.AddMiniGameTask();
  });
  ASSERT_EQ(seq.Count(), 3u);
  for (const auto& clip : seq.Clips()) ASSERT_TRUE(clip);
  const std::string id = std::to_string(content->id);
  EXPECT_EQ(seq.Clips()[0]->Name(), "categories:Assets/Data/Content/Categories/Anna/Allgemein.mp3");
  EXPECT_EQ(seq.Clips()[1]->Name(), info->AssetBundleName + ":Assets/Data/Content/" + info->name + "/Hints/" + id + ".mp3");
  EXPECT_EQ(seq.Clips()[2]->Name(), info->AssetBundleName + ":Assets/Data/Content/" + info->name + "/Tasks/" + id + ".mp3");

  ASSERT_TRUE(audio.StartCapture());
  const std::int64_t now = audio.DspFrames();
  seq.Play(0);
  RunFor(seq.Length() + 0.2);
  std::int64_t at = now;
  for (const auto& clip : seq.Clips()) {
    EXPECT_TRUE(HeardAt(clip, at));
    at += clip->Frames() + FrameOf(AudioSequence::SPACING);
  }
}

TEST_F(BundleClips, AClipMissingFromItsBundleLeavesASilentEntry) {
  AudioSequence seq;
  const std::string root = "Assets/Data/Content/" + info->name + "/";
  Build(seq, [&](AudioSequence& s) -> engine::Task<> {
    co_await s.Add(info->AssetBundleName, root + "Tasks/" + std::to_string(content->id) + ".mp3");
    co_await s.Add(info->AssetBundleName, root + "Tasks/404.mp3");  // not in the bundle
    co_await s.Add(info->AssetBundleName, root + "Tasks/999.mp3");  // not a sound
    co_await s.Add(info->AssetBundleName, "17");                    // found by its file name
    co_await s.Add("nosuchbundle", "17");                           // not loaded: nothing added
  });
  ASSERT_EQ(seq.Count(), 4u);
  EXPECT_TRUE(seq.Clips()[0]);
  EXPECT_FALSE(seq.Clips()[1]);
  EXPECT_FALSE(seq.Clips()[2]);
  EXPECT_TRUE(seq.Clips()[3]);
  EXPECT_DOUBLE_EQ(seq.Length(), seq.Clips()[0]->Length() + seq.Clips()[3]->Length() + 3 * 0.25);

  traced.clear();
  const double now = audio.DspTime();
  seq.Play(0);
  const auto clips = Traced("audio.clip");
  ASSERT_EQ(clips.size(), 2u);  // the silent entries take no time
  EXPECT_NEAR(clips[1]["start"].get<double>() - now, seq.Clips()[0]->Length() + 0.25, 1e-9);
}
