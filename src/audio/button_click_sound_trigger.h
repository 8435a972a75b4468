// button_click_sound_trigger.h — gives a button its click sound.
//
//   ButtonClickSoundTrigger click(backButton, clickClip);
//   click.Init();                        // when the screen starts
//   ...
//   backButton.onClick.DisconnectAll();  // GlobalUi.RemoveNavigationListeners
//   click.Init();                        // the sound is back, once
//
// `Init()` adds a click listener to the element, if it is a button, that
// plays `audioClip` once on AudioManager's shared sound source; an element
// that is not a button gets nothing. Calling Init again replaces the
// listener this trigger added before (if it is still there), so a button
// clicks exactly once per tap however often Init runs. The clip is loaded
// by Init (an unloaded clip plays nothing).
//
// The trigger and its button may die in either order: a trigger whose
// button is gone does nothing, and a button that outlives its trigger stays
// silent.
#pragma once
#include <memory>

#include "engine/assets/asset_reference.h"
#include "engine/core/signal.h"
#include "engine/ui/node.h"

namespace spl {

class ButtonClickSoundTrigger {
 public:
  engine::ClipReference audioClip;  // the click sound

  ButtonClickSoundTrigger(engine::Node& element, engine::ClipReference clip);
  ~ButtonClickSoundTrigger();
  ButtonClickSoundTrigger(const ButtonClickSoundTrigger&) = delete;
  ButtonClickSoundTrigger& operator=(const ButtonClickSoundTrigger&) = delete;

  void Init();

 private:
  struct State;
  engine::Node* element_;
  std::shared_ptr<State> state_;
  engine::Signal<>::Id listener_ = 0;
  engine::Signal<const engine::Node*>::Id destroyed_ = 0;
};

}  // namespace spl
