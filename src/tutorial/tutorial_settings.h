// tutorial_settings.h — what the tutorial screens leave to their scenes.
//
// The voice clips stand in data/config/audio.json with every other clip:
// object "TutorialSelection" ("selectionAudioSource", "cancelInfoAudioSource")
// and object "Tutorial", one member per tutorial screen with its pages in
// order: {"steps": [{"name": "GameComponents1", "audioSource": "Voice/..."},
// {"name": "KnowItSplash3", "audioClips": ["Voice/...", "Voice/..."]}]}.
// A page has either one clip ("audioSource") or several ("audioClips").
// data/config/tutorial.json holds the demonstrations' numbers: "mockScores"
// (the made-up scores of the score page), "cardYs" and "cardSpacing" (where
// the bidding cards lie).
// A missing field, an empty page list or an address that is not "Voice/"
// stops the start with a message that names the file and the field.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reference.h"

namespace spl {

struct TutorialPageSettings {
  std::string name;                         // the page's name (also its node name)
  std::vector<engine::ClipReference> clips;  // its voice, in playing order
};

struct TutorialSettings {
  engine::ClipReference selectionAudioClip;   // the question whether to play the tutorial
  engine::ClipReference cancelInfoAudioClip;  // the notice after declining
  std::map<std::string, std::vector<TutorialPageSettings>> screens;  // by scene name
  std::vector<int> mockScores{12, 8, 5};
  std::vector<float> cardYs{0, -40, 0, -40};
  float cardSpacing = 250;

  static std::optional<TutorialSettings> Parse(const nlohmann::json& audio, const std::string& audioFile,
                                               std::string* error);
  // Adds the numbers of tutorial.json to `s`.
  static bool ParseNumbers(const nlohmann::json& numbers, const std::string& file, TutorialSettings& s,
                           std::string* error);
  static std::optional<TutorialSettings> LoadFolder(const std::string& configFolder, std::string* error);

  // The pages of `scene`; empty when it has none.
  const std::vector<TutorialPageSettings>& Pages(const std::string& scene) const;

  static const TutorialSettings& Current();
  static void Install(TutorialSettings settings);
};

}  // namespace spl
