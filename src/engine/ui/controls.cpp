#include "engine/ui/controls.h"

#include "engine/render/shapes.h"

namespace engine::controls {

Image& Background(Node& parent, const Theme& theme) {
  auto& bg = parent.Add<Image>("Background");
  bg.FillParent();
  bg.SetSprite(Shapes::VerticalGradient(theme.background, theme.backgroundBottom));
  bg.SetRaycastTarget(false);
  return bg;
}

Image& Panel(Node& parent, std::string name, const Theme& theme) {
  auto& p = parent.Add<Image>(std::move(name));
  p.SetSprite(Shapes::RoundedRect(theme.radius));
  p.SetType(ImageType::Sliced);
  p.SetColor(theme.panel);
  p.SetShadow({theme.shadow, {0, -14}, 30, theme.radius});
  p.SetSize({900, 600});
  return p;
}

Text& Label(Node& parent, std::string name, std::string text, float size, const Theme& theme) {
  auto& t = parent.Add<Text>(std::move(name));
  t.SetFont(theme.font);
  t.SetFontSize(size);
  t.SetColor(theme.text);
  t.SetText(std::move(text));
  t.SetRaycastTarget(false);
  t.SetSize({800, size * 1.4f});
  return t;
}

Button& TextButton(Node& parent, std::string name, std::string label, const Color& fill, const Theme& theme) {
  auto& b = parent.Add<Button>(std::move(name));
  b.SetSprite(Shapes::RoundedRect(theme.buttonRadius));
  b.SetType(ImageType::Sliced);
  b.SetColor(fill);
  b.SetShadow({theme.shadow, {0, -8}, 16, theme.buttonRadius});
  b.SetSize({600, theme.buttonHeight});
  auto& t = b.Add<Text>("Label");
  t.FillParent(24, 0, 24, 0);
  t.SetFont(theme.font);
  t.SetStyle(FontStyle::Bold);
  t.SetFontSize(theme.bodySize + 4);
  t.SetBestFit(theme.smallSize);
  t.SetAlignment(TextAlign::MiddleCenter);
  t.SetWrap(false);
  t.SetColor(theme.accentText);
  t.SetText(std::move(label));
  t.SetRaycastTarget(false);
  return b;
}

Button& TextButton(Node& parent, std::string name, std::string label, const Theme& theme) {
  return TextButton(parent, std::move(name), std::move(label), theme.accent, theme);
}

}  // namespace engine::controls
