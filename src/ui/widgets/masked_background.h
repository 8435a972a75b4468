// masked_background.h — a window cut into a card that shows the app's
// full-screen background, exactly lined up with it.
//
//   auto& window = card.Add<engine::Mask>("Window");   // or any clipping node
//   MaskedBackground::Add(window, backgroundSprite);
//
// `image` (the rearmost child of the element) is stretched every frame,
// after the frame's updates, over the rectangle the background container
// covers on screen, so the element's mask cuts out the same part of the
// same picture that lies behind it — however the element moves.
// The container is the base scene's "Background" canvas (`GlobalUi::background`)
// unless another is given. While the element is inactive nothing runs.
#pragma once
#include <optional>

#include "engine/core/frame_updates.h"
#include "engine/render/sprite.h"
#include "engine/ui/activation_watch.h"
#include "engine/ui/image.h"

namespace spl {

class MaskedBackground : public engine::NodeComponent {
 public:
  // Adds `image` (named "MaskedBackground", no touches) as the first child
  // of `element`, showing `picture`.
  static MaskedBackground& Add(engine::Node& element, engine::Sprite picture,
                               const engine::Node* container = nullptr);

  MaskedBackground(engine::Node& element, engine::Image& image, const engine::Node* container);

  engine::Node& element;
  engine::Image& image;

  // Lines `image` up with the container now (the late update does it every frame).
  void Align();

 private:
  const engine::Node* Container() const;

  const engine::Node* container_;
  engine::UpdateSubscription late_;
  std::optional<engine::ActivationWatch> watch_;
};

}  // namespace spl
