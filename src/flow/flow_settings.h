// flow_settings.h — what the game flow's first screens leave to their scenes,
// read at start-up:
//
//   data/config/flow.json
//     "PlayerSetup":            "playerToggles" (one per colour, in display
//                               order: "id" = the toggle's position, a colour
//                               of players.json, "defaultNameLocalizationKey"),
//                               "nameCharacterLimit" (what fits a marker)
//     "PlayerAnchorSelection":  "playerAnchorInfos" (the seats in seating
//                               order: "anchor" [x, y] on the screen edge,
//                               "anchoredPosition" [x, y] of the marker from
//                               there, "rotation" of its icon in degrees)
//     "PlayerSelection":        "textLocalizationKey", "tutorialTextLocalizationKey"
//     "StartingPlayer":         "tutorialQuestionLocalizationKey",
//                               "tutorialTextLocalizationKey", "randomTextLocalizationKey"
//     "StartingScore":          "textLocalizationKey" (one argument: the score)
//     "PhaseSplash":            "nextButtonLocalizationKey1" (phase 1),
//                               "nextButtonLocalizationKey2" (later phases)
//   data/config/audio.json (where every clip is configured): the objects of
//     the same screens, and "Sfx" -> "PlayerToggle", "PlayerAnchorMarker".
//
// The check refuses, naming file and field: a missing or mistyped field, a
// toggle id that is not its position or has no colour in players.json,
// fewer than four toggles or seats (a game has up to four players), an
// anchor outside the screen, a clip list shorter than the game needs (the
// intros and outros need one entry per solo mini-game, the seat intros one
// per player count from two to four, the starting player two each).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/asset_reference_collection.h"
#include "audio/daytime_audio_clip_collection.h"
#include "engine/assets/asset_reference.h"
#include "game/player.h"

namespace spl {

struct PlayerToggleSettings {
  int id = 0;
  std::string defaultNameLocalizationKey;
};

struct FlowSettings {
  static constexpr int MAX_PLAYERS = 4;

  struct {
    std::vector<PlayerToggleSettings> playerToggles;
    int nameCharacterLimit = 12;
    DaytimeAudioClipCollection audioClips;
    engine::ClipReference tutorialAudioClip;
    std::vector<engine::ClipReference> idleClips;
    engine::ClipReference clickSound, disappearSound;
  } playerSetup;

  struct {
    std::vector<PlayerAnchorInfo> playerAnchorInfos;
    engine::ClipReference introAudioClip1;
    std::vector<engine::ClipReference> introAudioClips2;  // [players - 2]
    engine::ClipReference tutorialAudioClip;
    std::vector<engine::ClipReference> idleClips;
    engine::ClipReference endDragSound;
  } playerAnchorSelection;

  struct {
    std::string textLocalizationKey, tutorialTextLocalizationKey;
    std::vector<engine::ClipReference> intros, tutorialIntros;
    std::vector<AssetReferenceCollection> outros;
    std::vector<engine::ClipReference> tutorialOutros;
  } playerSelection;

  struct {
    std::string tutorialQuestionLocalizationKey, tutorialTextLocalizationKey, randomTextLocalizationKey;
    std::vector<engine::ClipReference> audioClips, tutorialAudioClips;  // before and after the question
    std::vector<engine::ClipReference> idleClips;
    std::vector<engine::ClipReference> randomClipsMale, randomClipsFemale;
    engine::ClipReference outroClipMale, outroClipFemale, tutorialAudioClip;
  } startingPlayer;

  struct {
    std::string textLocalizationKey;
    engine::ClipReference audioSource;
  } startingScore;

  struct {
    std::string nextButtonLocalizationKey1, nextButtonLocalizationKey2;
    std::vector<engine::ClipReference> audioClips;  // [phase - 1]
  } phaseSplash;

  // `soloGamesPerGame`, `tutorialSoloGames`, `phases` size the clip lists;
  // `colourIds` are the ids of players.json. Files are named in messages.
  struct Limits {
    int soloGamesPerGame = 9;
    int tutorialSoloGames = 3;
    int phases = 3;
    std::vector<int> colourIds = {0, 1, 2, 3};
  };
  static std::optional<FlowSettings> Parse(const nlohmann::json& flow, const std::string& flowFile,
                                           const nlohmann::json& audio, const std::string& audioFile,
                                           const Limits& limits, std::string* error);
  // Reads flow.json, audio.json, game.json and players.json of `configFolder`.
  static std::optional<FlowSettings> LoadFolder(const std::string& configFolder, std::string* error);

  // The settings in force (installed by start-up; empty before).
  static const FlowSettings& Current();
  static void Install(FlowSettings settings);
};

}  // namespace spl
