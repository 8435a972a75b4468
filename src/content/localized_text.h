// localized_text.h — the text of one key, kept up to date on a text element.
//
//   LocalizedText text;
//   text.SetTarget([&](const std::string& s) { label.SetText(s); });
//   text.Set("Result.Correct", {{player.Name}});    // shows "Richtig, Anna!"
//
// The shown text is the format result of `key` with `arguments` when
// arguments are present, else the plain text of `key`; with
// `convertToUpperCase` it goes through `Utility::ToUpperCustom` ("ß" -> "SS").
// Writing the key or the arguments shows the text again at once. A missing
// key shows "" and does not fail. Until the interface toolkit's labels bind
// to it, the element is any function that takes the text; without one the
// text is only kept (`Text()`).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/composite_format.h"

namespace spl {

class LocalizedText {
 public:
  using Target = std::function<void(const std::string&)>;

  std::string key;
  bool convertToUpperCase = false;
  std::optional<std::vector<engine::FormatArg>> arguments;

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
};

}  // namespace spl
