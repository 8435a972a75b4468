// image.h — a picture: a sprite (or a plain colour without one) stretched
// over the node's rectangle, 9-sliced, or partly filled.
//
//   Simple   the sprite fills the rectangle (optionally keeping its aspect)
//   Sliced   corners keep their size, edges and centre stretch (panels, buttons)
//   Filled   only `FillAmount` (0..1) of the picture shows: from the left or
//            right (Horizontal), bottom or top (Vertical), or as a pie slice
//            starting at the bottom, right, top or left edge, clockwise or not
//            (Radial360: countdown rings)
#pragma once
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

// A soft shadow drawn under the image: a blurred rounded rectangle the size
// of the image, moved by `offset`. Under an opaque image only the shadow's
// rim is drawn (its middle would be covered anyway).
struct DropShadow {
  Color color{0, 0, 0, 0};  // alpha 0: no shadow
  Vec2 offset{0, -8};
  float blur = 18;
  float radius = 24;
};
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left, Right; Vertical: Bottom, Top; Radial360: Bottom, Right, Top, Left.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1, RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

class Image : public Graphic {
 public:
  explicit Image(std::string name = "Image") : Graphic(std::move(name)) {}

  const Sprite& GetSprite() const { return sprite_; }
  void SetSprite(Sprite sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    MarkDirty();
  }
  void ClearSprite() { SetSprite(Sprite{}); }
  ImageType Type() const { return type_; }
  void SetType(ImageType t) { Change(type_, t); }
  // Sliced: scales the corners (for example 0.5 for a sprite drawn at
  // double density).
  float BorderScale() const { return borderScale_; }
  void SetBorderScale(float s) { Change(borderScale_, s); }
  // Simple and Filled: fit the sprite's aspect inside the rectangle.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool p) { Change(preserveAspect_, p); }

  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { Change(fillMethod_, m); }
  FillOrigin GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin o) { Change(fillOrigin_, o); }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { Change(fillAmount_, Clamp01(f)); }
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool c) { Change(fillClockwise_, c); }

  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();

  const DropShadow& Shadow() const { return shadow_; }
  void SetShadow(const DropShadow& shadow) {
    shadow_ = shadow;
    MarkDirty();
  }

  void Draw(Painter& painter, const RenderState& state) override;

 protected:
  // Preferred size: the sprite's own size (Simple, Filled); 0 otherwise.
  LayoutSizes MeasureLayout(int axis) const override;

 private:
  Rect FittedRect(const Rect& r) const;
  void DrawFilled(Painter& painter, const Rect& r, const Color& c) const;

  Sprite sprite_;
  ImageType type_ = ImageType::Simple;
  float borderScale_ = 1;
  bool preserveAspect_ = false;
  FillMethod fillMethod_ = FillMethod::Radial360;
  FillOrigin fillOrigin_ = FillOrigin::RadialBottom;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  DropShadow shadow_;
};

}  // namespace engine
