// blendable_image.h — a picture that cross-fades to a new one.
//
//   auto& slide = BlendableImage::Add(card, "Slide").Size(600, 400);
//   slide.Blend(nextSprite);      // 0.5 s, linear
//
// Two images fill the widget's node: `image` shows the picture, `tempImage`
// carries the old one while it fades out. Whether the old picture lies over
// or under the new one is the scene's choice (`tempAbove`).
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/ui.h"

namespace spl {

class BlendableImage : public engine::NodeComponent {
 public:
  static constexpr double BLEND_DURATION = 0.5;

  // A node `name` (place and size it through the returned Ref's node) as
  // the last child of `parent`, holding both images, each keeping the
  // sprite's aspect; `image` shows `sprite`.
  static BlendableImage& Add(engine::Node& parent, std::string name, engine::Sprite sprite = {},
                             bool tempAbove = true);

  BlendableImage(engine::Node& node, engine::Image& image, engine::Image& tempImage);

  engine::Node& node;
  engine::Image& image;
  engine::Image& tempImage;

  // At once: `tempImage` takes the current picture at full alpha and
  // `image` the target at alpha 0; then the first fades out while the
  // second fades in. Returns the sequence (a new blend replaces it).
  engine::Sequence Blend(const engine::Sprite& target);
  // Shows `sprite` at once, without a blend.
  void Show(const engine::Sprite& sprite);

  engine::ui::Ref<engine::Node> Ref() { return node; }
};

}  // namespace spl
