// clip_config.h — reading clip addresses out of data/config/audio.json.
//
// The file holds one object per component ("AudioManager", "PlayerSetup",
// ...) with its voice clips, plus the objects "Music" and "Sfx" that hold
// the music and sound-effect clips, again per component:
//
//   {"AudioManager": {"correctClips": ["Voice/Solo/Solution/Correct/01", ...]},
//    "Music": {"AudioManager": {"mainIntro": "Music/MainIntro", ...}},
//    "Sfx":   {"ButtonClickSoundTrigger": {"audioClip": "Sfx/Click/Button"}}}
//
// A field is an address (text), a list of addresses, a collection (a list
// of addresses: one for everybody or one per player colour; for jokers one
// per joker id), a list of collections, a time-of-day object with the five
// members of DaytimeAudioClipCollection, or an extra-question voice set with
// the six members of ExtraQuestionModeration.
//
// Every reader checks what it reads and records the first problem through
// the ConfigReader as "<file>: <field path>: <problem>" — a missing field, a
// wrong type, an address without the expected beginning ("Voice/", "Music/"
// or "Sfx/"), or a list of the wrong length. Screens read their own objects
// with the same readers.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"
#include "audio/asset_reference_collection.h"
#include "audio/daytime_audio_clip_collection.h"
#include "audio/extra_question_moderation.h"
#include "engine/assets/asset_reference.h"

namespace spl {

// How many entries a list must have: at least `min`, and exactly `exact`
// when that is above 0.
struct ClipCount {
  int min = 1;
  int exact = 0;
  static ClipCount AtLeast(int n) { return {n, 0}; }
  static ClipCount Exactly(int n) { return {n, n}; }
};

class ClipConfig {
 public:
  using json = nlohmann::json;

  // `prefix` is the beginning every address must have ("Voice/", ...).
  ClipConfig(ConfigReader& reader, std::string prefix) : r_(reader), prefix_(std::move(prefix)) {}

  engine::ClipReference Clip(const json& obj, const std::string& key, const std::string& path);
  std::vector<engine::ClipReference> Clips(const json& obj, const std::string& key, const std::string& path,
                                           ClipCount count = {});
  // A collection of 1 or `perPlayer` clips; with `exact`, exactly that many.
  AssetReferenceCollection Collection(const json& obj, const std::string& key, const std::string& path,
                                      int perPlayer, bool exact = false);
  std::vector<AssetReferenceCollection> Collections(const json& obj, const std::string& key,
                                                    const std::string& path, int perPlayer, bool exact = false,
                                                    ClipCount count = {});
  DaytimeAudioClipCollection Daytime(const json& obj, const std::string& key, const std::string& path);
  ExtraQuestionModeration Moderation(const json& obj, const std::string& key, const std::string& path);
  std::vector<ExtraQuestionModeration> Moderations(const json& obj, const std::string& key,
                                                   const std::string& path, ClipCount count = {});

  // The object at `key` of `obj` (recorded as missing when it is not there).
  const json* Object(const json& obj, const std::string& key, const std::string& path);

 private:
  const json* Find(const json& obj, const std::string& key, const std::string& path);
  engine::ClipReference Address(const json& v, const std::string& where);
  std::vector<engine::ClipReference> AddressList(const json& v, const std::string& where, ClipCount count);
  bool CheckCount(std::size_t n, ClipCount count, const std::string& where);
  ExtraQuestionModeration ModerationOf(const json& o, const std::string& where);
  AssetReferenceCollection CollectionOf(const json& v, const std::string& where, int perPlayer, bool exact);

  ConfigReader& r_;
  std::string prefix_;
};


// Every address in the file (texts beginning with "Voice/", "Music/" or
// "Sfx/", wherever they stand), in file order, without repeats.
std::vector<std::string> AllClipAddresses(const nlohmann::json& root);

}  // namespace spl
