/*
 * Assembles the node tree of a picker and makes its labels from a template. BuildPickerParts
 * returns pointers into that tree, from which a picker's own builder creates the component and
 * connects the buttons. MakeItemLabel is called later, once the labels are known, and copies the
 * look of the inactive prefab. Sizes come from the style, so the window, the content and the
 * labels agree on the height of one item.
 */
#include "ui/widgets/scroll_picker_parts.h"

#include "engine/ui/ui.h"
#include "ui/widgets/shape_pictures.h"

namespace spl {

using namespace engine;

namespace {
// Hands back two nodes: the panel is the return value, for showing and hiding the arrow as a
// whole, and the button inside it goes out through `button`, for its clicks.
Node& ArrowButton(Node& node, const char* name, Shape arrow, Vec2 anchor, const ScrollPickerStyle& style,
                  Button** button) {
  Node& panel = node.Add<Node>(name);
  panel.Place(anchor, anchor, {0, 0}, {style.width, style.buttonSize});
  Button& b = ui::IconButton(panel, "Button", "", ui::ButtonKind::Quiet).At(ui::Anchor::Center);
  b.SetSizeDelta({style.buttonSize, style.buttonSize});
  ui::Picture(b, "Arrow", ShapePictures::Get(arrow, 96)).Fill(14, 14, 14, 14).Tint(Theme::Default().text);
  *button = &b;
  return panel;
}
}  // namespace

PickerParts BuildPickerParts(Node& parent, std::string name, const ScrollPickerStyle& style) {
  const Theme& theme = Theme::Default();
  PickerParts parts;
  Node& node = parent.Add<Node>(std::move(name));
  // The default style gives 130 + 2 x 120 = 370 units. The same size is repeated as the preferred
  // size for a parent that lays out its children.
  node.SetSizeDelta({style.width, style.itemHeight + 2 * style.buttonSize});
  node.Layout().preferredWidth = style.width;
  node.Layout().preferredHeight = style.itemHeight + 2 * style.buttonSize;
  parts.node = &node;

  parts.upButton = &ArrowButton(node, "UpButton", Shape::ArrowUp, {0.5f, 1}, style, &parts.up);

  ui::Box(node, "Window", theme.field)
      .Rounded(28)
      .At(ui::Anchor::Center)
      .Size(style.width, style.itemHeight)
      .With([&theme](Node& n) { static_cast<Image&>(n).SetShadow({theme.shadow, {0, -4}, 10, 28}); });

  // Added after the window field, so the labels are drawn over it.
  auto& scroll = node.Add<ScrollView>("ScrollView");
  scroll.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {style.width, style.itemHeight});
  scroll.SetClipChildren(true);
  scroll.horizontal = false;
  scroll.vertical = true;
  auto& content = scroll.Add<Node>("Content");
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetAnchoredPosition({0, 0});
  // One item tall for now; the picker's Init sets the real height.
  content.SetSizeDelta({0, style.itemHeight});
  scroll.SetContent(&content);
  parts.scroll = &scroll;

  parts.downButton = &ArrowButton(node, "DownButton", Shape::ArrowDown, {0.5f, 0}, style, &parts.down);

  Text& prefab = ui::Label(node, "ItemPrefab", std::string(), TextStyle::Subhead)
                     .Align(TextAlign::MiddleCenter)
                     .FontSize(style.fontSize)
                     .Wrap(false)
                     .BestFit(44)
                     .NoHit()
                     .Active(false);
  prefab.SetAnchors({0, 0}, {1, 0});
  // With anchors spanning the full width, -24 is relative to the parent: 360 wide leaves 336 for
  // the text.
  prefab.SetSizeDelta({-24, style.itemHeight});
  parts.prefab = &prefab;
  return parts;
}

Text& MakeItemLabel(Node& content, const Text& prefab, const std::string& text, bool fromTop) {
  auto& label = content.Add<Text>("Item");
  label.SetFont(prefab.GetFont());
  label.SetFontSize(prefab.FontSize());
  label.SetStyle(prefab.Style());
  label.SetColor(prefab.GetColor());
  label.SetAlignment(prefab.Alignment());
  label.SetWrap(prefab.Wrap());
  label.SetBestFit(prefab.BestFitMinSize());
  label.SetRaycastTarget(false);
  // Anchor and pivot share this edge, so from the bottom an offset of i item heights places item i
  // directly above the i items before it.
  const float y = fromTop ? 1.0f : 0.0f;
  label.SetAnchors({0, y}, {1, y});
  label.SetPivot({0.5f, y});
  label.SetSizeDelta(prefab.SizeDelta());
  label.SetText(text);
  return label;
}

}  // namespace spl
