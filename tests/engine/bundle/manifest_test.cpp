/*
 * Pins down the text form of content hashes, the manifest that maps bundle names to those hashes,
 * and the rules for bundle names. The manifest is taken through both of its forms, plain JSON and
 * a bundle holding that catalogue as an object, and must come back equal. Refused input has to
 * give an error that points at the offending part. The bundles are built and opened in memory, so
 * no fixture files are needed.
 */
#include "engine/bundle/manifest.h"

#include <gtest/gtest.h>

#include "engine/bundle/bundle_name.h"
#include "engine/bundle/bundle_writer.h"

using namespace engine;

namespace {
// Dereferences the parse result unchecked, so pass only 32 valid hex digits.
Hash128 H(const char* hex) { return *Hash128::Parse(hex); }
}  // namespace

TEST(Hash128, TextFormIsTheCanonicalXxh128OneAndParsesBack) {
  // Known answers, as `xxh128sum` prints them.
  EXPECT_EQ(ContentHash("").ToString(), "99aa06d3014798d86001c324468d497f");
  EXPECT_EQ(ContentHash("spielleiter").ToString(), "33379f84f9c80220eb82b8bd77a210d9");

  // Where the input is split must not matter, and an empty piece must leave the state unchanged.
  ContentHasher pieces;
  pieces.Update("spiel");
  pieces.Update("");
  pieces.Update("leiter");
  EXPECT_EQ(pieces.Final(), ContentHash("spielleiter"));

  const Hash128 h = ContentHash("abc");
  EXPECT_EQ(Hash128::Parse(h.ToString()), h);
  EXPECT_EQ(Hash128::Parse("33379F84F9C80220EB82B8BD77A210D9"), ContentHash("spielleiter"));
  // In order: no digits, 31 digits, 33 digits, then two strings of the right length 32 with one
  // bad character, a "g" and a leading space.
  for (const char* bad : {"", "33379f84f9c80220eb82b8bd77a210d", "33379f84f9c80220eb82b8bd77a210d9a",
                          "33379f84f9c80220eb82b8bd77a210dg", " 3379f84f9c80220eb82b8bd77a210d9"})
    EXPECT_FALSE(Hash128::Parse(bad)) << bad;
  EXPECT_FALSE(Hash128{}.IsValid());
  EXPECT_TRUE(h.IsValid());
}

TEST(BundleManifest, RoundTripsThroughJsonAndThroughItsBundle) {
  BundleManifest manifest;
  ASSERT_TRUE(manifest.SetAssetBundleHash("startingplayer", ContentHash("a")));
  ASSERT_TRUE(manifest.SetAssetBundleHash("localization", ContentHash("b")));
  ASSERT_TRUE(manifest.SetAssetBundleHash("quiz1", ContentHash("c")));
  ASSERT_TRUE(manifest.SetAssetBundleHash("quiz1", ContentHash("d")));  // replaced
  // A refused name returns false and leaves no entry, as the list on the next line shows.
  EXPECT_FALSE(manifest.SetAssetBundleHash("../escape", ContentHash("e")));
  // Names come back sorted, although "startingplayer" was added first, and the replaced "quiz1"
  // appears once.
  EXPECT_EQ(manifest.GetAllAssetBundles(), (std::vector<std::string>{"localization", "quiz1", "startingplayer"}));
  EXPECT_EQ(manifest.GetAssetBundleHash("quiz1"), ContentHash("d"));
  EXPECT_FALSE(manifest.GetAssetBundleHash("quiz2"));

  auto parsed = BundleManifest::Parse(manifest.ToJson());
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed.Value(), manifest);

  auto bytes = manifest.ToBundleBytes();
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes.Value() == manifest.ToBundleBytes().Value());  // reproducible
  auto bundle = Bundle::OpenMemory(bytes.Value(), BundleManifest::BUNDLE_NAME);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle.Value()->ObjectNames(), std::vector<std::string>{"AssetBundleManifest"});
  auto read = BundleManifest::FromBundle(*bundle.Value());
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value(), manifest);
}

