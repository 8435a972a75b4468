/*
 * Shows one of two stacked images depending on the node's turn about its vertical axis. An
 * activation watch runs the check on activation and subscribes it to the frame updates, then drops
 * the subscription on deactivation.
 */
#include "ui/widgets/double_sided_image.h"

#include <cmath>

#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

DoubleSidedImage& DoubleSidedImage::Add(Node& parent, std::string name, Sprite backSprite, Sprite frontSprite) {
  Node& node = ui::Group(parent, std::move(name));
  Image& back = ui::Picture(node, "Back", std::move(backSprite)).Fill();
  Image& front = ui::Picture(node, "Front", std::move(frontSprite)).Fill();
  // Seen from behind the node draws mirrored; the front is mirrored once
  // more so that it reads right.
  front.SetLocalScale({-1, 1});
  return node.AddComponent<DoubleSidedImage>(node, back, front);
}

DoubleSidedImage::DoubleSidedImage(Node& r, Image& b, Image& f) : rectTransform(r), back(b), front(f) {
  watch_.emplace(
      rectTransform,
      [this] {
        Update();
        update_ = FrameUpdates::Add(UpdatePhase::Update, [this] { Update(); });
      },
      [this] { update_.Reset(); });
  // Picks a side at construction too, so that front and back are not both left active.
  Update();
}

bool DoubleSidedImage::ShowsFront(float degrees) {
  float y = std::fmod(degrees, 360.0f);
  // fmod keeps the sign, so negative angles are moved up: -90 becomes 270 and shows the front.
  if (y < 0) y += 360;
  return y >= 90 && y <= 270;
}

void DoubleSidedImage::Update() {
  const bool showFront = ShowsFront(rectTransform.RotationY());
  front.SetActive(showFront);
  back.SetActive(!showFront);
}

}  // namespace spl
