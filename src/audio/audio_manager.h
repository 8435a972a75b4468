// audio_manager.h — the one owner of the music, the shared sound-effect
// source and the pools of recorded moderation.
//
// Lives in the base scene for the whole run (Singleton). The base scene
// builds it after the game manager and the audio engine:
//
//   auto config = AudioManagerConfig::LoadFile("data/config/audio.json", shape, &error);
//   AudioManager& audio = scene.Make<AudioManager>(engine, gameManager, std::move(*config));
//   co_await audio.LoadSounds();
//
// Music. Four sources play into the mixer group "Music": `musicIntroSource`
// (the main intro), `musicSource` (every loop; it loops), `breakSource` (the
// break sting). The mixer parameter "MusicVolume" (dB, 0 full, -80 silent)
// is what PlayMainLoop resets and FadeOutMusic animates. Scheduling runs on
// the audio clock, so a loop follows its intro or sting without a gap.
//
//   PlayMainLoop()      stops a running music fade, "MusicVolume" = 0, the
//                       intro now and the main loop right after it
//   PlayBreak()         stops the loop, plays the sting from its start
//   PlayPreGameLoop()   the sting, then the pre-game loop right after it
//   PlayInGameLoop()    the in-game loop now (over a sting that still sounds)
//   ContinueMainLoop()  the main loop now (without its intro)
//   StopMusic()         silences all three music sources
//   FadeOutMusic(d)     "MusicVolume" from where it is to -80 dB over d s,
//                       linearly in dB; PlayMainLoop cancels it
//   PickGameLoops()     a new pre-game and in-game loop, each different from
//                       the one before (every time a mini-game becomes current)
// Each emits a `music` trace line (action, clip).
//
// Switches. Music and sound effects each have an on/off parameter of their
// own, "MusicEnabled" and "SfxEnabled" (0 dB on, -80 off), which multiply
// with the volumes; so PlayMainLoop, which sets "MusicVolume" to 0, cannot
// bring switched-off music back. The settings screen sets them.
//
// Levels. The settings' volume sliders have a parameter of their own per
// group, "MusicLevel", "VoiceLevel" and "SfxLevel" (dB), which multiply with
// the switches and the volumes in the same way: a switched-off group stays
// silent whatever its slider says.
//
// Sound effects: `soundSource` (group "Sfx") plays every short effect of
// the app as a one-shot; `PlaySolutionSound` picks a right or wrong sound.
// Voice: `moderationSourcePrefab` (group "Voice") is the template of every
// voice source of the audio sequences (audio_sequence.h).
//
// Voice choice. Each Get... returns a clip reference, or an empty one where
// no clip belongs (never hand an empty one to a sequence; it adds nothing).
// In the tutorial (GameState::IsTutorialEnabled) every choice is a fixed
// script, by mini-game number n - 1 or a single value; otherwise a random
// element, or the next of a shuffled pool (custom_list.h).
//
//   GetSolutionClip(correct, sub)  random correct/incorrect clip (the
//                                  substitute flag only counts in the tutorial)
//   GetResultClip(score, sub)      substitute 2 / 0; in mini-game 1 a score
//                                  of 3 with the active player's own clip,
//                                  0 with the "first" clip; else by score,
//                                  -1 and -2 with an explanatory "first" clip
//                                  the first time in a game (Init restores it)
//   GetSubstitutePlayerClip(p)     the substitute's own clip of a random set
//   GetActionEventClip() ...       the next of each random-event pool
//   ShuffleRandomEventClips()      reshuffles the five pools (cursors stay)
//
// Bad input: a score outside the table gives an empty reference. Pools are
// never empty (the configuration check refuses that).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared/singleton.h"
#include "audio/audio_manager_config.h"
#include "engine/anim/tweens.h"
#include "engine/assets/asset_reference.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/task.h"

