// click_sound_trigger.h — a click sound for any element that takes pointer
// clicks (a toggle, a marker, a card), not only buttons.
//
//   ClickSoundTrigger tap(card, tapClip);
//
// Each pointer click on the element (its `Events().click`, which the event
// system raises for a press and release on it without dragging away) calls
// `OnPointerClick`, which plays `audioClip` once on AudioManager's shared
// sound source. Listening makes the element take clicks. The trigger stops
// listening when it dies, and forgets an element that dies first.
#pragma once
#include "engine/assets/asset_reference.h"
#include "engine/core/signal.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer_event.h"

namespace spl {

class ClickSoundTrigger {
 public:
  engine::ClipReference audioClip;

  ClickSoundTrigger(engine::Node& element, engine::ClipReference clip);
  ~ClickSoundTrigger();
  ClickSoundTrigger(const ClickSoundTrigger&) = delete;
  ClickSoundTrigger& operator=(const ClickSoundTrigger&) = delete;

  void OnPointerClick(engine::PointerEvent& eventData);

 private:
  engine::Node* element_;
  engine::Signal<engine::PointerEvent&>::Id listener_ = 0;
  engine::Signal<const engine::Node*>::Id destroyed_ = 0;
};

}  // namespace spl
