// localized_text.h — the text of one key, kept up to date on a text element.
//
//   LocalizedText text;
//   text.SetTarget([&](const std::string& s) { label.SetText(s); });
//   text.Set("Result.Correct", {{player.Name}});    // shows "Richtig, Anna!"
//
// The shown text is the format result of `key` with `arguments` when
// arguments are present, else the plain text of `key`; with
// `convertToUpperCase` it goes through `Utility::ToUpperCustom` ("ß" -> "SS").
// Writing the key or the arguments shows the text again at once, and so does
// a new table (a fresh localization bundle). A missing key shows "" and does
// not fail; `fallback` (formatted with the arguments, when there are any) is
// shown only while no table is loaded at all (the loading screen's built-in
// wording).
//
// Screens do not make these by hand: `engine::ui::Label(parent, name,
// ui::Key("..."))` attaches one to the label (`BindLocalizedTexts` installs
// that), and `LocalizedTextOf(label)` finds it again to change its arguments.
// The element is any function that takes the text; without one the text is
// only kept (`Text()`).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/text/composite_format.h"
#include "engine/ui/node.h"

namespace engine {
class Text;
}

namespace spl {

class LocalizedText : public engine::NodeComponent {
 public:
  LocalizedText();
  LocalizedText(const LocalizedText&) = delete;  // its table listener points at it
  LocalizedText& operator=(const LocalizedText&) = delete;

  using Target = std::function<void(const std::string&)>;

  std::string key;
  bool convertToUpperCase = false;
  std::optional<std::vector<engine::FormatArg>> arguments;
  std::string fallback;

  void SetTarget(Target target) { target_ = std::move(target); }

  // The element's screen starts: show the text once.
  void Start() { UpdateText(); }

  const std::string& Key() const { return key; }
  void SetKey(std::string value);
  const std::optional<std::vector<engine::FormatArg>>& Arguments() const { return arguments; }
  void SetArguments(std::optional<std::vector<engine::FormatArg>> value);
  void Set(std::string newKey, std::optional<std::vector<engine::FormatArg>> newArguments);
  void UpdateText();

  // The text last shown.
  const std::string& Text() const { return text_; }

 private:
  Target target_;
  std::string text_;
  engine::Connection tablesChanged_;
};

// The localized text of a label built with a key, or nullptr.
LocalizedText* LocalizedTextOf(engine::Node& label);

// Makes `engine::ui::Label(..., ui::Key(...))` (and the buttons, fields and
// check boxes built with a key) show and follow the localization table.
void BindLocalizedTexts();

}  // namespace spl
