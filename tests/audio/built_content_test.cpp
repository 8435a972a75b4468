// Checks the built content against the audio configuration: every clip
// address of data/config/audio.json must resolve through the content
// build's asset catalog to a file, and the music must decode and loop.
// Runs against build/data/assets/catalog.json; skips when the content has
// not been built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"
#include "engine/assets/asset_catalog.h"
#include "engine/audio/clip.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCatalog = fs::path(SPL_BUILD_DIR) / "data" / "assets" / "catalog.json";

std::shared_ptr<const engine::AssetCatalog> BuiltCatalog() {
  engine::CatalogLoad c = engine::AssetCatalog::Load(kCatalog);
  EXPECT_TRUE(c) << c.error;
  return c.catalog;
}

nlohmann::json AudioJson() {
  std::string error;
  auto root = spl::ReadConfigFile(std::string(SPL_SOURCE_DIR) + "/data/config/audio.json", &error);
  EXPECT_TRUE(root) << error;
  return root ? *root : nlohmann::json::object();
}

}  // namespace

TEST(BuiltContent, EveryClipAddressOfTheAudioConfigurationResolvesToAFile) {
  if (!fs::exists(kCatalog))
    GTEST_SKIP() << "no content build at " << kCatalog << " (build the content to run this check)";
  const auto catalog = BuiltCatalog();
  ASSERT_TRUE(catalog);
  const auto addresses = spl::AllClipAddresses(AudioJson());
  ASSERT_FALSE(addresses.empty());
  std::vector<std::string> missing;
  for (const std::string& a : addresses) {
    const auto path = catalog->Resolve(a);
    if (!path || !fs::is_regular_file(*path) || fs::file_size(*path) == 0) missing.push_back(a);
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << addresses.size()
                               << " addresses have no built clip, the first: " << missing.front();
}

TEST(BuiltContent, MusicAndSoundEffectsDecodeAndTheLoopsCloseWithoutASeam) {
  if (!fs::exists(kCatalog))
    GTEST_SKIP() << "no content build at " << kCatalog << " (build the content to run this check)";
  const auto catalog = BuiltCatalog();
  ASSERT_TRUE(catalog);
  for (const std::string& a : spl::AllClipAddresses(AudioJson())) {
    if (a.rfind("Voice/", 0) == 0) continue;
    SCOPED_TRACE(a);
    const auto path = catalog->Resolve(a);
    ASSERT_TRUE(path);
    engine::ClipLoad clip = engine::Clip::Load(*path, a);
    ASSERT_TRUE(clip) << clip.error;
    EXPECT_EQ(clip.clip->SourceRate(), engine::kMixerRate);  // no resampling: loops keep their length
    if (a.find("Loop") == std::string::npos && a.find("Game/") == std::string::npos) continue;
    // The step from the last frame back to the first is no bigger than the
    // steps inside the loop: the end flows into the start.
    const std::vector<float> decoded = clip.clip->Decode();
    const float* s = decoded.data();
    const std::int64_t n = clip.clip->Frames();
    ASSERT_GT(n, engine::kMixerRate);
    float biggest = 0;
    for (std::int64_t i = 1; i < n; ++i)
      for (int ch = 0; ch < 2; ++ch) biggest = std::max(biggest, std::fabs(s[i * 2 + ch] - s[(i - 1) * 2 + ch]));
    for (int ch = 0; ch < 2; ++ch) EXPECT_LE(std::fabs(s[ch] - s[(n - 1) * 2 + ch]), biggest) << "channel " << ch;
  }
}

// The loops play for a whole evening: long enough not to wear out, with no
// silent stretch (a voice that failed to render, a gap at the seam) and
// with room below full scale.
TEST(BuiltContent, TheLoopsAreLongAndHaveNoSilentStretch) {
  if (!fs::exists(kCatalog))
    GTEST_SKIP() << "no content build at " << kCatalog << " (build the content to run this check)";
  const auto catalog = BuiltCatalog();
  ASSERT_TRUE(catalog);
  const nlohmann::json music = AudioJson()["Music"]["AudioManager"];
  std::vector<std::pair<std::string, double>> loops = {{music.value("mainLoop", ""), 60.0}};
  for (const char* list : {"preGameLoops", "inGameLoops"}) {
    ASSERT_EQ(music[list].size(), 3u) << list;
    for (const auto& a : music[list]) loops.emplace_back(a.get<std::string>(), 45.0);
  }
  for (const auto& [address, minimum] : loops) {
    SCOPED_TRACE(address);
    const auto path = catalog->Resolve(address);
    ASSERT_TRUE(path);
    engine::ClipLoad clip = engine::Clip::Load(*path, address);
    ASSERT_TRUE(clip) << clip.error;
    EXPECT_GE(clip.clip->Length(), minimum);
    const std::vector<float> decoded = clip.clip->Decode();
    const float* s = decoded.data();
    const std::int64_t frames = clip.clip->Frames();
    const std::int64_t window = engine::kMixerRate / 4;
    double quietest = 1;
    float peak = 0;
    for (std::int64_t start = 0; start + window <= frames; start += window) {
      double sum = 0;
      for (std::int64_t i = start * 2; i < (start + window) * 2; ++i) {
        sum += double(s[i]) * s[i];
        peak = std::max(peak, std::fabs(s[i]));
      }
      quietest = std::min(quietest, std::sqrt(sum / double(window * 2)));
    }
    EXPECT_GT(20 * std::log10(quietest), -60.0) << "a quarter second without music";
    EXPECT_LT(20 * std::log10(peak), -1.0);
  }
}
