/*
 * Prepares tutorial pages and builds their show and hide animations; Init has to finish before
 * Show, which takes the voice source that Init stored.
 */
#include "app/tutorial_step.h"

#include "app/shared/audio_fades.h"
#include "app/shared/ui_fades.h"
#include "audio/voice_source.h"
#include "engine/ui/ui.h"

namespace spl {

engine::Task<> TutorialStep::Init() { co_await engine::NextFrame(); }

DefaultTutorialStep::DefaultTutorialStep(engine::Scene& scene, engine::Node& group, engine::ClipReference voice)
    : canvasGroup(group), scene_(scene), voice_(std::move(voice)) {}

engine::Task<> DefaultTutorialStep::Init() {
  audioSource = co_await LoadVoiceSource(voice_, scene_);
  co_await engine::NextFrame();
}

engine::Sequence DefaultTutorialStep::Show(bool) {
  // The callback gets its own copy of the handle, since it fires after this call has returned.
  SceneAudioSource voice = audioSource;
  engine::Sequence s = engine::ui::Sequence(canvasGroup);
  s.Insert(SHOW_DELAY, Fades::Show(canvasGroup));
  s.InsertCallback(SHOW_DELAY, [voice] {
    if (voice) AudioFades::Restart(*voice.Get());
  });
  return s;
}

engine::Sequence DefaultTutorialStep::Hide(bool) {
  engine::Sequence s = engine::ui::Sequence(canvasGroup);
  s.Insert(0, Fades::Hide(canvasGroup));
  // Without a loaded clip the sequence holds the panel's fade alone.
  if (audioSource) s.Insert(0, AudioFades::FadeOut(*audioSource.Get()));
  return s;
}

}  // namespace spl
