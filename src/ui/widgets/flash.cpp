/*
 * Starts an endlessly looping alpha tween as soon as the component is constructed, so callers need
 * nothing beyond Add.
 */
#include "ui/widgets/flash.h"

#include "engine/anim/ease.h"
#include "engine/ui/node_tweens.h"

namespace spl {

using namespace engine;

Flash& Flash::Add(Graphic& element) { return element.AddComponent<Flash>(element); }

Flash::Flash(Graphic& e) : element(e) {
  tween = DoColorAlpha(element, MIN_ALPHA, DURATION).SetEase(Ease::Flash, FLASHES).SetLoops(-1);
}

}  // namespace spl