namespace spl {

class GameState;
class Player;

class AudioManager : public Singleton<AudioManager>, public AudioManagerConfig {
 public:
  static constexpr const char* MUSIC_VOLUME = "MusicVolume";
  static constexpr const char* SFX_VOLUME = "SfxVolume";
  static constexpr const char* MUSIC_ENABLED = "MusicEnabled";
  static constexpr const char* SFX_ENABLED = "SfxEnabled";
  static constexpr const char* MUSIC_LEVEL = "MusicLevel";
  static constexpr const char* VOICE_LEVEL = "VoiceLevel";
  static constexpr const char* SFX_LEVEL = "SfxLevel";
  static constexpr const char* MUSIC_GROUP = "Music";
  static constexpr const char* SFX_GROUP = "Sfx";
  static constexpr const char* VOICE_GROUP = "Voice";

  // Adds the group "Voice", the two switches and the three levels to
  // `audioMixer` when it lacks them. `game` is read by the voice choice; both must outlive this.
  AudioManager(engine::AudioEngine& audioMixer, const GameState& game, AudioManagerConfig config);
  ~AudioManager() override;

  // --- mixer and sources -------------------------------------------------
  engine::AudioEngine& audioMixer;
  engine::AudioSourceTemplate moderationSourcePrefab;
  engine::AudioSource soundSource;
  engine::AudioSource breakSource;
  engine::AudioSource musicIntroSource;
  engine::AudioSource musicSource;

  // --- state ---------------------------------------------------------------
  engine::ClipReference preGameLoop, inGameLoop;  // the current choices
  engine::Tween musicTween;                        // the running music fade
  bool isFirstNegative2 = true;
  bool isFirstNegative1 = true;

  const GameState& Game() const { return game_; }

  // Loads the music and the sound effects; true when every clip loaded
  // (a clip that fails stays silent; the loader logs why).
  engine::Task<bool> LoadSounds();

  // --- music ---------------------------------------------------------------
  void Init();
  void PlayMainLoop();
  void PlayBreak();
  void PlayPreGameLoop();
  void PlayInGameLoop();
  void ContinueMainLoop();
  void StopMusic();
  void FadeOutMusic(float duration);
  void PickGameLoops();

  // --- switches --------------------------------------------------------------
  void SetMusicEnabled(bool on);
  void SetSfxEnabled(bool on);
  bool IsMusicEnabled() const;
  bool IsSfxEnabled() const;

  // --- sound effects -------------------------------------------------------
  void PlaySolutionSound(bool isCorrect);
  // Plays a loaded clip once on `soundSource` (nothing for an unloaded one).
  void PlaySound(const engine::ClipReference& clip);

  // --- voice choice ----------------------------------------------------------
  engine::ClipReference GetSolutionClip(bool isCorrect, bool isSubstituteAnswer) const;
  engine::ClipReference GetResultClip(int score, bool isSubstituteAnswer);
  engine::ClipReference GetSubstitutePlayerClip(const Player& substitutePlayer) const;
  engine::ClipReference GetActionEventClip();
  engine::ClipReference GetCardEventClip();
  engine::ClipReference GetMoveEventClip();
  engine::ClipReference GetJokerEventClip(int jokerId);
  ExtraQuestionModeration GetExtraQuestionModeration();
  void ShuffleRandomEventClips();

 private:
  // The scripted element n - 1 of a tutorial list (empty when absent).
  engine::ClipReference Scripted(const ClipList& list) const;
  void PlayNow(engine::AudioSource& source);
  void TraceMusic(const char* action, const engine::ClipReference& clip, nlohmann::json extra = nullptr);

  const GameState& game_;
  // The music and effects stay decoded for the run: they are played from
  // their references (engine::Assets::ReleaseUnusedClips spares held clips).
  std::vector<engine::ClipPtr> loadedSounds_;
  int preGameLoopIndex_ = -1;
  int inGameLoopIndex_ = -1;
};

}  // namespace spl
