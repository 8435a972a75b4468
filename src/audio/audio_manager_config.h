// audio_manager_config.h — the clips of AudioManager, read from
// data/config/audio.json.
//
// Voice clips stand under "AudioManager", the music under
// "Music"."AudioManager" and the sound effects under "Sfx"."AudioManager"
// (clip_config.h describes the field kinds):
//
//   "Music": {"AudioManager": {"mainIntro": "Music/MainIntro", "mainLoop": "Music/MainLoop",
//             "breakSource": "Music/Break", "preGameLoops": [...], "inGameLoops": [...]}}
//   "Sfx":   {"AudioManager": {"correctSounds": [...], "incorrectSounds": [...]}}
//
// The check at start-up refuses (with "<file>: <field>: <problem>"):
// a missing field; an empty pool; fewer than two pre-game or in-game loops
// (two mini-games in a row never share a loop); a per-player collection
// that holds neither 1 clip nor one per player colour; a joker collection
// without one clip per joker; and, when the number of tutorial mini-games
// is given, a tutorial list without one clip per tutorial mini-game.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/asset_reference_collection.h"
#include "audio/custom_list.h"
#include "audio/extra_question_moderation.h"
#include "engine/assets/asset_reference.h"

namespace spl {

struct AudioManagerConfig {
  using ClipList = std::vector<engine::ClipReference>;
  using Collections = std::vector<AssetReferenceCollection>;

  // --- music and sound effects (loaded by AudioManager::LoadSounds) -------
  engine::ClipReference mainIntro, mainLoop;
  engine::ClipReference breakClip;  // the sting on breakSource (field "breakSource")
  ClipList preGameLoops, inGameLoops;
  ClipList correctSounds, incorrectSounds;

  // --- voice (loaded by the audio sequences that play them) ---------------
  ClipList instructionClips;  // tutorial, by mini-game number - 1
  ClipList correctClips, incorrectClips;
  ClipList correctClipsTutorial, correctClipsTutorialSubstitute;
  ClipList incorrectClipsTutorial, incorrectClipsTutorialSubstitute;
  ClipList resultClipsNegative2First, resultClipsNegative2;
  ClipList resultClipsNegative1First, resultClipsNegative1;
  ClipList resultClips0First, resultClips0, resultClips0Tutorial;
  Collections resultClips3First;
  ClipList resultClips3, resultClips3Tutorial, resultClips4, resultClips5;
  ClipList resultClipsSubstitute0, resultClipsSubstitute0Tutorial;
  ClipList resultClipsSubstitute2, resultClipsSubstitute2Tutorial;
  Collections substitutePlayerClips;
  ClipList substitutePlayerClipsTutorial;

  // --- random-event pools and their tutorial choices -----------------------
  AssetReferenceList actionEventClips, cardEventClips, moveEventClips;
  AssetReferenceCollectionList jokerEventClips;  // each: one clip per joker id
  ExtraQuestionModerationList extraQuestionModerations;
  engine::ClipReference actionEventClipTutorial, cardEventClipTutorial, moveEventClipTutorial;
  ClipList jokerEventClipsTutorial;  // by joker id
  ExtraQuestionModeration extraQuestionModerationTutorial;

  // The sizes the lists are checked against.
  struct Shape {
    int tutorialMiniGames = 0;  // 0: not checked
    int playerColours = 4;
    int jokers = 3;
  };

  // Reads and checks the configuration in `root` (the whole file, named
  // `file` in messages). On failure: none, and `error` holds the message.
  static std::optional<AudioManagerConfig> Parse(const nlohmann::json& root, const std::string& file,
                                                 const Shape& shape, std::string* error);
  static std::optional<AudioManagerConfig> LoadFile(const std::string& path, const Shape& shape,
                                                    std::string* error);
};

}  // namespace spl
