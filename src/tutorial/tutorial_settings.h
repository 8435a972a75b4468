// tutorial_settings.h — what the tutorial screens leave to their scenes.
//
// The voice clips stand in data/config/audio.json with every other clip
// (object "TutorialSelection": "selectionAudioSource", "cancelInfoAudioSource").
// A missing field or one that is not a "Voice/" address stops the start
// with a message that names the file and the field.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reference.h"

namespace spl {

struct TutorialSettings {
  engine::ClipReference selectionAudioClip;   // the question whether to play the tutorial
  engine::ClipReference cancelInfoAudioClip;  // the notice after declining

  static std::optional<TutorialSettings> Parse(const nlohmann::json& audio, const std::string& audioFile,
                                               std::string* error);
  static std::optional<TutorialSettings> LoadFolder(const std::string& configFolder, std::string* error);

  static const TutorialSettings& Current();
  static void Install(TutorialSettings settings);
};

}  // namespace spl
