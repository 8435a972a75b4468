// graphic.h — the base of everything that draws a picture (images, texts):
// a colour, and a raycast target by default.
//
// Two colours multiply: `Color` is the graphic's own (what fades and tints
// animate), `StateTint` is set by the widget that owns the graphic (a pressed
// or disabled button), so the two never overwrite each other.
#pragma once
#include "engine/ui/node.h"

namespace engine {

class Graphic : public Node {
 public:
  explicit Graphic(std::string name) : Node(std::move(name)) { raycastTarget_ = true; }

  Color GetColor() const { return color_; }
  void SetColor(const Color& c) { Change(color_, c); }
  // Replaces only the alpha of the colour.
  void SetColorAlpha(float a) { Change(color_.a, Clamp01(a)); }
  Color StateTint() const { return stateTint_; }
  void SetStateTint(const Color& c) { Change(stateTint_, c); }

  // The colour to draw with: own colour x state tint x panel alpha.
  Color DrawColor(const RenderState& s) const {
    Color c = color_ * stateTint_;
    c.a *= s.alpha;
    return c;
  }

 private:
  Color color_{1, 1, 1, 1};
  Color stateTint_{1, 1, 1, 1};
};

}  // namespace engine
