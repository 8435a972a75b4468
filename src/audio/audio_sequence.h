// audio_sequence.h — voice clips played back to back on the audio clock.
//
// All spoken moderation is played as a sequence: an ordered list of entries,
// each with its own voice source (and a clip, or none), played one after the
// other with a pause of SPACING = 0.25 s after each clip. Start times are
// computed on the audio clock, so the pauses are exact to the sample
// whatever the frame rate.
//
//   AudioSequence intro;
//   co_await intro.Add(greeting);              // a clip reference
//   co_await intro.AddMiniGameCategory();      // category and hint clips
//   intro.Play(0.5);                           // starts in half a second
//   co_await WaitForSeconds(intro.Length());
//   co_await intro.FadeOut(false);
//
// Building. Run the Add routines one after the other, awaiting each, so that
// the entries stand in call order:
//   Add(clip)                    an entry for a loaded clip (null: no clip)
//   Add(reference)               loads the clip, then appends it; a reference
//                                loaded before appends at once, without a
//                                frame of waiting; a reference without an
//                                address adds nothing; a failed load adds
//                                nothing
//   Add(bundle, path)            the clip at `path` (the full path, or just
//                                the file name) of the open content bundle
//                                `bundle` (AssetBundleManager::AssetBundles);
//                                when the bundle has no such object, or it is
//                                not a sound, an entry without clip; a bundle
//                                that is not open is the caller's fault: an
//                                error in the log, and nothing is added
//   AddMiniGameCategory()        from the bundle "categories" the clip
//                                "Assets/Data/Content/Categories/<speaker>/
//                                <category>.mp3", then from the kind's bundle
//                                the hint "Assets/Data/Content/<kind><set>/
//                                Hints/<id>.mp3" of the current question
//   AddMiniGameTask()            its "Assets/Data/Content/<kind><set>/Tasks/
//                                <id>.mp3"
// (<kind> is the MiniGameInfo's name, <set> the selected expansion's id.)
// Without a current mini-game both log an error and add nothing. Clips from
// bundles are named "<bundle>:<path>" in traces. Loaded clips are
// not released by the sequence.
//
// Playing.
//   Play(delay)                  every entry
//   Play(delay, start, end)      entries start .. end - 1
// start at the audio clock's now + max(delay, 0): each entry with a clip
// gets volume 1 and is scheduled at t, then t advances by its length plus
// SPACING; entries without a clip are skipped and take no time. Every Play
// reschedules from the current clock. Each scheduled clip emits `audio.clip`
// with this sequence's id as `seq`.
//
// Length: the clip lengths of all entries with a clip plus SPACING for every
// entry after the first, with or without a clip. Empty: 0; one clip: its
// own length.
//
// Fading. FadeIn() / FadeOut(destroy) fade every source to volume 1 / 0 over
// 0.25 s, linearly, all together, and return the combined animation. With
// destroy, each source is destroyed when its fade ends (a sequence being
// replaced while the screen stays); without, the entries stay and a later
// Play sounds again at volume 1.
//
// Lifetime. The sources belong to the scene that is active when they are
// added and die with it (scene_audio_source.h); the sequence then stays
// valid and silent. A routine of the sequence must not outlive it (await it
// from the screen's own task).
//
// Sources are made from AudioManager::moderationSourcePrefab (group "Voice";
// without a manager, a voice template of the same kind).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/shared/scene_audio_source.h"
#include "engine/anim/tweens.h"
#include "engine/assets/asset_reference.h"
#include "engine/audio/clip.h"
#include "engine/core/task.h"

namespace spl {

class AudioSequence {
 public:
  static constexpr double SPACING = 0.25;

  AudioSequence();
  AudioSequence(const AudioSequence&) = delete;
  AudioSequence& operator=(const AudioSequence&) = delete;

  // One source per entry, in the order of the Add calls.
  const std::vector<SceneAudioSource>& AudioSources() const { return sources_; }
  // The clip of each entry (null: none), parallel to AudioSources.
  const std::vector<engine::ClipPtr>& Clips() const { return clips_; }
  std::size_t Count() const { return clips_.size(); }
  // The id this sequence's clips carry in the trace (`seq`).
  std::int64_t Id() const { return id_; }

  void Add(engine::ClipPtr clip);
  engine::Task<> Add(engine::ClipReference assetReference);
  engine::Task<> Add(std::string assetBundleName, std::string path);
  engine::Task<> AddMiniGameCategory();
  engine::Task<> AddMiniGameTask();

  void Play(double delay);
  void Play(double delay, int startIndex, int endIndex);

  engine::Sequence FadeIn();
  engine::Sequence FadeOut(bool destroyAudioSources);

  double Length() const;

 private:
  std::int64_t id_;
  std::vector<SceneAudioSource> sources_;
  std::vector<engine::ClipPtr> clips_;
};

}  // namespace spl
