// joker_settings.h — the voice and sounds of the joker dialogs.
//
// Read at start-up from data/config/audio.json: "JokerDialog" is a list
// with one entry per joker, ordered by id (0 elimination, 1 tip, 2 veto):
//
//   {"jokerId": 0, "moderations": [{"clip1": "Voice/...", "clip2": "Voice/..."}, ...],
//    "moderationTutorial": {"clip1": ..., "clip2": ...}}
//
// (clip1 asks whether the player wants the joker, clip2 comments once he
// confirmed); "Sfx"."JokerDialog" holds "showSound" and "hideSound". The
// check refuses a list out of id order, an entry without a moderation, or a
// clip that is not a "Voice/" (or "Sfx/") address, naming file and field.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reference.h"

namespace spl {

struct JokerModeration {
  engine::ClipReference clip1;  // the dialog's opening question
  engine::ClipReference clip2;  // the comment after the player confirmed
};

struct JokerSettings {
  static constexpr int JOKER_COUNT = 3;

  struct Joker {
    int jokerId = 0;
    std::vector<JokerModeration> moderations;
    JokerModeration moderationTutorial;
  };
  std::vector<Joker> jokers;  // element i is joker id i
  engine::ClipReference showSound, hideSound;

  static std::optional<JokerSettings> Parse(const nlohmann::json& audio, const std::string& audioFile,
                                            std::string* error);
  static std::optional<JokerSettings> LoadFolder(const std::string& configFolder, std::string* error);

  static const JokerSettings& Current();
  static void Install(JokerSettings settings);
};

}  // namespace spl
