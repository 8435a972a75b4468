/*
 * Builds a hidden picture with a particle burst and animates the change from one to the other. Add
 * creates the nodes and hands them to the component; Hide assembles one sequence and returns it
 * for the caller to await or extend. The shakes are appended and so follow one another, while the
 * fade and the growth are inserted at time 0 and run beside them.
 */
#include "ui/widgets/placeholder.h"

#include <algorithm>

#include "engine/anim/ease.h"
#include "engine/anim/tweens.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

Placeholder& Placeholder::Add(Node& parent, std::string name, Sprite sprite) {
  Node& node = ui::Group(parent, std::move(name));
  Image& image = ui::Picture(node, "Image", std::move(sprite)).Fill().Active(false);
  auto& burst = node.Add<ParticleBurst>("ParticleSystem");
  burst.FillParent();
  burst.SetRaycastTarget(false);
  return node.AddComponent<Placeholder>(node, image, burst);
}

Placeholder::Placeholder(Node& n, Image& i, ParticleBurst& p) : node(n), image(i), particleSystem(p) {}

Sequence Placeholder::Hide(double duration) {
  // A negative duration counts as zero, which keeps the step and fade lengths from going negative.
  duration = std::max(0.0, duration);
  Image* picture = &image;
  Sequence s = ui::Sequence(node);
  s.InsertCallback(0, [picture] { picture->SetActive(true); });
  // For a duration of 1.5 each shake lasts 0.15 s, with strengths rising from 0.7 to 7.
  const double step = duration / SHAKE_STEPS;
  for (int i = 1; i <= SHAKE_STEPS; ++i) {
    s.Append(Tweens::Shake([picture] { return picture->AnchoredPosition(); },
                           [picture](Vec2 p) { picture->SetAnchoredPosition(p); }, SHAKE_STRENGTH_STEP * i, step,
                           SHAKE_VIBRATO, SHAKE_RANDOMNESS, false)
                 .SetTarget(picture, TWEEN_ANCHORED_POSITION));
  }
  s.Insert(0, Tweens::FromTo([picture] { return picture->Alpha(); }, [picture](float a) { picture->SetAlpha(a); },
                             0.0f, 1.0f, std::min(MAX_FADE_DURATION, duration))
                  .SetEase(Ease::Linear)
                  .SetTarget(picture, TWEEN_ALPHA));
  s.Insert(0, Tweens::FromTo([picture] { return picture->LocalScale(); },
                             [picture](Vec2 v) { picture->SetLocalScale(v); }, Vec2{0.5f, 0.5f}, Vec2{1, 1}, duration)
                  .SetEase(Ease::Linear)
                  .SetTarget(picture, TWEEN_SCALE));
  ParticleBurst* burst = &particleSystem;
  // A callback at the end, not OnComplete: that stays free for the caller.
  s.InsertCallback(duration, [picture, burst] {
    picture->SetActive(false);
    burst->Play();
  });
  return s;
}

}  // namespace spl
