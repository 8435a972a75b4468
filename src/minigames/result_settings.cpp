/*
 * Reads the clips and bar sizes of the result screens from two JSON documents and keeps one
 * installed copy for the program. LoadFolder reads the files and passes them to Parse, which fills
 * a fresh object and returns it only when both documents are good. Neither touches the installed
 * copy, so a failed load leaves it as it was. Install has to run before Current gives anything but
 * the defaults.
 */
#include "minigames/result_settings.h"

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"

namespace spl {

namespace {
// Built on first use, so it does not depend on the initialisation order of other globals.
ResultSettings& Installed() {
  static ResultSettings settings;
  return settings;
}

// Entries of a list by player set of four colours: one player 4, two 6, three 4.
constexpr int SET_OF_1 = 4, SET_OF_2 = 6, SET_OF_3 = 4;

// Reports nothing itself: problems are recorded in the reader behind `c`, and Parse checks that
// reader afterwards.
void ReadVictory(ClipConfig& c, const nlohmann::json& o, VictoryClips& v) {
  const std::string p = "Result";
  v.victoryIntroClip = c.Clip(o, "victoryIntroClip", p);
  v.victoryClips1 = c.Clips(o, "victoryClips1", p, ClipCount::Exactly(SET_OF_1));
  v.victoryClip2 = c.Clip(o, "victoryClip2", p);
  v.victoryClips2 = c.Clips(o, "victoryClips2", p, ClipCount::Exactly(SET_OF_2));
  v.victoryClip3 = c.Clip(o, "victoryClip3", p);
  v.victoryClips3 = c.Clips(o, "victoryClips3", p, ClipCount::Exactly(SET_OF_3));
  v.victoryClipAllIntro = c.Clip(o, "victoryClipAllIntro", p);
  v.victoryClipAll2 = c.Clip(o, "victoryClipAll2", p);
  v.victoryClipAll3 = c.Clip(o, "victoryClipAll3", p);
  v.victoryClipAll = c.Clip(o, "victoryClipAll", p);
  v.victoryOutroClip = c.Clip(o, "victoryOutroClip", p);
  v.rematchClip = c.Clip(o, "rematchClip", p);
  v.defeatClips = c.Clips(o, "defeatClips", p, ClipCount::Exactly(SET_OF_1));
  v.defeatClipMultiple = c.Clip(o, "defeatClipMultiple", p);
  v.defeatRematchClip = c.Clip(o, "defeatRematchClip", p);
}
}  // namespace

std::optional<ResultSettings> ResultSettings::Parse(const nlohmann::json& audio, const std::string& audioFile,
                                                    const nlohmann::json& result, const std::string& resultFile,
                                                    std::string* error) {
  ResultSettings s;
  {
    // Each document has its own reader so that messages name the right file. The inner block ends
    // this one before the second is made.
    ConfigReader r{audioFile, error};
    ClipConfig voice(r, "Voice/");
    // A null section is skipped and reading goes on; the check of r.ok at the end of the block
    // settles the outcome.
    if (const nlohmann::json* o = voice.Object(audio, "Result", "audio")) ReadVictory(voice, *o, s.victory);
    ClipConfig sfx(r, "Sfx/");
    if (const nlohmann::json* all = sfx.Object(audio, "Sfx", "audio")) {
      if (const nlohmann::json* o = sfx.Object(*all, "Result", "Sfx")) {
        s.positiveSound = sfx.Clip(*o, "positiveSound", "Sfx.Result");
        s.negativeSound = sfx.Clip(*o, "negativeSound", "Sfx.Result");
        s.victorySound = sfx.Clip(*o, "victorySound", "Sfx.Result");
      }
      if (const nlohmann::json* o = sfx.Object(*all, "PlayerResultDisplay", "Sfx")) {
        s.correctSound = sfx.Clip(*o, "correctSound", "Sfx.PlayerResultDisplay");
        s.incorrectSound = sfx.Clip(*o, "incorrectSound", "Sfx.PlayerResultDisplay");
      }
    }
    if (!r.ok) return std::nullopt;
  }
  ConfigReader r{resultFile, error};
  const auto group = result.is_object() ? result.find("PlayerScoreDisplayGroup") : result.end();
  // The order matters: `group` may be dereferenced only once it is known not to be the end
  // iterator.
  if (!result.is_object() || group == result.end() || !group->is_object()) {
    r.Fail("PlayerScoreDisplayGroup", "must be an object");
    return std::nullopt;
  }
  const std::string p = "PlayerScoreDisplayGroup";
  s.spacing = static_cast<float>(r.Float(*group, "spacing", p, 0, 400));
  s.maxWidth = static_cast<float>(r.Float(*group, "maxWidth", p, 200, 1080));
  s.barWidth = static_cast<float>(r.Float(*group, "barWidth", p, 120, 400));
  s.bottom = static_cast<float>(r.Float(*group, "bottom", p, 0, 400));
  // Compared only when the single values were read without a problem. With maxWidth 1000, a
  // barWidth of 250 just fits (4 * 250 = 1000), while 260 needs 1040 and fails.
  if (r.ok && 4 * s.barWidth > s.maxWidth) r.Fail(p + ".barWidth", "four bars must fit into maxWidth");
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<ResultSettings> ResultSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  const std::string audioFile = configFolder + "/audio.json", resultFile = configFolder + "/result.json";
  // The first file that cannot be read ends the load, so `result.json` is not opened after a
  // failure in `audio.json`.
  auto audio = ReadConfigFile(audioFile, error);
  if (!audio) return std::nullopt;
  auto result = ReadConfigFile(resultFile, error);
  if (!result) return std::nullopt;
  return Parse(*audio, audioFile, *result, resultFile, error);
}

const ResultSettings& ResultSettings::Current() { return Installed(); }
// Assigns into the same object, so references obtained from Current stay valid but see the new
// values; references to elements of its old clip lists do not survive.
void ResultSettings::Install(ResultSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
