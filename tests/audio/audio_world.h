// audio_world.h — a headless frame loop with a pumped audio engine, a scene,
// an asset catalog of real clips and an AudioManager over the shipped audio
// configuration.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "engine/anim/tweens.h"
#include "engine/assets/asset_catalog.h"
#include "engine/assets/asset_reference.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/voice_fixture.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/scene_manager.h"
#include "game/game_state.h"

namespace audiotest {

namespace fs = std::filesystem;

inline std::int64_t FrameOf(double seconds) { return std::llround(seconds * engine::kMixerRate); }

// Test clips, made once per process: voice lines (espeak-ng, lame) and
// tones (sox, WAV). Each is listed in a catalog under its address.
class ClipFiles {
 public:
  static ClipFiles& Get() {
    static ClipFiles files;
    return files;
  }
  // Speaks `text` into an mp3 under `address`.
  void Voice(const std::string& address, const std::string& text) {
    const fs::path mp3 = testing_audio::VoiceFiles::Get().Make(Slug(address), text);
    ASSERT_FALSE(mp3.empty()) << "espeak-ng or lame failed for " << address;
    entries_[address] = mp3;
  }
  // A tone from sox's synth (for example "0.5 square 440 vol 0.5"), 48 kHz.
  void Tone(const std::string& address, const std::string& synth, int channels = 1) {
    const fs::path wav = testing_audio::VoiceFiles::Get().Dir() / (Slug(address) + ".wav");
    if (!fs::exists(wav)) {
      const std::string cmd = "sox -R -n -r 48000 -b 16 -c " + std::to_string(channels) + " '" + wav.string() +
                              "' synth " + synth;
      ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    entries_[address] = wav;
  }
  // An address whose file is not a sound.
  void Broken(const std::string& address) {
    const fs::path f = testing_audio::VoiceFiles::Get().Dir() / (Slug(address) + ".mp3");
    std::ofstream(f) << "not a sound";
    entries_[address] = f;
  }
  // Writes the catalog and installs it.
  void Install() {
    const fs::path dir = testing_audio::VoiceFiles::Get().Dir();
    nlohmann::json assets = nlohmann::json::object();
    for (const auto& [address, file] : entries_) assets[address] = fs::relative(file, dir).string();
    std::ofstream(dir / "catalog.json") << nlohmann::json{{"version", 1}, {"assets", assets}}.dump();
    engine::CatalogLoad c = engine::AssetCatalog::Load(dir / "catalog.json");
    ASSERT_TRUE(c) << c.error;
    engine::Assets::SetCatalog(c.catalog);
  }

 private:
  static std::string Slug(std::string s) {
    for (char& c : s)
      if (c == '/') c = '_';
    return s;
  }
  std::map<std::string, fs::path> entries_;
};

// The shipped audio configuration, checked as at start-up.
inline spl::AudioManagerConfig ShippedConfig() {
  std::string error;
  auto c = spl::AudioManagerConfig::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/audio.json",
                                             {.tutorialMiniGames = 4}, &error);
  EXPECT_TRUE(c) << error;
  return c ? std::move(*c) : spl::AudioManagerConfig{};
}

class AudioWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Time::Reset();
    engine::Time::SetVirtualStep(1.0 / 60);
    engine::Random::Seed(5);
    engine::SceneManager::Register("Screen", [](engine::Scene&) {});
    engine::SceneManager::Register("Other", [](engine::Scene&) {});
    LoadScreen("Screen");
    manager = std::make_unique<spl::AudioManager>(audio, game, ShippedConfig());
    engine::Trace::SetListener([this](const nlohmann::json& line) { traced.push_back(line); });
  }
  void TearDown() override {
    engine::Trace::SetListener(nullptr);
    runner.StopAll();
    engine::SceneManager::Shutdown();
    engine::Tweens::KillAll();
    manager.reset();
    engine::Assets::SetCatalog(nullptr);
    engine::Time::SetVirtualStep(0);
    engine::Log::SetQuiet(false);
  }

  // One frame as the frame loop runs it.
  virtual void Frame() {
    engine::Time::Advance();
    engine::SceneManager::Update();
    engine::TaskScheduler::Tick();
    engine::Tweens::Update();
    audio.Pump(engine::Time::Now());
  }
  void RunFor(double seconds) {
    const double end = engine::Time::Now() + seconds;
    while (engine::Time::Now() < end - 1e-9) Frame();
  }
  // Runs `task` to its end (at most `maxFrames` frames).
  void Run(engine::Task<> task, int maxFrames = 600) {
    engine::TaskHandle h = runner.Start(std::move(task));
    for (int i = 0; i < maxFrames && h.IsRunning(); ++i) Frame();
    ASSERT_FALSE(h.IsRunning());
  }
  // Unloads the active scene and loads `name` in its place.
  void LoadScreen(const std::string& name) {
    if (engine::Scene* s = engine::SceneManager::Active()) {
      engine::SceneUnload u = engine::SceneManager::Unload(s);
      for (int i = 0; i < 10 && !u.IsDone(); ++i) Frame();
    }
    engine::SceneLoad load = engine::SceneManager::Load(name);
    for (int i = 0; i < 10 && !load.IsDone(); ++i) Frame();
    ASSERT_TRUE(load.Succeeded());
    engine::SceneManager::SetActive(load.GetScene());
  }

  // Left channel of the captured output at audio-clock frame `f` (0 outside).
  float At(std::int64_t f) const {
    const std::int64_t i = f - audio.CaptureStartFrame();
    if (i < 0 || i >= static_cast<std::int64_t>(audio.Captured().size() / 2)) return 0;
    return audio.Captured()[static_cast<std::size_t>(i) * 2];
  }
  bool SilentBetween(std::int64_t from, std::int64_t to) const {
    for (std::int64_t f = from; f < to; ++f)
      if (At(f) != 0.0f) return false;
    return true;
  }
  // The clip's samples heard unchanged from frame `start` on.
  ::testing::AssertionResult HeardAt(const engine::ClipPtr& clip, std::int64_t start, float gain = 1.0f) const {
    const std::vector<float> samples = clip->Decode();
    for (std::int64_t i = 0; i < clip->Frames(); ++i)
      if (At(start + i) != samples[i * 2] * gain)
        return ::testing::AssertionFailure() << "frame " << i << " of " << clip->Name() << " differs: heard "
                                             << At(start + i) << ", clip " << samples[i * 2] * gain;
    return ::testing::AssertionSuccess();
  }
  std::vector<nlohmann::json> Traced(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& l : traced)
      if (l["ev"] == ev) out.push_back(l);
    return out;
  }

  engine::AudioEngine audio{{.mode = engine::AudioMode::Pumped}};
  spl::GameState game;
  std::unique_ptr<spl::AudioManager> manager;
  engine::TaskRunner runner;
  std::vector<nlohmann::json> traced;
};

}  // namespace audiotest