TEST(BundleManifest, ReadsTheDocumentedFormatAndIgnoresExtraMembers) {
  // "version" is the extra member here, and the first hash is in upper case to show that reading
  // ignores case.
  auto parsed = BundleManifest::Parse(R"({"version": 3, "bundles": {
      "categories": "99AA06D3014798D86001C324468D497F", "quiz1": "33379f84f9c80220eb82b8bd77a210d9"}})");
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed.Value().GetAssetBundleHash("categories"), H("99aa06d3014798d86001c324468d497f"));
  EXPECT_EQ(parsed.Value().Size(), 2u);
  // Neither "version" nor a single entry is required; an empty "bundles" object is a valid
  // manifest.
  EXPECT_TRUE(BundleManifest::Parse(R"({"bundles": {}})"));
}

TEST(BundleManifest, MalformedManifestsAreRefusedWithTheReason) {
  // Pairs a malformed text with a fragment its error must contain, so that a refusal for some
  // other reason does not pass.
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {"", "JSON"},
      {"[1,2]", "JSON object"},
      {R"({"bundle": {}})", "\"bundles\""},
      {R"({"bundles": []})", "\"bundles\""},
      {R"({"bundles": {"quiz1": 5}})", "quiz1"},
      {R"({"bundles": {"quiz1": "123"}})", "quiz1"},
      {R"({"bundles": {"../x": "99aa06d3014798d86001c324468d497f"}})", "../x"},
      {R"({"bundles": {"": "99aa06d3014798d86001c324468d497f"}})", "bad bundle name"},
      {R"({"bundles": {"a/b": "99aa06d3014798d86001c324468d497f"}})", "a/b"},
  };
  for (const auto& c : cases) {
    auto r = BundleManifest::Parse(c.json);
    ASSERT_FALSE(r) << c.json;
    EXPECT_NE(r.Error().find(c.mentions), std::string::npos) << c.json << " -> " << r.Error();
  }

  // A manifest bundle without the catalogue object, or with a broken one.
  auto empty = Bundle::OpenMemory(WriteBundle({{"other.txt", "x"}}).Value(), "AssetBundles");
  ASSERT_TRUE(empty);
  // The bundle itself opens; the failure comes from the catalogue object it lacks.
  EXPECT_FALSE(BundleManifest::FromBundle(*empty.Value()));
  auto broken = Bundle::OpenMemory(WriteBundle({{"AssetBundleManifest", "{"}}).Value(), "AssetBundles");
  ASSERT_TRUE(broken);
  auto r = BundleManifest::FromBundle(*broken.Value());
  ASSERT_FALSE(r);
  // The message must name the bundle that was opened. The object name "AssetBundleManifest" does
  // not contain "AssetBundles", so it cannot satisfy this search by itself.
  EXPECT_NE(r.Error().find("AssetBundles"), std::string::npos);
}

TEST(BundleNames, OnlySafeNamesAndTheLastUrlSegment) {
  for (const char* ok : {"localization", "quiz1", "AssetBundles", "extraquestion-2_b.v3"})
    EXPECT_TRUE(IsValidBundleName(ok)) << ok;
  for (const char* bad : {"", ".", "..", ".hidden", "a/b", "a\\b", "a b", "ä"})
    EXPECT_FALSE(IsValidBundleName(bad)) << bad;
  // Length is limited too: 129 characters are refused even though each one is allowed.
  EXPECT_FALSE(IsValidBundleName(std::string(129, 'a')));

  // The query and the fragment are cut off before the last segment is taken.
  EXPECT_EQ(BundleNameFromUrl("https://cdn.example/Android/quiz1?token=1#x"), "quiz1");
  EXPECT_EQ(BundleNameFromUrl("file:///opt/app/data/AssetBundles/AssetBundles"), "AssetBundles");
  EXPECT_EQ(BundleNameFromUrl("/plain/path/startingplayer"), "startingplayer");
  // A trailing slash leaves an empty last segment, and ".." below is no valid name, so both give
  // no result.
  EXPECT_FALSE(BundleNameFromUrl("https://cdn.example/Android/"));
  EXPECT_FALSE(BundleNameFromUrl("https://cdn.example/Android/.."));
}
