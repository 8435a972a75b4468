/*
 * Binds a sound to an element's clicks for the trigger's lifetime: the constructor starts the load
 * and connects, and each click plays through the audio manager if there is one.
 */
#include "audio/click_sound_trigger.h"

#include "audio/audio_manager.h"

namespace spl {

ClickSoundTrigger::ClickSoundTrigger(engine::Node& element, engine::ClipReference clip)
    : audioClip(std::move(clip)), element_(&element) {
  audioClip.LoadAsync();
  listener_ = element.Events().click.Connect([this](engine::PointerEvent& e) { OnPointerClick(e); });
  destroyed_ = engine::Node::Destroyed().Connect([this](const engine::Node* n) {
    if (n == element_) element_ = nullptr;
  });
}

ClickSoundTrigger::~ClickSoundTrigger() {
  // The listener captures `this`, so it must be disconnected before the trigger goes, unless the
  // element died first and element_ is null.
  if (element_) element_->Events().click.Disconnect(listener_);
  engine::Node::Destroyed().Disconnect(destroyed_);
}

void ClickSoundTrigger::OnPointerClick(engine::PointerEvent&) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(audioClip);
}

}  // namespace spl
