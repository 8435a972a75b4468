/*
 * Reads the voice clips and text keys of the screens between the mini-games from two JSON files
 * and keeps one shared set of them. LoadFolder reads the files and passes them to Parse, which
 * returns a full set or nothing. Install replaces the shared set that Current gives out, so it has
 * to run before a screen reads its settings; until then Current yields the struct's defaults.
 */
#include "flow/board_settings.h"

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"

namespace spl {

namespace {
// Created on first use. A reference from Current stays valid across Install and then shows the new
// values, but references to elements of its lists do not survive.
BoardSettings& Installed() {
  static BoardSettings settings;
  return settings;
}

constexpr int COLOURS = 4;

// The lists must hold exactly four clips because they are indexed by colour id, 0 to 3.
void ReadPhaseEnd(ClipConfig& c, const nlohmann::json& o, PhaseEndClips& p) {
  const std::string w = "PhaseEnd";
  const ClipCount perColour = ClipCount::Exactly(COLOURS);
  p.phase1Intro = c.Clip(o, "phase1Intro", w);
  p.phase1LeadBig = c.Clips(o, "phase1LeadBig", w, perColour);
  p.phase1LeadSmall = c.Clips(o, "phase1LeadSmall", w, perColour);
  p.phase1Draw = c.Clip(o, "phase1Draw", w);
  p.phase1DrawAll = c.Clip(o, "phase1DrawAll", w);
  p.phase1Outro = c.Clip(o, "phase1Outro", w);
  p.phase2Intro = c.Clip(o, "phase2Intro", w);
  p.phase2OldLead = c.Clip(o, "phase2OldLead", w);
  p.phase2OldLeadIncrease = c.Clips(o, "phase2OldLeadIncrease", w, perColour);
  p.phase2OldLeadDecrease = c.Clips(o, "phase2OldLeadDecrease", w, perColour);
  p.phase2NewLead = c.Clips(o, "phase2NewLead", w, perColour);
  p.phase2Draw2 = c.Clip(o, "phase2Draw2", w);
  p.phase2Draw3 = c.Clip(o, "phase2Draw3", w);
  p.phase2DrawAll = c.Clip(o, "phase2DrawAll", w);
  p.phase2DrawAll2 = c.Clip(o, "phase2DrawAll2", w);
  p.phase2ScoreDecrease = c.Clips(o, "phase2ScoreDecrease", w, perColour);
}
}  // namespace

std::optional<BoardSettings> BoardSettings::Parse(const nlohmann::json& audio, const std::string& audioFile,
                                                  const nlohmann::json& board, const std::string& boardFile,
                                                  std::string* error) {
  BoardSettings s;
  {
    // This reader carries the audio file's name for its messages; the board part below starts a
    // fresh one with its own name.
    ConfigReader r{audioFile, error};
    ClipConfig c(r, "Voice/");
    if (const nlohmann::json* o = c.Object(audio, "Move", "audio")) s.moveAudioClips = c.Clips(*o, "audioClips", "Move");
    if (const nlohmann::json* o = c.Object(audio, "ExtraMarker", "audio"))
      if (const nlohmann::json* step = c.Object(*o, "ExtraMarker1", "ExtraMarker")) {
        // No exact length is asked for here: ExtraMarker1::Init wraps its index into this list and
        // checks the bounds of the tutorial list.
        s.extraMarkerAudioClips = c.Clips(*step, "audioClips", "ExtraMarker.ExtraMarker1");
        s.extraMarkerTutorialAudioClips = c.Clips(*step, "tutorialAudioClips", "ExtraMarker.ExtraMarker1");
      }
    if (const nlohmann::json* o = c.Object(audio, "PhaseEnd", "audio")) ReadPhaseEnd(c, *o, s.phaseEnd);
    if (const nlohmann::json* o = c.Object(audio, "Round4End", "audio")) {
      s.round4EndAudioClip = c.Clip(*o, "audioClip", "Round4End");
      s.round4EndWinnerAudioClips = c.Clips(*o, "winnerAudioClips", "Round4End", ClipCount::Exactly(COLOURS));
    }
    // Tested once after the audio objects, not after each field. A failure ends the parse here, so
    // faults in the board file are not looked at until the audio part is good.
    if (!r.ok) return std::nullopt;
  }
  ConfigReader r{boardFile, error};
  // A value that is not an object marks r as failed and gives null. The block that asked for it is
  // then skipped, and the test of r.ok at the end rejects the whole set.
  auto object = [&](const char* name) -> const nlohmann::json* {
    const nlohmann::json* o = r.Member(board, name, "board", true);
    if (o && !o->is_object()) {
      r.Fail(std::string("board.") + name, "must be an object");
      return nullptr;
    }
    return o;
  };
  if (const nlohmann::json* o = object("Move")) {
    s.moveHeadlineKey = r.String(*o, "headlineLocalizationKey", "Move");
    s.moveTextKey = r.String(*o, "textLocalizationKey", "Move");
    s.moveNextKey = r.String(*o, "nextLocalizationKey", "Move");
  }
  if (const nlohmann::json* o = object("ExtraMarker")) {
    s.extraMarkerHeadlineKey = r.String(*o, "headlineLocalizationKey", "ExtraMarker");
    s.extraMarkerTextKey = r.String(*o, "textLocalizationKey", "ExtraMarker");
    s.extraMarkerTutorialTextKey = r.String(*o, "tutorialTextLocalizationKey", "ExtraMarker");
    s.extraMarkerTutorialY = static_cast<float>(r.Float(*o, "tutorialMarkerY", "ExtraMarker", -1000, 1000));
  }
  if (const nlohmann::json* o = object("PhaseEnd")) {
    s.phaseEndHeadlineKey = r.String(*o, "headlineLocalizationKey", "PhaseEnd");
    s.phaseEndNextKey = r.String(*o, "nextLocalizationKey", "PhaseEnd");
  }
  if (const nlohmann::json* o = object("Round4End")) {
    s.round4EndHeadlineKey = r.String(*o, "headlineLocalizationKey", "Round4End");
    s.round4EndTextKey = r.String(*o, "textLocalizationKey", "Round4End");
    s.round4EndNextKey = r.String(*o, "nextLocalizationKey", "Round4End");
  }
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<BoardSettings> BoardSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  const std::string audioFile = configFolder + "/audio.json", boardFile = configFolder + "/board.json";
  // When the audio file cannot be read, board.json is not opened at all.
  auto audio = ReadConfigFile(audioFile, error);
  if (!audio) return std::nullopt;
  auto board = ReadConfigFile(boardFile, error);
  if (!board) return std::nullopt;
  return Parse(*audio, audioFile, *board, boardFile, error);
}

const BoardSettings& BoardSettings::Current() { return Installed(); }
void BoardSettings::Install(BoardSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
