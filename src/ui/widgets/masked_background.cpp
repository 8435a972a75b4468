/*
 * Keeps a picture inside one element lined up with a container elsewhere in the node tree. Add
 * builds the image and the component, whose activation watch then runs Align at once and again in
 * each late update until deactivation. Align works from the container's current world corners, so
 * no offset is carried from frame to frame.
 */
#include "ui/widgets/masked_background.h"

#include "app/global_ui.h"

namespace spl {

using namespace engine;

MaskedBackground& MaskedBackground::Add(Node& element, Sprite picture, const Node* container) {
  auto& image = element.Add<Image>("MaskedBackground");
  image.SetSprite(std::move(picture));
  image.SetRaycastTarget(false);
  return element.AddComponent<MaskedBackground>(element, image, container);
}

MaskedBackground::MaskedBackground(Node& e, Image& i, const Node* container)
    : element(e), image(i), container_(container) {
  watch_.emplace(
      element,
      [this] {
        Align();
        late_ = FrameUpdates::Add(UpdatePhase::Late, [this] { Align(); });
      },
      [this] { late_.Reset(); });
}

const Node* MaskedBackground::Container() const {
  if (container_) return container_;
  GlobalUi* ui = GlobalUi::Instance();
  return ui ? &ui->background : nullptr;
}

void MaskedBackground::Align() {
  const Node* container = Container();
  if (!container) return;
  // What moving the picture into the container, stretching it there and
  // moving it back would give, computed in the element's own space.
  Vec2 corners[4];
  container->GetWorldCorners(corners);
  Vec2 bottomLeft, topRight;
  if (!element.InverseTransformPoint(corners[0], &bottomLeft) || !element.InverseTransformPoint(corners[2], &topRight))
    return;
  if (image.Parent() != &element) image.SetParent(&element, false);
  image.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  image.SetPivot({0.5f, 0.5f});
  // The centred anchors measure from the middle of the element's rectangle, hence the subtraction.
  // Corners (-100, -50) and (300, 150) around a rectangle centred on (0, 0) give position (100,
  // 50) and size 400 x 200.
  image.SetAnchoredPosition((bottomLeft + topRight) * 0.5f - element.LocalRect().Center());
  image.SetSizeDelta(topRight - bottomLeft);
  image.SetAsFirstSibling();
}

}  // namespace spl
