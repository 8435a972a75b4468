// selection_settings.h — what the game selection and the game splash leave
// to their scenes, read at start-up:
//
//   data/config/selection.json
//     {"GameSelection": {"gameDisplays": [
//        {"expansion": "",                       // id of a content set of game.json
//         "descriptionLocalizationKey": "...",   // the info panel's text
//         "infoImages": ["Expansions/Base/Info/1", ...]}, ...]}}
//   data/config/audio.json, object "GameSplash" (where every voice clip is
//     configured): "audioClips" (the greeting per time of day) and
//     "tutorialAudioClip".
//
// The check refuses, naming file and field: an unknown expansion id, a
// content set of the catalogue that has no entry or more than one (every box
// is offered exactly once), an empty picture address, and a clip field that
// is missing or not a "Voice/" address.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/daytime_audio_clip_collection.h"
#include "engine/assets/asset_reference.h"

namespace spl {

struct GameDisplaySettings {
  std::string expansion;                   // the content set's id ("" is the base game)
  std::string descriptionLocalizationKey;  // text of the info panel
  std::vector<std::string> infoImages;     // picture addresses, in display order
};

struct SelectionSettings {
  std::vector<GameDisplaySettings> gameDisplays;  // in display order
  DaytimeAudioClipCollection audioClips;          // "GameSplash": the greeting
  engine::ClipReference tutorialAudioClip;        // "GameSplash": the tutorial's welcome

  // `expansionIds`: the content sets of the catalogue. `selection` and
  // `audio` are the two files' contents, named in messages.
  static std::optional<SelectionSettings> Parse(const nlohmann::json& selection, const std::string& selectionFile,
                                                const nlohmann::json& audio, const std::string& audioFile,
                                                const std::vector<std::string>& expansionIds, std::string* error);
  // Reads selection.json, audio.json and game.json of `configFolder`.
  static std::optional<SelectionSettings> LoadFolder(const std::string& configFolder, std::string* error);

  // The settings in force (installed by start-up; empty before).
  static const SelectionSettings& Current();
  static void Install(SelectionSettings settings);
};

}  // namespace spl
