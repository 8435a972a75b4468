/*
 * Ties a clip to a button through a listener that holds a shared state block instead of the
 * trigger, so a click that comes after the trigger's death finds `alive` false and returns.
 */
#include "audio/button_click_sound_trigger.h"

#include "audio/audio_manager.h"
#include "engine/ui/button.h"

namespace spl {

// What the listener needs; outlives the trigger while the button keeps the
// listener.
struct ButtonClickSoundTrigger::State {
  engine::ClipReference clip;
  bool alive = true;
};

ButtonClickSoundTrigger::ButtonClickSoundTrigger(engine::Node& element, engine::ClipReference clip)
    : audioClip(std::move(clip)), element_(&element), state_(std::make_shared<State>()) {
  destroyed_ = engine::Node::Destroyed().Connect([this](const engine::Node* n) {
    // Init casts element_, so the pointer must not survive its node.
    if (n == element_) element_ = nullptr;
  });
}

ButtonClickSoundTrigger::~ButtonClickSoundTrigger() {
  state_->alive = false;
  engine::Node::Destroyed().Disconnect(destroyed_);
}

void ButtonClickSoundTrigger::Init() {
  auto* button = dynamic_cast<engine::Button*>(element_);
  if (!button) return;
  if (listener_) button->onClick.Disconnect(listener_);
  audioClip.LoadAsync();
  // Clicks play this copy, so a clip assigned to audioClip later is heard only after another Init.
  state_->clip = audioClip;
  listener_ = button->onClick.Connect([state = state_] {
    if (!state->alive) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(state->clip);
  });
}

}  // namespace spl
