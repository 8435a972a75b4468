// board_settings.h — what the screens between the mini-games leave to their
// scenes: the moderator's lines and the texts.
//
// The clips stand in data/config/audio.json: "Move" (audioClips, one per
// solo mini-game of a game), "ExtraMarker"."ExtraMarker1" (audioClips, one
// per solo mini-game; tutorialAudioClips, one per tutorial mini-game but the
// last), "PhaseEnd" (the moderation clips; the lists hold one clip per
// colour id) and "Round4End" (audioClip, winnerAudioClips per colour id).
// The texts' keys stand in data/config/board.json. A missing or bad field
// stops the start with a message that names the file and the field.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reference.h"

namespace spl {

struct PhaseEndClips {
  using Clip = engine::ClipReference;
  using Clips = std::vector<engine::ClipReference>;  // by colour id
  Clip phase1Intro;
  Clips phase1LeadBig, phase1LeadSmall;
  Clip phase1Draw, phase1DrawAll, phase1Outro;
  Clip phase2Intro, phase2OldLead;
  Clips phase2OldLeadIncrease, phase2OldLeadDecrease, phase2NewLead;
  Clip phase2Draw2, phase2Draw3, phase2DrawAll, phase2DrawAll2;
  Clips phase2ScoreDecrease;
};

struct BoardSettings {
  // "Move"
  std::vector<engine::ClipReference> moveAudioClips;
  std::string moveHeadlineKey, moveTextKey, moveNextKey;
  // "ExtraMarker"
  std::vector<engine::ClipReference> extraMarkerAudioClips, extraMarkerTutorialAudioClips;
  std::string extraMarkerHeadlineKey, extraMarkerTextKey, extraMarkerTutorialTextKey;
  float extraMarkerTutorialY = -168;  // the marker picture's place in the tutorial's first hand-over
  // "PhaseEnd"
  PhaseEndClips phaseEnd;
  std::string phaseEndHeadlineKey, phaseEndNextKey;
  // "Round4End"
  engine::ClipReference round4EndAudioClip;
  std::vector<engine::ClipReference> round4EndWinnerAudioClips;
  std::string round4EndHeadlineKey, round4EndTextKey, round4EndNextKey;

  static std::optional<BoardSettings> Parse(const nlohmann::json& audio, const std::string& audioFile,
                                            const nlohmann::json& board, const std::string& boardFile,
                                            std::string* error);
  static std::optional<BoardSettings> LoadFolder(const std::string& configFolder, std::string* error);

  static const BoardSettings& Current();
  static void Install(BoardSettings settings);
};

}  // namespace spl
