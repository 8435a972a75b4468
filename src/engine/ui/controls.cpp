/*
 * Builds ready-styled controls under a given parent and returns a reference to the new node, which
 * callers may go on adjusting. Each builder adds the control, takes its look from the theme and,
 * for composite controls, adds child nodes and hands the working parts to the control through its
 * setters. Images and labels inside a control turn raycasting off, so a pointer hit falls through
 * to the control around them. Nothing here follows later changes to the theme.
 */
#include "engine/ui/controls.h"

#include "engine/render/shapes.h"
#include "engine/ui/mask.h"

namespace engine::controls {

Image& Background(Node& parent, const Theme& theme) {
  auto& bg = parent.Add<Image>("Background");
  bg.FillParent();
  bg.SetSprite(Shapes::VerticalGradient(theme.background, theme.backgroundBottom));
  // The backdrop fills its parent, so as a raycast target it would catch every tap that the nodes
  // above it miss.
  bg.SetRaycastTarget(false);
  return bg;
}

Image& Panel(Node& parent, std::string name, const Theme& theme) {
  auto& p = parent.Add<Image>(std::move(name));
  // The sprite is made from the radius alone; Sliced fits it to whatever size the panel is given
  // later.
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
  // The height leaves room for one line: a font size of 40 gives 56 units. Callers that let the
  // text wrap need to set a larger size.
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
  // With wrapping off, a long label has to shrink to fit, and smallSize bounds how far.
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

Toggle& Checkbox(Node& parent, std::string name, std::string label, const Theme& theme) {
  auto& t = parent.Add<Toggle>(std::move(name));
  t.SetColor({1, 1, 1, 0});  // the whole row takes the tap
  t.SetSize({700, 110});
  auto& box = t.Add<Image>("Box");
  // Anchor and pivot both sit at the middle of the left edge, so the box stays flush left and
  // vertically centred at any row size.
  box.Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {84, 84});
  box.SetSprite(Shapes::RoundedRect(20));
  box.SetType(ImageType::Sliced);
  box.SetColor(theme.field);
  box.SetShadow({theme.shadow.WithAlpha(theme.shadow.a * 0.6f), {0, -4}, 8, 20});
  box.SetRaycastTarget(false);
  auto& border = box.Add<Image>("Border");
  border.FillParent();
  border.SetSprite(Shapes::RoundedOutline(20, 4));
  border.SetType(ImageType::Sliced);
  border.SetColor(theme.fieldBorder);
  border.SetRaycastTarget(false);
  auto& mark = box.Add<Image>("Checkmark");
  // Inset by 10 on each side, the mark measures 64 x 64 inside the 84-unit box and leaves the
  // border visible.
  mark.FillParent(10, 10, 10, 10);
  mark.SetSprite(Shapes::RoundedRect(12));
  mark.SetType(ImageType::Sliced);
  mark.SetColor(theme.positive);
  mark.SetRaycastTarget(false);
  // As a child of the mark, the tick appears and disappears together with it.
  auto& tick = mark.Add<Text>("Tick");
  tick.FillParent();
  tick.SetFont(Font::Lato());
  tick.SetStyle(FontStyle::Bold);
  tick.SetFontSize(48);
  tick.SetColor(theme.accentText);
  tick.SetAlignment(TextAlign::MiddleCenter);
  tick.SetText("\u2713");
  tick.SetRaycastTarget(false);
  t.SetCheckmark(&mark);
  // The row itself is fully transparent, so state colours can only show on the box.
  t.SetTargetGraphic(&box);
  auto& l = Label(t, "Label", std::move(label), theme.bodySize, theme);
  // 112 is the 84-unit box plus a gap of 28.
  l.FillParent(112, 0, 0, 0);
  l.SetAlignment(TextAlign::MiddleLeft);
  l.SetWrap(false);
  return t;
}

Toggle& Switch(Node& parent, std::string name, const Theme& theme) {
  auto& t = parent.Add<Toggle>(std::move(name));
  t.SetSize({170, 96});
  t.SetSprite(Shapes::RoundedRect(48));
  t.SetType(ImageType::Sliced);
  t.SetColor(theme.track);
  auto& knob = t.Add<Image>("Knob");
  // The knob's centre lies 48 from the left end, half the track's height of 96. At 76 wide it
  // spans 10 to 86, leaving a margin of 10.
  knob.Place({0, 0.5f}, {0.5f, 0.5f}, {48, 0}, {76, 76});
  knob.SetSprite(Shapes::Disc(76));
  knob.SetType(ImageType::Sliced);
  knob.SetColor(theme.field);
  knob.SetShadow({theme.shadow, {0, -4}, 8, 38});
  knob.SetRaycastTarget(false);
  // The knob and the track colour follow the state.
  const Color on = theme.positive, off = theme.track;
  // The nodes are captured by reference, so the knob must stay in place for as long as the switch
  // can raise its signal. The colours are copies and do not depend on the theme's lifetime.
  auto apply = [&t, &knob, on, off](bool isOn) {
    // Switching on mirrors the knob to the right end: on a 170-unit track its centre is at 122 and
    // it spans 84 to 160. Because the anchor moves too, this holds at other widths.
    knob.SetAnchors({isOn ? 1.0f : 0.0f, 0.5f}, {isOn ? 1.0f : 0.0f, 0.5f});
    knob.SetAnchoredPosition({isOn ? -48.0f : 48.0f, 0});
    t.SetColor(isOn ? on : off);
  };
  t.onValueChanged.Connect(apply);
  // Connecting reacts only to later changes, so the off look is applied once by hand.
  apply(false);
  return t;
}

Slider& HorizontalSlider(Node& parent, std::string name, const Theme& theme) {
  auto& s = parent.Add<Slider>(std::move(name));
  s.SetColor({1, 1, 1, 0});
  s.SetSize({700, 90});
  auto& track = s.Add<Image>("Track");
  track.SetAnchors({0, 0.5f}, {1, 0.5f});
  // The width follows the slider minus 60: 640 units at the default 700. The corner radius of 13
  // is half the height of 26, which gives round ends.
  track.SetSizeDelta({-60, 26});
  track.SetSprite(Shapes::RoundedRect(13));
  track.SetType(ImageType::Sliced);
  track.SetColor(theme.track);
  track.SetRaycastTarget(false);
  auto& fill = track.Add<Image>("Fill");
  fill.FillParent();
  fill.SetSprite(Shapes::RoundedRect(13));
  fill.SetType(ImageType::Sliced);
  fill.SetColor(theme.secondary);
  fill.SetRaycastTarget(false);
  // Fill and handle are children of the track, so their anchors are measured along it and not
  // along the wider slider.
  auto& handle = track.Add<Image>("Handle");
  handle.Place({0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {72, 72});
  handle.SetSprite(Shapes::Disc(72));
  handle.SetType(ImageType::Sliced);
  handle.SetColor(theme.field);
  handle.SetShadow({theme.shadow, {0, -4}, 10, 36});
  handle.SetRaycastTarget(false);
  auto& dot = handle.Add<Image>("Dot");
  dot.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {28, 28});
  dot.SetSprite(Shapes::Disc(28));
  dot.SetType(ImageType::Sliced);
  dot.SetColor(theme.secondary);
  dot.SetRaycastTarget(false);
  s.SetFillRect(&fill);
  s.SetHandleRect(&handle);
  s.SetTargetGraphic(&handle);
  return s;
}

InputField& TextField(Node& parent, std::string name, std::string placeholder, const Theme& theme) {
  auto& f = parent.Add<InputField>(std::move(name));
  f.SetSize({800, 130});
  f.SetSprite(Shapes::RoundedRect(28));
  f.SetType(ImageType::Sliced);
  f.SetColor(theme.field);
  f.colors.pressed = {0.96f, 0.96f, 0.96f, 1};
  auto& border = f.Add<Image>("Border");
  border.FillParent();
  border.SetSprite(Shapes::RoundedOutline(28, 4));
  border.SetType(ImageType::Sliced);
  border.SetColor(theme.fieldBorder);
  border.SetRaycastTarget(false);
  auto& area = f.Add<Node>("TextArea");
  area.FillParent(36, 8, 36, 8);
  // Text longer than the inner area is cut off at its edge. At the default size that area is 728 x
  // 114: 800 less 2 x 36, and 130 less 2 x 8.
  area.SetClipChildren(true);
  auto& ph = Label(area, "Placeholder", std::move(placeholder), theme.bodySize, theme);
  ph.FillParent();
  ph.SetAlignment(TextAlign::MiddleLeft);
  ph.SetWrap(false);
  ph.SetColor(theme.mutedText.WithAlpha(0.8f));
  // Shares the placeholder's rectangle, size and left alignment, so typed text begins where the
  // placeholder did.
  auto& text = Label(area, "Text", "", theme.bodySize, theme);
  text.FillParent();
  text.SetAlignment(TextAlign::MiddleLeft);
  auto& caret = area.Add<Image>("Caret");
  caret.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {5, theme.bodySize});
  caret.SetColor(theme.accent);
  caret.SetRaycastTarget(false);
  // Starts inactive, so a new field shows no caret until it is activated.
  caret.SetActive(false);
  f.SetTextComponent(&text);
  f.SetPlaceholder(&ph);
  f.SetCaret(&caret);
  return f;
}

