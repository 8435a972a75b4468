// underlaid_text.h — a headline with a darker copy drawn behind it (a
// shadow), that can pop up letter by letter.
//
//   auto& title = UnderlaidText::Add(card, "Title", ui::Key("MiniGame.Quiz"), TextStyle::Title);
//   co_await title.Show();
//
// `SetText` writes both labels; a localization key writes through it. `Show`
// lets every visible character grow from nothing to its size (0.4 s,
// out-back) on both labels together, the n-th visible one starting n x 0.1 s
// after the first — spaces and line breaks do not count, so the letter
// after a space follows the one before it by 0.1 s as any other.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"

namespace spl {

class UnderlaidText : public engine::NodeComponent {
 public:
  static constexpr double CHARACTER_DURATION = 0.4;
  static constexpr double CHARACTER_INTERVAL = 0.1;

  // A node `name` filling `parent` (place it through `rectTransform`) with
  // the underlay shifted by `underlayOffset` under the text, both centred.
  static UnderlaidText& Add(engine::Node& parent, std::string name, const engine::ui::Key& key,
                            engine::TextStyle style = engine::TextStyle::Title,
                            engine::Vec2 underlayOffset = {0, -8});
  static UnderlaidText& Add(engine::Node& parent, std::string name, std::string text,
                            engine::TextStyle style = engine::TextStyle::Title,
                            engine::Vec2 underlayOffset = {0, -8});

  UnderlaidText(engine::Node& rectTransform, engine::Text& underlay, engine::Text& text);

  engine::Node& rectTransform;
  engine::Text& underlay;
  engine::Text& text;

  const std::string& Text() const { return text.GetText(); }
  void SetText(const std::string& value);
  // The letters pop up one by one; returns the animation (a new Show
  // replaces it).
  engine::Tween Show();
};

}  // namespace spl
