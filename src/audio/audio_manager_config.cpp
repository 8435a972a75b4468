/*
 * Turns the audio JSON into an AudioManagerConfig, or into nothing if a check fails. LoadFile
 * reads the file and hands its root to Parse, which goes through music, effects and voice with
 * three clip readers that share one ConfigReader. A bad field does not end the parse on the spot;
 * the shared `ok` flag is judged once at the end, so a caller never receives a partly filled
 * configuration.
 */
#include "audio/audio_manager_config.h"

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"

namespace spl {

std::optional<AudioManagerConfig> AudioManagerConfig::Parse(const nlohmann::json& root, const std::string& file,
                                                            const Shape& shape, std::string* error) {
  ConfigReader r{file, error};
  // Everything below is looked up by key, which an array or a bare value at the top cannot offer.
  if (!root.is_object()) {
    r.Fail("(top level)", "must be an object");
    return std::nullopt;
  }
  AudioManagerConfig c;
  // AudioManager::Scripted indexes these lists by mini-game number - 1, so 3 tutorial mini-games
  // need exactly 3 clips. With the count left at 0, a list that is too short shows only at run
  // time, as an error logged by Scripted.
  const ClipCount tutorial =
      shape.tutorialMiniGames > 0 ? ClipCount::Exactly(shape.tutorialMiniGames) : ClipCount::AtLeast(1);
  const ClipCount pool = ClipCount::AtLeast(1);

  ClipConfig music(r, "Music/"), sfx(r, "Sfx/"), voice(r, "Voice/");
  // Without this object the block is skipped and parsing goes on, which leaves the verdict to
  // `r.ok`.
  if (const auto* m = music.Object(root, "Music", "")) {
    if (const auto* o = music.Object(*m, "AudioManager", "Music")) {
      const std::string at = "Music.AudioManager";
      c.mainIntro = music.Clip(*o, "mainIntro", at);
      c.mainLoop = music.Clip(*o, "mainLoop", at);
      // The key and the member differ in name: AudioManager inherits this struct and has a
      // `breakSource` of its own, the audio source that plays this clip.
      c.breakClip = music.Clip(*o, "breakSource", at);
      // Two is the least with which OtherIndex can avoid the current loop; a single loop would
      // come back every time.
      c.preGameLoops = music.Clips(*o, "preGameLoops", at, ClipCount::AtLeast(2));
      c.inGameLoops = music.Clips(*o, "inGameLoops", at, ClipCount::AtLeast(2));
    }
  }
  if (const auto* s = sfx.Object(root, "Sfx", "")) {
    if (const auto* o = sfx.Object(*s, "AudioManager", "Sfx")) {
      c.correctSounds = sfx.Clips(*o, "correctSounds", "Sfx.AudioManager", pool);
      c.incorrectSounds = sfx.Clips(*o, "incorrectSounds", "Sfx.AudioManager", pool);
    }
  }
  const auto* o = voice.Object(root, "AudioManager", "");
  // Unlike the two sections above, this one returns at once, because every field read below
  // dereferences `o`.
  if (!o) return std::nullopt;
  const std::string at = "AudioManager";
  const int colours = shape.playerColours;
  c.instructionClips = voice.Clips(*o, "instructionClips", at, tutorial);
  c.correctClips = voice.Clips(*o, "correctClips", at, pool);
  c.incorrectClips = voice.Clips(*o, "incorrectClips", at, pool);
  c.correctClipsTutorial = voice.Clips(*o, "correctClipsTutorial", at, tutorial);
  c.correctClipsTutorialSubstitute = voice.Clips(*o, "correctClipsTutorialSubstitute", at, tutorial);
  c.incorrectClipsTutorial = voice.Clips(*o, "incorrectClipsTutorial", at, tutorial);
  c.incorrectClipsTutorialSubstitute = voice.Clips(*o, "incorrectClipsTutorialSubstitute", at, tutorial);
  c.resultClipsNegative2First = voice.Clips(*o, "resultClipsNegative2First", at, pool);
  c.resultClipsNegative2 = voice.Clips(*o, "resultClipsNegative2", at, pool);
  c.resultClipsNegative1First = voice.Clips(*o, "resultClipsNegative1First", at, pool);
  c.resultClipsNegative1 = voice.Clips(*o, "resultClipsNegative1", at, pool);
  c.resultClips0First = voice.Clips(*o, "resultClips0First", at, pool);
  c.resultClips0 = voice.Clips(*o, "resultClips0", at, pool);
  c.resultClips0Tutorial = voice.Clips(*o, "resultClips0Tutorial", at, tutorial);
  // With 4 colours, a collection may hold 1 clip or 4, which fits GetAssetReference: it serves a
  // lone clip to every player.
  c.resultClips3First = voice.Collections(*o, "resultClips3First", at, colours, false, pool);
  c.resultClips3 = voice.Clips(*o, "resultClips3", at, pool);
  c.resultClips3Tutorial = voice.Clips(*o, "resultClips3Tutorial", at, tutorial);
  c.resultClips4 = voice.Clips(*o, "resultClips4", at, pool);
  c.resultClips5 = voice.Clips(*o, "resultClips5", at, pool);
  c.resultClipsSubstitute0 = voice.Clips(*o, "resultClipsSubstitute0", at, pool);
  c.resultClipsSubstitute0Tutorial = voice.Clips(*o, "resultClipsSubstitute0Tutorial", at, tutorial);
  c.resultClipsSubstitute2 = voice.Clips(*o, "resultClipsSubstitute2", at, pool);
  c.resultClipsSubstitute2Tutorial = voice.Clips(*o, "resultClipsSubstitute2Tutorial", at, tutorial);
  c.substitutePlayerClips = voice.Collections(*o, "substitutePlayerClips", at, colours, false, pool);
  c.substitutePlayerClipsTutorial = voice.Clips(*o, "substitutePlayerClipsTutorial", at, tutorial);
  // Only `values` is filled here; mixing the order is left to
  // AudioManager::ShuffleRandomEventClips.
  c.actionEventClips.values = voice.Clips(*o, "actionEventClips", at, pool);
  c.cardEventClips.values = voice.Clips(*o, "cardEventClips", at, pool);
  c.moveEventClips.values = voice.Clips(*o, "moveEventClips", at, pool);
  // Joker sets need the full number, 3 clips for 3 jokers, because GetJokerEventClip goes through
  // At, which has no fallback to a lone clip.
  c.jokerEventClips.values = voice.Collections(*o, "jokerEventClips", at, shape.jokers, true, pool);
  c.extraQuestionModerations.values = voice.Moderations(*o, "extraQuestionModerations", at, pool);
  c.actionEventClipTutorial = voice.Clip(*o, "actionEventClipTutorial", at);
  c.cardEventClipTutorial = voice.Clip(*o, "cardEventClipTutorial", at);
  c.moveEventClipTutorial = voice.Clip(*o, "moveEventClipTutorial", at);
  c.jokerEventClipsTutorial = voice.Clips(*o, "jokerEventClipsTutorial", at, ClipCount::Exactly(shape.jokers));
  c.extraQuestionModerationTutorial = voice.Moderation(*o, "extraQuestionModerationTutorial", at);
  // After a failure some members may hold only defaults, so the whole object is dropped.
  if (!r.ok) return std::nullopt;
  return c;
}

std::optional<AudioManagerConfig> AudioManagerConfig::LoadFile(const std::string& path, const Shape& shape,
                                                               std::string* error) {
  // The path is also passed on as the file name for messages, so errors from reading and from
  // checking name the same file.
  auto root = ReadConfigFile(path, error);
  if (!root) return std::nullopt;
  return Parse(*root, path, shape, error);
}

}  // namespace spl
