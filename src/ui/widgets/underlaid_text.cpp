/*
 * Keeps two labels in step so that one can serve as the other's shadow. Both Add functions build
 * the same pair and then send the first string through SetText; the localized one also redirects
 * later updates there. Show relies on the equal strings, since it applies one list of character
 * indices to both labels.
 */
#include "ui/widgets/underlaid_text.h"

#include <vector>

#include "content/localized_text.h"
#include "engine/anim/ease.h"
#include "engine/anim/tweens.h"

namespace spl {

using namespace engine;

namespace {
UnderlaidText& Build(Node& parent, std::string name, TextStyle style, Vec2 offset) {
  Node& node = ui::Group(parent, std::move(name));
  const Theme& theme = Theme::Default();
  // Insets of opposite sign move the rectangle without resizing it: the offset (0, -8) gives 0,
  // -8, 0, 8.
  engine::Text& underlay = ui::Label(node, "Underlay", std::string(), style)
                               .Fill(offset.x, offset.y, -offset.x, -offset.y)
                               .Align(TextAlign::MiddleCenter)
                               .Tint(theme.text.WithAlpha(0.3f))
                               .NoHit();
  engine::Text& text = ui::Label(node, "Text", std::string(), style).Fill().Align(TextAlign::MiddleCenter).NoHit();
  return node.AddComponent<UnderlaidText>(node, underlay, text);
}
}  // namespace

UnderlaidText& UnderlaidText::Add(Node& parent, std::string name, const ui::Key& key, TextStyle style, Vec2 offset) {
  UnderlaidText& widget = Build(parent, std::move(name), style, offset);
  ui::Bind(widget.text, key);
  if (LocalizedText* localized = LocalizedTextOf(widget.text)) {
    // Redirected so that a localized string reaches both labels; the update that follows sends the
    // current one through the new target at once.
    localized->SetTarget([&widget](const std::string& s) { widget.SetText(s); });
    localized->UpdateText();
  } else {
    widget.SetText(widget.text.GetText());
  }
  return widget;
}

UnderlaidText& UnderlaidText::Add(Node& parent, std::string name, std::string value, TextStyle style, Vec2 offset) {
  UnderlaidText& widget = Build(parent, std::move(name), style, offset);
  widget.SetText(value);
  return widget;
}

UnderlaidText::UnderlaidText(Node& r, engine::Text& u, engine::Text& t) : rectTransform(r), underlay(u), text(t) {}

void UnderlaidText::SetText(const std::string& value) {
  text.SetText(value);
  underlay.SetText(value);
}

Tween UnderlaidText::Show() {
  // Ends an earlier run, found by the target set below, before the scales are reset; two runs
  // would write the same characters.
  Tweens::Kill(this);
  // Both labels show the same string, so their characters line up by index.
  std::vector<std::size_t> visible;
  const std::size_t count = text.CharacterCount();
  underlay.CharacterCount();
  for (std::size_t i = 0; i < count; ++i)
    if (text.Character(i).visible) visible.push_back(i);
  // All letters are hidden up front because they start at different times: the fifth begins only
  // after 0.4 s.
  for (std::size_t i : visible) {
    text.SetCharacterScale(i, 0);
    underlay.SetCharacterScale(i, 0);
  }
  // The callback holds its own copy of visible, as it runs after this function has returned. For
  // "Hi you" the list is 0, 1, 3, 4, 5, so n = 2 scales character 3.
  return Tweens::Stagger(static_cast<int>(visible.size()), CHARACTER_INTERVAL, CHARACTER_DURATION,
                         [this, visible](int n, float scale) {
                           const std::size_t i = visible[static_cast<std::size_t>(n)];
                           text.SetCharacterScale(i, scale);
                           underlay.SetCharacterScale(i, scale);
                         })
      .SetEase(Ease::OutBack)
      .SetTarget(this);
}

}  // namespace spl
