// double_sided_image.h — a card with a back and a front: which side shows
// follows how far the card is turned about its vertical axis.
//
//   auto& card = DoubleSidedImage::Add(row, "Card", backSprite, frontSprite);
//   DoRotateY(card.rectTransform, 180, 0.6);   // turns it face up
//
// The back shows at angles below 90 and above 270 degrees, the front from
// 90 to 270 (the angle taken modulo 360). The front is drawn mirrored back,
// so its picture reads the right way round when the card lies face up.
// The side is chosen every frame while the card is active (one comparison
// of its angle); inactive, nothing runs.
#pragma once
#include <optional>
#include <string>

#include "engine/core/frame_updates.h"
#include "engine/render/sprite.h"
#include "engine/ui/activation_watch.h"
#include "engine/ui/image.h"

namespace spl {

class DoubleSidedImage : public engine::NodeComponent {
 public:
  static DoubleSidedImage& Add(engine::Node& parent, std::string name, engine::Sprite back, engine::Sprite front);

  DoubleSidedImage(engine::Node& rectTransform, engine::Image& back, engine::Image& front);

  engine::Node& rectTransform;
  engine::Image& back;
  engine::Image& front;

  // Whether the front shows at `degrees` about the vertical axis.
  static bool ShowsFront(float degrees);
  // Shows the side of the current angle.
  void Update();

 private:
  engine::UpdateSubscription update_;
  std::optional<engine::ActivationWatch> watch_;
};

}  // namespace spl
