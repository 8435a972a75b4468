/*
 * Builds UI nodes under a given parent and gives them their theme look, size and text. Each public
 * builder creates its node, either directly with Add or through the controls functions, sets its
 * defaults and returns it as a Ref. The chained setters of Ref come back here to PlaceAt,
 * SetPreferredWidth, SetPreferredHeight, SetGrow, ApplyTextStyle and MakeRounded. Sizing depends
 * on the parent at the moment of the call: a layout group reads hints, while other parents leave
 * the node's own rectangle to be set. Keyed texts go through Bind and the one KeyBinder shared by
 * the whole program.
 */
#include "engine/ui/ui.h"

#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event.h"

namespace engine::ui {
namespace {

// The single shared binder, empty until SetKeyBinder fills it. As a function-local static it is
// constructed on first use, so it can be installed during static initialisation too.
KeyBinder& Binder() {
  static KeyBinder binder;
  return binder;
}

// Anchor / pivot point of each fixed preset.
Vec2 PresetPoint(Anchor a) {
  switch (a) {
    case Anchor::TopLeft: return {0, 1};
    case Anchor::Top: return {0.5f, 1};
    case Anchor::TopRight: return {1, 1};
    case Anchor::Left: return {0, 0.5f};
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Right: return {1, 0.5f};
    case Anchor::BottomLeft: return {0, 0};
    case Anchor::Bottom: return {0.5f, 0};
    case Anchor::BottomRight: return {1, 0};
    case Anchor::TopStretch: return {0.5f, 1};
    case Anchor::MiddleStretch: return {0.5f, 0.5f};
    case Anchor::BottomStretch: return {0.5f, 0};
    case Anchor::Stretch: return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enum; it is treated as Center.
  return {0.5f, 0.5f};
}

Color FillOf(ButtonKind kind, const Theme& theme) {
  switch (kind) {
    case ButtonKind::Primary: return theme.accent;
    case ButtonKind::Secondary: return theme.secondary;
    case ButtonKind::Quiet: return theme.panel;
  }
  return theme.accent;
}

// Settings common to Column and Row. The fit flag is left to them, because the axis it applies to
// differs.
void PrepareLayout(LayoutGroup& g, const Spacing& s) {
  g.FillParent();
  // An explicit `pad` replaces the uniform padding entirely; the two are not added.
  g.padding = s.pad ? *s.pad : engine::Padding{s.padding, s.padding, s.padding, s.padding};
  g.spacing = s.spacing;
  g.childAlignment = s.align;
  g.childControlWidth = true;
  g.childControlHeight = true;
}

}  // namespace

// ---------------------------------------------------------------- placing

void PlaceAt(Node& n, Anchor anchor, Vec2 offset) {
  const Vec2 p = PresetPoint(anchor);
  // Read before the anchors change, because the cases below hand it back as the size delta and so
  // keep the node's size.
  const Vec2 size = n.Size();
  switch (anchor) {
    case Anchor::TopStretch:
    case Anchor::MiddleStretch:
    case Anchor::BottomStretch:
      // The x anchors span the parent, so a width delta of 0 means exactly the parent's width;
      // only the old height survives. A 300 x 80 node placed at TopStretch becomes parent-wide and
      // 80 high.
      n.SetAnchors({0, p.y}, {1, p.y});
      n.SetPivot(p);
      n.SetSizeDelta({0, size.y});
      break;
    case Anchor::Stretch:
      n.SetAnchors({0, 0}, {1, 1});
      n.SetPivot(p);
      n.SetSizeDelta({0, 0});
      break;
    default:
      // With both anchors on one point the size delta is the size itself, so the node keeps its
      // measurements.
      n.SetAnchors(p, p);
      n.SetPivot(p);
      n.SetSizeDelta(size);
      break;
  }
  n.SetAnchoredPosition(offset);
}

namespace {
// Inside a layout group the group sizes its children: a size is then only
// what the child asks for. Elsewhere it is the size, and a node stretched
// along that axis stops stretching (its anchors meet in their middle).
bool PlacedByGroup(const Node& n) {
  // Judged from the parent and hints as they are now. In a chain, IgnoreLayout must therefore come
  // before Size, Width or Height, or those only store hints.
  return dynamic_cast<const LayoutGroup*>(n.Parent()) && !(n.LayoutOrNull() && n.LayoutOrNull()->ignoreLayout);
}

void SetAxisSize(Node& n, int axis, float size) {
  Vec2 amin = n.AnchorMin(), amax = n.AnchorMax(), sd = n.SizeDelta();
  float& lo = axis == 0 ? amin.x : amin.y;
  float& hi = axis == 0 ? amax.x : amax.y;
  // Anchors 0 and 1 both become 0.5, and the delta written next is then the real size. Anchors
  // that already meet stay put, so a node at the top edge remains anchored there.
  if (lo != hi) lo = hi = (lo + hi) / 2;
  (axis == 0 ? sd.x : sd.y) = size;
  n.SetAnchors(amin, amax);
  n.SetSizeDelta(sd);
}
}  // namespace

void SetPreferredWidth(Node& n, float w) {
  n.Layout().preferredWidth = w;
  // Minimum equals preferred, so the hints offer the group no smaller width to shrink to.
  n.Layout().minWidth = w;
  if (!PlacedByGroup(n)) SetAxisSize(n, 0, w);
}

void SetPreferredHeight(Node& n, float h) {
  n.Layout().preferredHeight = h;
  n.Layout().minHeight = h;
  if (!PlacedByGroup(n)) SetAxisSize(n, 1, h);
}

// In a group only the weight along its axis is written. Growing a label in a column sets its
// flexible height and leaves the flexible width of 1 that Label gave it.
void SetGrow(Node& n, float weight) {
  const auto* group = dynamic_cast<const LayoutGroup*>(n.Parent());
  LayoutHints& h = n.Layout();
  if (!group || group->Axis() == 0) h.flexibleWidth = weight;
  if (!group || group->Axis() == 1) h.flexibleHeight = weight;
}

// Overwrites font, size, weight, colour, alignment and wrapping together, so single changes such
// as Bold, Tint or Align must follow it in a chain.
void ApplyTextStyle(engine::Text& t, TextStyle style, const Theme& theme) {
  const TextStyleSpec& s = theme.Style(style);
  t.SetFont(theme.font);
  t.SetFontSize(s.size);
  t.SetStyle(s.weight);
  t.SetColor(s.color);
  t.SetAlignment(s.align);
  t.SetWrap(s.wrap);
}

void MakeRounded(Image& image, float radius) {
  image.SetSprite(Shapes::RoundedRect(radius));
  // Slicing keeps the corners at their radius while the middle stretches; otherwise they would
  // distort with the rectangle.
  image.SetType(ImageType::Sliced);
}

// ----------------------------------------------------------------- layout

Ref<VerticalLayoutGroup> Column(Node& parent, Spacing spacing, std::string name) {
  auto& g = parent.Add<VerticalLayoutGroup>(std::move(name));
  PrepareLayout(g, spacing);
  g.fitHeight = spacing.fit;
  return g;
}

Ref<HorizontalLayoutGroup> Row(Node& parent, Spacing spacing, std::string name) {
  auto& g = parent.Add<HorizontalLayoutGroup>(std::move(name));
  PrepareLayout(g, spacing);
  g.fitWidth = spacing.fit;
  return g;
}

Ref<Node> Spacer(Node& parent, float size) {
  auto& s = parent.Add<Node>("Spacer");
  // Only along the group's axis: a spacer in a row must not make the row tall.
  const auto* group = dynamic_cast<const LayoutGroup*>(&parent);
  // Axis 0 is horizontal, 1 vertical. A parent that is no layout group gets hints on both axes.
  const bool alongX = !group || group->Axis() == 0;
  const bool alongY = !group || group->Axis() == 1;
  LayoutHints& h = s.Layout();
  // Any negative size, the default included, means flexible; 0 is a fixed size of nothing.
  // Spacer(col, 40) in a column sets only the height hints to 40.
  if (size < 0) {
    if (alongX) h.flexibleWidth = 1;
    if (alongY) h.flexibleHeight = 1;
  } else {
    if (alongX) h.preferredWidth = h.minWidth = size;
    if (alongY) h.preferredHeight = h.minHeight = size;
  }
  return s;
}

Ref<Node> Group(Node& parent, std::string name) {
  auto& g = parent.Add<Node>(std::move(name));
  g.FillParent();
  return g;
}

// ------------------------------------------------------------------ texts

void SetKeyBinder(KeyBinder binder) { Binder() = std::move(binder); }

// The binder is looked up on each call, so replacing it affects later binds only. With none
// installed, just the key's fallback is used; its arguments and upper-case flag are ignored.
void Bind(engine::Text& text, const Key& key) {
  if (Binder()) Binder()(text, key);
  else text.SetText(key.fallback);
}

Ref<engine::Text> Label(Node& parent, std::string name, std::string text, TextStyle style) {
  auto& t = parent.Add<engine::Text>(std::move(name));
  ApplyTextStyle(t, style);
  t.SetRaycastTarget(false);
  // Starting size for a label outside a group; the height follows the style's font size, so size
  // 40 gives 56.
  t.SetSize({900, Theme::Default().Style(style).size * 1.4f});
  t.Layout().flexibleWidth = 1;  // fills a column's width, so alignment means something
  t.SetText(std::move(text));
  return t;
}

Ref<engine::Text> Label(Node& parent, std::string name, const Key& key, TextStyle style) {
  // The std::string argument selects the plain-text overload, which does the styling; the key is
  // bound afterwards.
  Ref<engine::Text> t = Label(parent, std::move(name), std::string(), style);
  Bind(*t, key);
  return t;
}

// -------------------------------------------------------- pictures, panels

Ref<Image> Background(Node& parent) { return controls::Background(parent); }

Ref<Image> Panel(Node& parent, std::string name) {
  Image& p = controls::Panel(parent, std::move(name));
  p.SetRaycastTarget(true);  // a card catches the touches that miss its controls
  return p;
}

Ref<Image> Picture(Node& parent, std::string name, engine::Sprite sprite) {
  auto& image = parent.Add<Image>(std::move(name));
  image.SetSprite(std::move(sprite));
  image.SetPreserveAspect(true);
  image.SetRaycastTarget(false);
  return image;
}

Ref<Image> Box(Node& parent, std::string name, const Color& color) {
  auto& box = parent.Add<Image>(std::move(name));
  box.SetColor(color);
  box.SetRaycastTarget(false);
  return box;
}

MessageParts MessagePanel(Node& parent, std::string name, const Key& headline, const Key& text) {
  Ref<Image> card = Panel(parent, std::move(name)).At(Anchor::Center).Size(920, 820);
  // Padding takes 120 of the card's 820 height and the two gaps between the three children take
  // 60, leaving 640 to share.
  auto col = Column(card, {.padding = 60, .spacing = 30});
  Ref<engine::Text> head = Label(col, "Headline", headline, TextStyle::Subhead);
  // Growing absorbs the spare height, which pushes the buttons to the bottom edge.
  Ref<engine::Text> body = Label(col, "Text", text).Grow();
  // Fitted to its content, so the column gets taller as buttons are added and the body text gives
  // up the room.
  auto buttons = Column(col, {.spacing = 20, .fit = true}, "Buttons");
  return {card, head, body, buttons};
}

// --------------------------------------------------------------- controls

namespace {
// The controls without their texts; the public builders put in a key or a
// plain text.
engine::Button& MakeButton(Node& parent, std::string name, ButtonKind kind) {
  const Theme& theme = Theme::Default();
  engine::Button& b = controls::TextButton(parent, std::move(name), std::string(), FillOf(kind, theme), theme);
  SetPreferredWidth(b, 640);
  SetPreferredHeight(b, theme.buttonHeight);
  if (auto* text = LabelOf(b)) {
    ApplyTextStyle(*text, TextStyle::Button, theme);
    // The caption size is the lower limit when a long label has to shrink.
    text->SetBestFit(theme.caption.size);
    // Must follow ApplyTextStyle, which sets the colour as well; the quiet fill is the panel
    // colour and takes the normal text colour.
    if (kind == ButtonKind::Quiet) text->SetColor(theme.text);
  }
  return b;
}

Toggle& MakeCheckbox(Node& parent, std::string name) {
  Toggle& t = controls::Checkbox(parent, std::move(name), std::string());
  SetPreferredWidth(t, 840);
  SetPreferredHeight(t, 110);
  if (auto* text = t.FindAs<engine::Text>("Label")) text->SetWrap(true);
  return t;
}

InputField& MakeField(Node& parent, std::string name, ContentType type) {
  InputField& f = controls::TextField(parent, std::move(name), std::string());
  f.SetContentType(type);
  SetPreferredWidth(f, 840);
  SetPreferredHeight(f, 130);
  return f;
}

// Looks the element up by its path of child names; callers skip the text when it is not found.
engine::Text* PlaceholderOf(InputField& f) { return f.FindAs<engine::Text>("TextArea/Placeholder"); }
}  // namespace

Ref<engine::Button> Button(Node& parent, std::string name, const Key& label, ButtonKind kind) {
  engine::Button& b = MakeButton(parent, std::move(name), kind);
  if (auto* text = LabelOf(b)) Bind(*text, label);
  return b;
}

Ref<engine::Button> Button(Node& parent, std::string name, std::string label, ButtonKind kind) {
  engine::Button& b = MakeButton(parent, std::move(name), kind);
  if (auto* text = LabelOf(b)) text->SetText(std::move(label));
  return b;
}

Ref<engine::Button> IconButton(Node& parent, std::string name, std::string symbol, ButtonKind kind) {
  const Theme& theme = Theme::Default();
  engine::Button& b = controls::TextButton(parent, std::move(name), std::move(symbol), FillOf(kind, theme), theme);
  // The disc's 130 matches the width and height below; change the three together.
  b.SetSprite(Shapes::Disc(130));
  SetPreferredWidth(b, 130);
  SetPreferredHeight(b, 130);
  if (auto* text = LabelOf(b)) {
    text->FillParent();
    text->SetFont(Font::Lato());  // symbols that Quicksand lacks
    text->SetFontSize(72);
    text->SetBestFit(0);
    if (kind == ButtonKind::Quiet) text->SetColor(theme.text);
  }
  return b;
}

Ref<Toggle> Checkbox(Node& parent, std::string name, const Key& label) {
  Toggle& t = MakeCheckbox(parent, std::move(name));
  if (auto* text = t.FindAs<engine::Text>("Label")) Bind(*text, label);
  return t;
}

Ref<Toggle> Checkbox(Node& parent, std::string name, std::string label) {
  Toggle& t = MakeCheckbox(parent, std::move(name));
  if (auto* text = t.FindAs<engine::Text>("Label")) text->SetText(std::move(label));
  return t;
}

Ref<Toggle> Switch(Node& parent, std::string name) {
  Toggle& t = controls::Switch(parent, std::move(name));
  SetPreferredWidth(t, 170);
  SetPreferredHeight(t, 96);
  return t;
}

Ref<engine::Slider> Slider(Node& parent, std::string name) {
  engine::Slider& s = controls::HorizontalSlider(parent, std::move(name));
  SetPreferredWidth(s, 700);
  SetPreferredHeight(s, 90);
  return s;
}

Ref<InputField> Field(Node& parent, std::string name, const Key& placeholder, ContentType type) {
  InputField& f = MakeField(parent, std::move(name), type);
  if (auto* ph = PlaceholderOf(f)) Bind(*ph, placeholder);
  return f;
}

Ref<InputField> Field(Node& parent, std::string name, std::string placeholder, ContentType type) {
  InputField& f = MakeField(parent, std::move(name), type);
  if (auto* ph = PlaceholderOf(f)) ph->SetText(std::move(placeholder));
  return f;
}

Ref<ScrollView> List(Node& parent, std::string name) {
  ScrollView& list = controls::VerticalList(parent, std::move(name));
  // Set directly instead of through SetGrow, so the list is flexible on both axes in a row as well
  // as in a column.
  list.Layout().flexibleWidth = 1;
  list.Layout().flexibleHeight = 1;
  return list;
}

// Searches by the child name "Label", so renaming that child makes the builders skip its text.
engine::Text* LabelOf(Node& control) { return control.FindAs<engine::Text>("Label"); }

// -------------------------------------------------------------- animation

engine::Sequence Sequence(const Node& node) {
  engine::Sequence s = Tweens::NewSequence();
  // Without an owner for the node's canvas the sequence is returned unowned.
  if (const void* owner = Canvas::OwnerOf(node)) s.SetOwner(owner);
  return s;
}

// ---------------------------------------------------------- drag and drop

void Draggable(Node& node, std::function<void(Node*)> onDropped) {
  node.Events().beginDrag.Connect([](PointerEvent&) {});
  // The captured reference is held in the node's own events. Call Draggable once per node, since a
  // second set of listeners would apply each movement twice.
  node.Events().drag.Connect([&node](PointerEvent& e) {
    Vec2 delta;
    // The movement is measured in the parent's space, the one the anchored position is expressed
    // in. Without a parent, or when the conversion fails, the node stays where it is.
    if (node.Parent() && e.LocalDelta(*node.Parent(), &delta)) node.SetAnchoredPosition(node.AnchoredPosition() + delta);
  });
  node.Events().endDrag.Connect([onDropped = std::move(onDropped)](PointerEvent& e) {
    // Searches from what was hit at the release for a node that handles Drop; the result is passed
    // on even when it is null, so the callback must check it.
    if (onDropped) onDropped(EventSystem::FindHandler(e.hit, PointerEventKind::Drop));
  });
}

}  // namespace engine::ui