ScrollView& VerticalList(Node& parent, std::string name, const Theme& theme) {
  auto& sv = parent.Add<ScrollView>(std::move(name));
  sv.SetSize({800, 700});
  sv.SetSprite(Shapes::RoundedRect(theme.radius));
  sv.SetType(ImageType::Sliced);
  sv.SetColor(theme.track.WithAlpha(0.55f));
  sv.horizontal = false;
  // The viewport clips the items to the list's rounded shape.
  auto& viewport = sv.Add<Mask>("Viewport");
  viewport.FillParent(8, 8, 8, 8);
  // The radius shrinks by the same 8 as the inset, keeping the inner corners parallel to the outer
  // ones: 40 outside gives 32 inside. The theme's radius should therefore be larger than 8.
  viewport.SetSprite(Shapes::RoundedRect(theme.radius - 8));
  viewport.SetType(ImageType::Sliced);
  // The shape only clips; the list's own translucent colour stays visible behind the items.
  viewport.SetShowMaskGraphic(false);
  viewport.SetRaycastTarget(false);
  auto& content = viewport.Add<VerticalLayoutGroup>("Content");
  // Stretched across the viewport and pinned to its top edge, with the pivot there as well, so
  // added rows extend the content downwards and the first row keeps its place.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 0});
  content.padding = {12, 12, 12, 12};
  content.spacing = 14;
  // Rows take the full width inside the padding: 800 less 2 x 8 less 2 x 12 makes 760 at the
  // default size.
  content.childControlWidth = true;
  content.childForceExpandWidth = true;
  content.fitHeight = true;
  sv.SetViewport(&viewport);
  sv.SetContent(&content);
  return sv;
}

}  // namespace engine::controls
