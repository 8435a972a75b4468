// mask.h — clipping children to the shape of a picture (a round avatar, a
// card with rounded corners).
//
// For a plain rectangle use `Node::SetClipChildren(true)` instead: it costs
// nothing. A `Mask` draws its children into a layer and keeps each of their
// pixels as far as its own sprite is opaque there; with `ShowMaskGraphic` the
// mask's own picture is drawn too (under the children). Hit tests clip to the
// mask's rectangle.
#pragma once
#include "engine/ui/image.h"

namespace engine {

class Mask : public Image {
 public:
  explicit Mask(std::string name = "Mask") : Image(std::move(name)) { SetClipChildren(true); }

  bool ShowMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool show) { Change(showMaskGraphic_, show); }

  void Render(Painter& painter, const RenderState& state) override;

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace engine
