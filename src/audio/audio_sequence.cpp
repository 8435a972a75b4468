/*
 * Builds a row of voice clips and plays them one after another on the audio clock. Each appended
 * clip gets a source at the same index, and Play and the fades work on those sources. The Adds
 * that load are coroutines and append only once their load is done, so they must be awaited one by
 * one to keep the order, and before Play, which schedules only what is there. The mini-game Adds
 * build their paths from the game state held by AudioManager.
 */
#include "audio/audio_sequence.h"

#include <algorithm>

#include "app/shared/audio_fades.h"
#include "audio/audio_manager.h"
#include "content/asset_bundle_manager.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "game/game_state.h"

namespace spl {
namespace {
// Ids start at 1, and each sequence takes a new one; Play passes it along with every source it
// schedules.
std::int64_t NextSequenceId() {
  static std::int64_t last = 0;
  return ++last;
}

engine::AudioSourceTemplate VoiceTemplate() {
  // Without a manager the voice group is named directly, so sources still carry the right group.
  if (const AudioManager* m = AudioManager::Instance()) return m->moderationSourcePrefab;
  return {.group = AudioManager::VOICE_GROUP};
}
}  // namespace

AudioSequence::AudioSequence() : id_(NextSequenceId()) {}

// Both lists grow together, even for a null clip, so index i means the same entry in each. The
// clip is copied into the template first and moved last; the other order would leave the source
// without it.
void AudioSequence::Add(engine::ClipPtr clip) {
  engine::AudioSourceTemplate from = VoiceTemplate();
  from.clip = clip;
  sources_.push_back(SceneAudioSource::Create(from));
  clips_.push_back(std::move(clip));
}

engine::Task<> AudioSequence::Add(engine::ClipReference assetReference) {
  if (!assetReference.RuntimeKeyIsValid()) co_return;
  // A reference that already has a handle is not loaded a second time; its asset is taken as it
  // stands. A failed load further down appends nothing.
  if (assetReference.OperationHandle().IsValid()) {
    Add(assetReference.Asset());
    co_return;
  }
  auto op = co_await assetReference.LoadAsync();
  if (op.Succeeded()) Add(op.Result());
}

engine::Task<> AudioSequence::Add(std::string assetBundleName, std::string path) {
  AssetBundleManager* registry = AssetBundleManager::Instance();
  // This copy of the shared pointer keeps the bundle alive while the coroutine is suspended, even
  // if the registry drops its own.
  std::shared_ptr<engine::Bundle> bundle;
  if (registry) {
    auto it = registry->AssetBundles().find(assetBundleName);
    if (it != registry->AssetBundles().end()) bundle = it->second;
  }
  if (!bundle) {
    // A caller asked for a bundle that start-up did not open: a fault of the
    // caller, reported and otherwise ignored.
    engine::Log::Error("AudioSequence: the content bundle \"" + assetBundleName + "\" is not loaded (for " + path + ")");
    co_return;
  }
  engine::ClipPtr clip;
  // Whether it is a sound shows when it decodes: the extra questions' clips
  // are stored without an extension.
  if (bundle->Contains(path)) {
    auto object = co_await bundle->LoadObjectAsync(path);
    if (object.Ok()) {
      const std::string& bytes = object.Value().bytes;
      engine::ClipLoad decoded = engine::Clip::FromMemory(
          {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, assetBundleName + ":" + path);
      if (decoded) clip = decoded.clip;
      else engine::Log::Warning("AudioSequence: " + decoded.error);
    } else {
      engine::Log::Warning("AudioSequence: " + object.Error());
    }
  }
  // This is also reached when the path is missing or does not decode. The null clip then takes a
  // slot that Play skips, so the indexes of later clips do not depend on the failure.
  Add(std::move(clip));
}

namespace {
// The current mini-game's kind and question, or an error logged for `what`.
bool CurrentMiniGame(const char* what, const MiniGameInfo** info, MiniGameContentPtr* content) {
  const AudioManager* audio = AudioManager::Instance();
  if (audio) {
    *info = audio->Game().CurrentMiniGameInfo();
    *content = audio->Game().CurrentMiniGameContent();
  }
  // `audio` is tested first because the two outputs are filled only when there is a manager.
  if (audio && *info && *content) return true;
  engine::Log::Error(std::string("AudioSequence: ") + what + " without a current mini-game");
  return false;
}
// "Assets/Data/Content/{0}{1}/<folder>/{2}.mp3" for the current mini-game.
std::string ContentClipPath(const MiniGameInfo& info, const MiniGameContent& content, const char* folder) {
  // CurrentMiniGame must have succeeded before this call, since the manager is dereferenced
  // unchecked. With name "Quiz", expansion "B", folder "Hints" and id 17, the path ends in
  // "QuizB/Hints/17.mp3".
  const std::string& expansion = AudioManager::Instance()->Game().SelectedExpansion.id;
  return "Assets/Data/Content/" + info.name + expansion + "/" + folder + "/" + std::to_string(content.id) + ".mp3";
}
}  // namespace

engine::Task<> AudioSequence::AddMiniGameCategory() {
  const MiniGameInfo* info = nullptr;
  MiniGameContentPtr content;
  if (!CurrentMiniGame("AddMiniGameCategory", &info, &content)) co_return;
  // The first Add is awaited before the second starts, which puts the category ahead of the hint.
  // `info` is a plain pointer used after that wait, so its object must outlive it.
  co_await Add(AssetBundleManager::CATEGORIES_ASSET_BUNDLE_NAME,
               "Assets/Data/Content/Categories/" + content->speaker + "/" + content->category + ".mp3");
  co_await Add(info->AssetBundleName, ContentClipPath(*info, *content, "Hints"));
}

engine::Task<> AudioSequence::AddMiniGameTask() {
  const MiniGameInfo* info = nullptr;
  MiniGameContentPtr content;
  if (!CurrentMiniGame("AddMiniGameTask", &info, &content)) co_return;
  co_await Add(info->AssetBundleName, ContentClipPath(*info, *content, "Tasks"));
}

void AudioSequence::Play(double delay) { Play(delay, 0, static_cast<int>(clips_.size())); }

// `endIndex` is exclusive, and both ends are clamped to the list. With a delay of 0.5 s and clips
// of 2 s and 3 s, the first starts at 0.5 s and the second at 2.5 s plus SPACING.
void AudioSequence::Play(double delay, int startIndex, int endIndex) {
  engine::AudioEngine* audio = engine::AudioEngine::Current();
  if (!audio) return;
  double t = audio->DspTime() + std::max(delay, 0.0);
  const int end = std::min(endIndex, static_cast<int>(clips_.size()));
  for (int i = std::max(startIndex, 0); i < end; ++i) {
    const engine::ClipPtr& clip = clips_[static_cast<std::size_t>(i)];
    engine::AudioSource* source = sources_[static_cast<std::size_t>(i)].Get();
    // A skipped entry adds no time, so the next clip moves up into its place.
    if (!clip || !source) continue;
    // A fade left over from earlier would go on changing the volume, and a finished fade-out would
    // leave it low; both are undone before the source is scheduled.
    engine::Tweens::KillProperty(source, AudioFades::VOLUME);
    source->SetVolume(1.0f);
    source->PlayScheduled(t, id_);
    t += clip->Length() + SPACING;
  }
}

double AudioSequence::Length() const {
  double length = 0;
  for (const engine::ClipPtr& clip : clips_)
    if (clip) length += clip->Length();
  // Gaps lie only between clips, so three clips have two. The check for an empty list matters
  // because size() is unsigned, and 0 - 1 would wrap to a huge number.
  if (!clips_.empty()) length += SPACING * static_cast<double>(clips_.size() - 1);
  return length;
}

engine::Sequence AudioSequence::FadeIn() {
  engine::Sequence all = engine::Tweens::NewSequence();
  // Join lets the fades run side by side; a source that no longer exists is left out.
  for (const SceneAudioSource& s : sources_)
    if (engine::AudioSource* source = s.Get()) all.Join(AudioFades::FadeIn(*source));
  return all;
}

engine::Sequence AudioSequence::FadeOut(bool destroyAudioSources) {
  engine::Sequence all = engine::Tweens::NewSequence();
  for (const SceneAudioSource& s : sources_) {
    engine::AudioSource* source = s.Get();
    if (!source) continue;
    engine::Tween fade = AudioFades::FadeOut(*source);
    // The lambda copies `s`, so the source can still be destroyed after this object is gone. The
    // entry stays in `sources_`, which is why the loops test Get() each time.
    if (destroyAudioSources) fade.OnComplete([s] { s.Destroy(); });
    all.Join(fade);
  }
  return all;
}

}  // namespace spl
