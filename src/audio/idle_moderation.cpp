/*
 * Speaks one reminder from a cancellable routine; Play and FadeOut both stop the running routine
 * first, so two never compete for audioSequence.
 */
#include "audio/idle_moderation.h"

#include "app/shared/utility.h"
#include "app/shared/wait_for_seconds_idle.h"

namespace spl {

void IdleModeration::Play(double initialDelay) {
  tasks_.StopAll();
  routine_ = tasks_.Start(Remind(initialDelay));
}

engine::Task<> IdleModeration::Remind(double initialDelay) {
  co_await engine::WaitForSeconds(initialDelay);
  co_await WaitForSecondsIdle(delay);
  // Tested after both waits, so clips set in the meantime count.
  if (clips.empty()) co_return;
  if (audioSequence) audioSequence->FadeOut(true);
  audioSequence = std::make_unique<AudioSequence>();
  // Awaited so that the entry exists before Play schedules it; a failed load leaves nothing to
  // play.
  co_await audioSequence->Add(Utility::RandomElement(clips));
  audioSequence->Play(0);
}

std::optional<engine::Sequence> IdleModeration::FadeOut() {
  tasks_.StopAll();
  if (!audioSequence) return std::nullopt;
  return audioSequence->FadeOut(true);
}

}  // namespace spl
