// content_build.h — the whole content build: sources in, bundles out.
//
//   content::BuildOptions options;
//   options.sourceDir = "content"; options.configDir = "data/config";
//   options.workDir = "build/content-work";
//   options.dataOut = "build/data"; options.serverOut = "build/content-server";
//   content::Diagnostics diag;
//   content::BuildReport report;
//   bool ok = content::BuildContent(options, diag, report);
//
// Sources (below `sourceDir`):
//   sets.json                       content sets: [{"folder": "base", "id": ""}, ...]
//   voices.json                     espeak-ng voice of every speaker and moderator voice, and
//                                   the speaker of the starting player's comments per
//                                   useMaleModeration (the voice opposite to the outro)
//   questions/<folder>/<Db>.tsv     one file per database (record_schema.h), Db being
//                                   each kind's databaseRoot, "ExtraQuestion", and in the
//                                   base game "StartingPlayer"
//   questions/maps.tsv              the PinIt maps (maps.h)
//   pictures/backgrounds.tsv        the EstimateIt backgrounds (pictures.h)
//   localization/*.csv              the localization table (localization_check.h)
//   voice/lines/*.tsv               the moderator's lines: address, voice, text, say
//   voice/lexicon.tsv               how names and foreign words are spoken (spoken_form.h);
//                                   every spoken text passes the spoken-form layer and
//                                   the pronunciation check (pronunciation_check.h)
//   sound/build.sh                  optional: makes music and sound effects into a
//                                   folder and lists them in its list.tsv (and may
//                                   measure them in summary.tsv: sound_summary.h)
// and the app's configuration (`configDir`: game.json for the kinds, roots and
// content sets; every *.json for the localization keys and clip addresses it names).
//
// Products:
//   serverOut/Android/<bundle>      every bundle of every content set, and the
//   serverOut/Android/AssetBundles  manifest bundle listing them
//   dataOut/AssetBundles/...        the shipped store: the base game's required
//                                   bundles and a manifest of just those
//   dataOut/assets/catalog.json     address -> file of the moderator's clips and the
//   dataOut/assets/voice|sound/...  music and sound effects (engine/assets/asset_catalog.h)
//   dataOut/config/*.json           a copy of the configuration
// The same sources give the same bytes. Voice clips are cached in workDir.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "sound_summary.h"

namespace content {

struct BuildOptions {
  std::filesystem::path sourceDir;
  std::filesystem::path configDir;
  std::filesystem::path workDir;
  std::filesystem::path dataOut;
  std::filesystem::path serverOut;
  std::filesystem::path earthPicture = "/usr/share/xplanet/images/earth.jpg";
  // Country outlines for the flat maps: countries-*.json of the npm package
  // world-atlas (TopoJSON, object "countries"). Needed only when a flat map
  // is built; missing, that map is an error naming this path.
  std::filesystem::path countriesData;
  std::filesystem::path clipArtDir = "/usr/share/openclipart/png";
  std::filesystem::path emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
  // The German word list of the pronunciation check (Debian package wngerman).
  std::filesystem::path wordList = "/usr/share/dict/ngerman";
  unsigned jobs = 4;
  // Only read and check the sources; speak, draw and write nothing.
  bool validateOnly = false;
};

// The level of the clips of one espeak-ng voice after levelling.
struct VoiceLevel {
  std::string voice;  // "de+m3"
  std::string role;   // "questions" (a speaker of voices.json) or "moderator"
  std::size_t clips = 0;
  double minLufs = 0, maxLufs = 0;
};

struct BuildReport {
  std::vector<std::pair<std::string, std::size_t>> databases;  // file name, rows
  std::vector<std::pair<std::string, std::size_t>> bundles;    // name, bytes
  std::size_t shippedBundles = 0;
  std::size_t clips = 0;        // distinct spoken clips
  std::size_t synthesised = 0;  // of them spoken in this run (not cached)
  std::size_t localizedTexts = 0;
  std::size_t countries = 0;
  std::size_t catalogAssets = 0;
  std::size_t pictures = 0;
  std::vector<SoundPiece> sounds;  // from content/sound's summary.tsv, when it wrote one
  std::vector<VoiceLevel> voiceLevels;
  std::size_t lexiconEntries = 0;
  std::vector<std::string> spokenAsWritten;  // the check's remaining list: "word: reason"
};

bool BuildContent(const BuildOptions& options, Diagnostics& diag, BuildReport& report);

}  // namespace content
