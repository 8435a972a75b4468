/*
 * Schedules music on the mixer's audio clock, plays effects as one-shots and picks voice clips
 * from the configuration lists it inherits. The constructor prepares the mixer before it builds a
 * source, and LoadSounds has to finish before the Play methods can find decoded clips, because
 * they take Asset() from the references. PickGameLoops stores its choices in preGameLoop and
 * inGameLoop, where PlayPreGameLoop and PlayInGameLoop read them later. The voice getters consult
 * the game state and return references without loading or playing them; some also advance a pool
 * or clear a first-time flag, so a call is not free of effects.
 */
#include "audio/audio_manager.h"

#include "app/shared/utility.h"
#include "engine/audio/decibel.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/game_state.h"

namespace spl {
namespace {

// A uniformly random element; empty for an empty list (refused by the
// configuration check, so only a hand-made configuration gets here).
template <typename T>
T Pick(const std::vector<T>& list) {
  if (list.empty()) return T{};
  return Utility::RandomElement(list);
}

// A uniformly random index of `count` other than `current` (any index when
// `current` is none or the only one).
int OtherIndex(int count, int current) {
  if (count <= 0) return -1;
  // A count of 1 has to be handled here, since the draw below would have an empty range.
  if (current < 0 || current >= count || count == 1) return engine::Random::Range(0, count);
  // One value fewer is drawn, and results from `current` upwards move up by one, which keeps the
  // other indexes equally likely. With count 4 and current 1, the draws 0, 1, 2 become 0, 2, 3.
  int i = engine::Random::Range(0, count - 1);
  return i >= current ? i + 1 : i;
}

// An empty reference becomes JSON null, so the "stop" and "fadeout" trace lines still carry a clip
// field.
nlohmann::json ClipName(const engine::ClipReference& clip) {
  return clip.RuntimeKeyIsValid() ? nlohmann::json(clip.RuntimeKey()) : nlohmann::json(nullptr);
}

void EnsureGroup(engine::AudioEngine& mixer, const char* group) {
  if (mixer.GroupIndex(group) < 0) mixer.AddGroup(group);
}
// An existing parameter keeps its value; a new one starts at 0 dB, which leaves the group's
// loudness unchanged.
void EnsureParameter(engine::AudioEngine& mixer, const char* name, const char* group) {
  if (!mixer.GetFloat(name)) mixer.AddParameter(name, group, 0.0f);
}

// Makes sure the groups exist before the sources are created in them.
engine::AudioEngine& Prepared(engine::AudioEngine& mixer) {
  // Groups come before parameters because each parameter is attached to its group by name.
  EnsureGroup(mixer, AudioManager::MUSIC_GROUP);
  EnsureGroup(mixer, AudioManager::SFX_GROUP);
  EnsureGroup(mixer, AudioManager::VOICE_GROUP);
  EnsureParameter(mixer, AudioManager::MUSIC_VOLUME, AudioManager::MUSIC_GROUP);
  EnsureParameter(mixer, AudioManager::SFX_VOLUME, AudioManager::SFX_GROUP);
  EnsureParameter(mixer, AudioManager::MUSIC_ENABLED, AudioManager::MUSIC_GROUP);
  EnsureParameter(mixer, AudioManager::SFX_ENABLED, AudioManager::SFX_GROUP);
  EnsureParameter(mixer, AudioManager::MUSIC_LEVEL, AudioManager::MUSIC_GROUP);
  EnsureParameter(mixer, AudioManager::VOICE_LEVEL, AudioManager::VOICE_GROUP);
  EnsureParameter(mixer, AudioManager::SFX_LEVEL, AudioManager::SFX_GROUP);
  return mixer;
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// `audioMixer` must therefore stay declared ahead of the sources, so that Prepared has added their
// groups before they are constructed.
AudioManager::AudioManager(engine::AudioEngine& mixer, const GameState& game, AudioManagerConfig config)
    : AudioManagerConfig(std::move(config)),
      audioMixer(Prepared(mixer)),
      moderationSourcePrefab{.group = VOICE_GROUP},
      soundSource({.group = SFX_GROUP}, &mixer),
      breakSource({.group = MUSIC_GROUP}, &mixer),
      musicIntroSource({.group = MUSIC_GROUP}, &mixer),
      musicSource({.loop = true, .group = MUSIC_GROUP}, &mixer),
      game_(game) {}

AudioManager::~AudioManager() {
  // The fade's target is the manager itself, so killing the tweens of the four sources would not
  // reach it. Both kinds go while the members they refer to still exist.
  musicTween.Kill();
  for (engine::AudioSource* s : {&soundSource, &breakSource, &musicIntroSource, &musicSource})
    engine::Tweens::Kill(s);
}

engine::Task<bool> AudioManager::LoadSounds() {
  // These are pointers to the inherited references, so loading acts on the very objects the Play
  // methods read and not on copies. They are held across co_await, so the lists must not be
  // resized while this runs.
  std::vector<engine::ClipReference*> refs = {&mainIntro, &mainLoop, &breakClip};
  for (auto* list : {&preGameLoops, &inGameLoops, &correctSounds, &incorrectSounds})
    for (auto& r : *list) refs.push_back(&r);
  bool all = true;
  for (engine::ClipReference* r : refs) {
    auto op = co_await r->LoadAsync();
    // A failed clip only turns the result false; the remaining clips are still loaded.
    all = all && op.Succeeded();
    if (op.Succeeded()) loadedSounds_.push_back(op.Result());
  }
  // The sting is the same for the whole run, so it is set once. PlayBreak plays whatever clip the
  // source holds, and PlayPreGameLoop takes the sting's length from it.
  breakSource.SetClip(breakClip.Asset());
  co_return all;
}

// --- music -------------------------------------------------------------------

void AudioManager::TraceMusic(const char* action, const engine::ClipReference& clip, nlohmann::json extra) {
  nlohmann::json fields = {{"action", action}, {"clip", ClipName(clip)}};
  // The default for `extra` is JSON null, which update would reject with an exception. A key in
  // `extra` that repeats "action" or "clip" replaces that field.
  if (extra.is_object()) fields.update(extra);
  engine::Trace::Emit("music", std::move(fields));
}

void AudioManager::PlayNow(engine::AudioSource& source) { source.PlayScheduled(audioMixer.DspTime()); }

// Only the first-time flags are reset. The loop indexes stay, so PickGameLoops still avoids the
// loops of the game before.
void AudioManager::Init() {
  isFirstNegative2 = true;
  isFirstNegative1 = true;
}

void AudioManager::PlayMainLoop() {
  // The fade has to end before the volume is reset, or its next step would overwrite the 0 dB.
  musicTween.Kill();
  audioMixer.SetFloat(MUSIC_VOLUME, 0.0f);
  // The clock is read once so that intro and loop share one time base: at 10.0 s with an intro of
  // 12.5 s, the loop starts at 22.5 s. A missing intro counts as 0 s, and the loop starts at once.
  const double now = audioMixer.DspTime();
  const engine::ClipPtr intro = mainIntro.Asset();
  musicIntroSource.SetClip(intro);
  musicIntroSource.PlayScheduled(now);
  const double loopStart = now + (intro ? intro->Length() : 0.0);
  musicSource.SetClip(mainLoop.Asset());
  musicSource.PlayScheduled(loopStart);
  TraceMusic("main", mainIntro, {{"loop", ClipName(mainLoop)}, {"loopStart", loopStart}});
}

void AudioManager::PlayBreak() {
  musicSource.Stop();
  PlayNow(breakSource);
  TraceMusic("break", breakClip);
}

void AudioManager::PlayPreGameLoop() {
  // PlayBreak must come first, because it stops musicSource and would otherwise cancel the loop
  // scheduled below.
  PlayBreak();
  const engine::ClipPtr sting = breakSource.GetClip();
  const double loopStart = audioMixer.DspTime() + (sting ? sting->Length() : 0.0);
  musicSource.SetClip(preGameLoop.Asset());
  musicSource.PlayScheduled(loopStart);
  TraceMusic("pregame", preGameLoop, {{"loopStart", loopStart}});
}

void AudioManager::PlayInGameLoop() {
  musicSource.SetClip(inGameLoop.Asset());
  PlayNow(musicSource);
  TraceMusic("ingame", inGameLoop);
}

void AudioManager::ContinueMainLoop() {
  musicSource.SetClip(mainLoop.Asset());
  PlayNow(musicSource);
  TraceMusic("continue", mainLoop);
}

// A running fade and the "MusicVolume" value are left as they are; PlayMainLoop is the method that
// resets them.
void AudioManager::StopMusic() {
  breakSource.Stop();
  musicIntroSource.Stop();
  musicSource.Stop();
  TraceMusic("stop", {});
}

void AudioManager::FadeOutMusic(float duration) {
  // Two fades at once would both write the same parameter, so the older one is ended first.
  musicTween.Kill();
  // The lambdas capture the mixer pointer instead of `this`, so they depend only on the mixer's
  // lifetime.
  engine::AudioEngine* mixer = &audioMixer;
  musicTween = engine::Tweens::To([mixer] { return mixer->GetFloat(MUSIC_VOLUME).value_or(0.0f); },
                                  [mixer](float db) { mixer->SetFloat(MUSIC_VOLUME, db); }, engine::kSilenceDb,
                                  duration)
                   .SetEase(engine::Ease::Linear)
                   .SetTarget(this);
  TraceMusic("fadeout", {}, {{"duration", duration}});
}

// The stored index is both the result and the value to avoid next time; it starts at -1, so the
// first pick is free. An empty list gives -1 again, which becomes an empty reference. Music
// already playing is not touched.
void AudioManager::PickGameLoops() {
  preGameLoopIndex_ = OtherIndex(static_cast<int>(preGameLoops.size()), preGameLoopIndex_);
  inGameLoopIndex_ = OtherIndex(static_cast<int>(inGameLoops.size()), inGameLoopIndex_);
  preGameLoop = preGameLoopIndex_ >= 0 ? preGameLoops[static_cast<std::size_t>(preGameLoopIndex_)]
                                       : engine::ClipReference();
  inGameLoop = inGameLoopIndex_ >= 0 ? inGameLoops[static_cast<std::size_t>(inGameLoopIndex_)]
                                     : engine::ClipReference();
}

// --- switches ------------------------------------------------------------------

void AudioManager::SetMusicEnabled(bool on) { audioMixer.SetFloat(MUSIC_ENABLED, on ? 0.0f : engine::kSilenceDb); }
void AudioManager::SetSfxEnabled(bool on) { audioMixer.SetFloat(SFX_ENABLED, on ? 0.0f : engine::kSilenceDb); }
// A missing parameter reads as 0 dB and so counts as on.
bool AudioManager::IsMusicEnabled() const { return audioMixer.GetFloat(MUSIC_ENABLED).value_or(0.0f) > engine::kSilenceDb; }
bool AudioManager::IsSfxEnabled() const { return audioMixer.GetFloat(SFX_ENABLED).value_or(0.0f) > engine::kSilenceDb; }

// --- sound effects -------------------------------------------------------------

void AudioManager::PlaySound(const engine::ClipReference& clip) {
  if (engine::ClipPtr c = clip.Asset()) soundSource.PlayOneShot(c);
}

void AudioManager::PlaySolutionSound(bool isCorrect) { PlaySound(Pick(isCorrect ? correctSounds : incorrectSounds)); }

// --- voice choice --------------------------------------------------------------

engine::ClipReference AudioManager::Scripted(const ClipList& list) const {
  // Mini-game 3 reads index 2. A number of 0 gives -1, which the range check catches before the
  // cast to an unsigned index.
  const int i = game_.MiniGameNumber() - 1;
  if (i < 0 || i >= static_cast<int>(list.size())) {
    engine::Log::Error("AudioManager: no tutorial clip for mini-game " + std::to_string(i + 1));
    return {};
  }
  return list[static_cast<std::size_t>(i)];
}

engine::ClipReference AudioManager::GetSolutionClip(bool isCorrect, bool isSubstituteAnswer) const {
  if (game_.IsTutorialEnabled) {
    if (isCorrect) return Scripted(isSubstituteAnswer ? correctClipsTutorialSubstitute : correctClipsTutorial);
    return Scripted(isSubstituteAnswer ? incorrectClipsTutorialSubstitute : incorrectClipsTutorial);
  }
  return Pick(isCorrect ? correctClips : incorrectClips);
}

// The branches run from the most special case to the general one, and each returns, so later ones
// never see its scores. In mini-game 1, for example, a score of -2 returns an empty reference
// before the switch, and the first-time flag stays unspent for a later mini-game.
engine::ClipReference AudioManager::GetResultClip(int score, bool isSubstituteAnswer) {
  if (game_.IsTutorialEnabled) {
    if (isSubstituteAnswer) {
      if (score == 0) return Scripted(resultClipsSubstitute0Tutorial);
      if (score == 2) return Scripted(resultClipsSubstitute2Tutorial);
      return {};
    }
    if (score == 0) return Scripted(resultClips0Tutorial);
    if (score == 3) return Scripted(resultClips3Tutorial);
    return {};
  }
  if (isSubstituteAnswer) {
    if (score == 2) return Pick(resultClipsSubstitute2);
    if (score == 0) return Pick(resultClipsSubstitute0);
    return {};
  }
  if (game_.MiniGameNumber() == 1) {
    if (score == 3) {
      // Pick would hand back an empty collection here, and the player lookup would then log an
      // error.
      if (resultClips3First.empty()) return {};
      return Utility::RandomElement(resultClips3First).GetActivePlayerAssetReference(game_);
    }
    if (score == 0) return Pick(resultClips0First);
    return {};
  }
  switch (score) {
    case 0: return Pick(resultClips0);
    case 3: return Pick(resultClips3);
    case 4: return Pick(resultClips4);
    case 5: return Pick(resultClips5);
    case -2: {
      // The flag is copied before it is cleared, and it is spent by the call, not by playback.
      // Asking twice for the same result takes the second clip from the regular pool.
      const bool first = isFirstNegative2;
      isFirstNegative2 = false;
      return Pick(first ? resultClipsNegative2First : resultClipsNegative2);
    }
    case -1: {
      const bool first = isFirstNegative1;
      isFirstNegative1 = false;
      return Pick(first ? resultClipsNegative1First : resultClipsNegative1);
    }
    default: return {};
  }
}

engine::ClipReference AudioManager::GetSubstitutePlayerClip(const Player& substitutePlayer) const {
  if (game_.IsTutorialEnabled) return Scripted(substitutePlayerClipsTutorial);
  if (substitutePlayerClips.empty()) return {};
  return Utility::RandomElement(substitutePlayerClips).GetAssetReference(substitutePlayer);
}

// Only the chosen operand of the conditional is evaluated, so tutorial calls do not advance the
// pool. The getters for card, move and extra question work the same way.
engine::ClipReference AudioManager::GetActionEventClip() {
  return game_.IsTutorialEnabled ? actionEventClipTutorial : actionEventClips.Next();
}

engine::ClipReference AudioManager::GetCardEventClip() {
  return game_.IsTutorialEnabled ? cardEventClipTutorial : cardEventClips.Next();
}

engine::ClipReference AudioManager::GetMoveEventClip() {
  return game_.IsTutorialEnabled ? moveEventClipTutorial : moveEventClips.Next();
}

engine::ClipReference AudioManager::GetJokerEventClip(int jokerId) {
  if (game_.IsTutorialEnabled) {
    // An id outside the tutorial list gives an empty reference without a log entry, whereas At
    // below reports it.
    if (jokerId < 0 || jokerId >= static_cast<int>(jokerEventClipsTutorial.size())) return {};
    return jokerEventClipsTutorial[static_cast<std::size_t>(jokerId)];
  }
  // Next chooses a whole set and At the joker's clip within it, so the pool advances by one set
  // whatever the id.
  return jokerEventClips.Next().At(jokerId);
}

ExtraQuestionModeration AudioManager::GetExtraQuestionModeration() {
  return game_.IsTutorialEnabled ? extraQuestionModerationTutorial : extraQuestionModerations.Next();
}

void AudioManager::ShuffleRandomEventClips() {
  actionEventClips.Shuffle();
  cardEventClips.Shuffle();
  moveEventClips.Shuffle();
  jokerEventClips.Shuffle();
  extraQuestionModerations.Shuffle();
}

}  // namespace spl
