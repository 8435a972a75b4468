/*
 * Builds the linear alpha tweens that show and hide panels and graphics, keeping an element active
 * for the whole time it is fading, and sets either end state directly.
 */
#include "app/shared/ui_fades.h"

#include "engine/anim/ease.h"
#include "engine/ui/node_tweens.h"

namespace spl::Fades {

using engine::Ease;

engine::Tween Show(engine::Node& panel) {
  // The callback holds the panel by reference, so the panel must outlive the tween.
  return engine::DoFade(panel, 1, DURATION).SetEase(Ease::Linear).OnStart([&panel] {
    panel.SetActive(true);
    panel.SetInteractable(true);
  });
}

engine::Tween Hide(engine::Node& panel) {
  panel.SetInteractable(false);
  return engine::DoFade(panel, 0, DURATION).SetEase(Ease::Linear).OnComplete([&panel] { panel.SetActive(false); });
}

engine::Tween ShowGraphic(engine::Graphic& graphic) {
  return engine::DoColorAlpha(graphic, 1, DURATION).SetEase(Ease::Linear).OnStart([&graphic] {
    graphic.SetActive(true);
  });
}

engine::Tween HideGraphic(engine::Graphic& graphic) {
  return engine::DoColorAlpha(graphic, 0, DURATION).SetEase(Ease::Linear).OnComplete([&graphic] {
    graphic.SetActive(false);
  });
}

void Init(engine::Node& panel, bool isShown) {
  // A fade still running would go on changing the alpha set below.
  engine::KillTweens(panel);
  panel.SetActive(isShown);
  panel.SetInteractable(isShown);
  panel.SetAlpha(isShown ? 1 : 0);
}

void InitGraphic(engine::Graphic& graphic, bool isShown) {
  engine::KillTweens(graphic);
  graphic.SetActive(isShown);
  graphic.SetColorAlpha(isShown ? 1 : 0);
}

}  // namespace spl::Fades
