// minigame_settings.h — what the mini-game screens leave to their scenes.
//
// Read at start-up from data/config/minigames.json (counts and timings) and
// data/config/audio.json (the battle voice under "EstimateIt", the sounds
// under "Sfx": "Task", "OrderItItem", "EstimateIt"). A bad value stops the
// start with a message that names the file and the field.
//
//   {"Quiz":       {"answerEnumerations": ["A", "B", "C", "D"]},
//    "OrderIt":    {"hintDelay": 5, "hintDistance": 100, "revealInterval": 0.5},
//    "EstimateIt": {"stepCount": 10, "markerSpacing": 176, "maxDecimals": 4},
//    "PinIt":      {"maxScale": 3}}
//
// The spoken results are audio.json's "<kind>"."resultModeration" (and for
// PinIt in the tutorial "resultModerationTutorial"; result_moderation.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/asset_reference_collection.h"
#include "engine/assets/asset_reference.h"
#include "minigames/result_moderation.h"

namespace spl {

// The voice of one battle kind (BattleGame).
struct BattleClips {
  // Calls a player to his turn: element i serves the i-th turn, the last
  // element the last turn (each one clip, or one per player colour).
  std::vector<AssetReferenceCollection> playerClips;
  engine::ClipReference instructionsClip;            // read after the first call
  std::vector<engine::ClipReference> solutionClips;  // one drawn at random
  std::vector<AssetReferenceCollection> playerClipsTutorial;  // one per turn
  engine::ClipReference solutionClipTutorial;
};

struct MiniGameSettings {
  // "Quiz": the letters on the four answers.
  std::vector<std::string> answerEnumerations{"A", "B", "C", "D"};

  // "OrderIt"
  double hintDelay = 5;        // seconds without a touch before the hand shows
  float hintDistance = 100;    // how far the hint moves the first item
  double revealInterval = 0.5;  // between the items of the reveal

  // "EstimateIt"
  int stepCount = 10;          // scale steps of the slider
  float markerSpacing = 176;   // between the players' marker columns
  // Places beyond these are dropped from answers and the display: finer
  // than the slider can be set, and beyond what a float error counts.
  int maxDecimals = 4;
  BattleClips estimateIt;
  RankedBattleResultModeration estimateItModeration;  // "EstimateIt"."resultModeration"

  // "PinIt"
  float pinItMaxScale = 3;  // the largest zoom (raised to fill the view when needed)
  BattleClips pinIt;
  engine::ClipReference pinItConfirmAudioClip;  // the tutorial's prompt to confirm
  RankedBattleResultModeration pinItModeration;
  RankedBattleResultModerationTutorial pinItModerationTutorial;

  // "SeeIt"
  BattleClips seeIt;
  engine::ClipReference seeItAnswersInstructionsClip;        // read after the spoken answers
  std::vector<engine::ClipReference> seeItSolutionClipsShort;  // the Emoji variant's solution
  BattleResultModeration seeItModeration;

  // Sounds.
  engine::ClipReference taskExpandSound, taskCollapseSound;
  engine::ClipReference itemCorrectSound, itemIncorrectSound, itemDragSound;
  engine::ClipReference sliderSound;
  engine::ClipReference pinSound;

  // `settings` is minigames.json, `audio` audio.json (named in messages).
  static std::optional<MiniGameSettings> Parse(const nlohmann::json& settings, const std::string& settingsFile,
                                               const nlohmann::json& audio, const std::string& audioFile,
                                               std::string* error);
  static std::optional<MiniGameSettings> LoadFolder(const std::string& configFolder, std::string* error);

  // The settings in force (installed by start-up; defaults before).
  static const MiniGameSettings& Current();
  static void Install(MiniGameSettings settings);
};

}  // namespace spl
