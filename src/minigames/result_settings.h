// result_settings.h — what the result screen and the score displays leave
// to their scenes.
//
// The clips stand in data/config/audio.json with every other clip:
//   "Result":                  the victory speech (victoryIntroClip ...
//                              defeatRematchClip); lists by player set hold
//                              4 entries for one player (by colour id), 6 for
//                              two and 4 for three (Utility::ElementForPlayers)
//   "Sfx"."Result":            positiveSound, negativeSound, victorySound
//   "Sfx"."PlayerResultDisplay": correctSound, incorrectSound
// The sizes of the score bars stand in data/config/result.json:
//   "PlayerScoreDisplayGroup": spacing, maxWidth, barWidth, bottom
// A missing or bad field stops the start with a message that names the file
// and the field.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reference.h"

namespace spl {

struct VictoryClips {
  using Clip = engine::ClipReference;
  using Clips = std::vector<engine::ClipReference>;
  Clip victoryIntroClip;
  Clips victoryClips1;
  Clip victoryClip2;
  Clips victoryClips2;
  Clip victoryClip3;
  Clips victoryClips3;
  Clip victoryClipAllIntro, victoryClipAll2, victoryClipAll3, victoryClipAll;
  Clip victoryOutroClip;
  Clip rematchClip;
  Clips defeatClips;
  Clip defeatClipMultiple;
  Clip defeatRematchClip;
};

struct ResultSettings {
  VictoryClips victory;
  engine::ClipReference positiveSound, negativeSound, victorySound;
  engine::ClipReference correctSound, incorrectSound;  // the result bars

  // The row of score bars in the shared interface.
  float spacing = 40;     // between the bars
  float maxWidth = 1000;  // the widest the row may become (winners' bars grow)
  float barWidth = 200;
  float bottom = 40;      // the row's distance from the lower edge

  static std::optional<ResultSettings> Parse(const nlohmann::json& audio, const std::string& audioFile,
                                             const nlohmann::json& result, const std::string& resultFile,
                                             std::string* error);
  static std::optional<ResultSettings> LoadFolder(const std::string& configFolder, std::string* error);

  static const ResultSettings& Current();
  static void Install(ResultSettings settings);
};

}  // namespace spl
