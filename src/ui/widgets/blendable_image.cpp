/*
 * Cross-fades between two stacked images: Blend moves the current picture to the temporary image
 * and fades the new one in on the main image. Show cancels any fade and sets the end state
 * directly, which Add uses for the first picture.
 */
#include "ui/widgets/blendable_image.h"

#include "engine/anim/ease.h"
#include "engine/anim/tweens.h"
#include "engine/ui/node_tweens.h"

namespace spl {

using namespace engine;

BlendableImage& BlendableImage::Add(Node& parent, std::string name, Sprite sprite, bool tempAbove) {
  Node& node = ui::Group(parent, std::move(name));
  auto make = [&node](const char* n) -> Image& {
    Image& i = ui::Picture(node, n, Sprite{}).Fill().NoHit();
    return i;
  };
  Image* temp = nullptr;
  Image* image = nullptr;
  // The image created later lies on top, so the order of creation carries out `tempAbove`.
  if (tempAbove) {
    image = &make("Image");
    temp = &make("TempImage");
  } else {
    temp = &make("TempImage");
    image = &make("Image");
  }
  auto& widget = node.AddComponent<BlendableImage>(node, *image, *temp);
  widget.Show(sprite);
  return widget;
}

BlendableImage::BlendableImage(Node& n, Image& i, Image& t) : node(n), image(i), tempImage(t) {}

Sequence BlendableImage::Blend(const Sprite& target) {
  Sequence s = ui::Sequence(node).SetTarget(this);
  s.InsertCallback(0, [this, target] {
    // The old sprite must be copied before `image` takes the target. The target is captured by
    // value because the callback can outlive the caller's reference.
    tempImage.SetActive(true);
    tempImage.SetSprite(image.GetSprite());
    tempImage.SetColorAlpha(1);
    image.SetSprite(target);
    image.SetColorAlpha(0);
  });
  s.Join(DoColorAlpha(tempImage, 0, BLEND_DURATION).SetEase(Ease::Linear));
  s.Join(DoColorAlpha(image, 1, BLEND_DURATION).SetEase(Ease::Linear));
  return s;
}

void BlendableImage::Show(const Sprite& sprite) {
  Tweens::Kill(this);
  KillTweens(image);
  KillTweens(tempImage);
  image.SetSprite(sprite);
  image.SetColorAlpha(1);
  tempImage.SetColorAlpha(0);
}

}  // namespace spl
