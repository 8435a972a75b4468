// placeholder.h — a stand-in picture that makes way for the real content:
// it appears, shakes harder and harder while it grows, and bursts.
//
//   auto& placeholder = Placeholder::Add(card, "Placeholder", questionMarkSprite);
//   co_await placeholder.Hide(1.5);   // then show the category
//
// Hide(d) lasts d seconds: the picture turns visible, fades in over the
// shorter of 0.25 s and d, grows from half to full size over d (both
// linear) and shakes its position in SHAKE_STEPS steps of d / 10, step i
// with strength 0.7 i; at the end it is hidden and the particle burst
// plays from its centre.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_burst.h"

namespace spl {

class Placeholder : public engine::NodeComponent {
 public:
  static constexpr int SHAKE_STEPS = 10;
  static constexpr float SHAKE_STRENGTH_STEP = 0.7f;
  static constexpr int SHAKE_VIBRATO = 20;
  static constexpr float SHAKE_RANDOMNESS = 90;
  static constexpr double MAX_FADE_DURATION = 0.25;

  // A node `name` filling `parent` with the picture (hidden, keeping its
  // aspect) and the burst above it.
  static Placeholder& Add(engine::Node& parent, std::string name, engine::Sprite sprite);

  Placeholder(engine::Node& node, engine::Image& image, engine::ParticleBurst& particleSystem);

  engine::Node& node;
  engine::Image& image;
  engine::ParticleBurst& particleSystem;

  engine::Sequence Hide(double duration);
};

}  // namespace spl
