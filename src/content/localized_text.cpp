/*
 * Keeps the wording of one key current on a text element. Changes made through the setters, and
 * each change of the localization tables, end in UpdateText, which works out the text, stores it
 * and passes it to the target if there is one. BindLocalizedTexts connects this to labels built
 * with a key.
 */
#include "content/localized_text.h"

#include "app/shared/utility.h"
#include "content/localization_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"

namespace spl {

LocalizedText::LocalizedText()
    : tablesChanged_(LocalizationManager::TablesChanged(), [this] { UpdateText(); }) {}

void LocalizedText::SetKey(std::string value) {
  key = std::move(value);
  UpdateText();
}

void LocalizedText::SetArguments(std::optional<std::vector<engine::FormatArg>> value) {
  arguments = std::move(value);
  UpdateText();
}

void LocalizedText::Set(std::string newKey, std::optional<std::vector<engine::FormatArg>> newArguments) {
  key = std::move(newKey);
  arguments = std::move(newArguments);
  UpdateText();
}

void LocalizedText::UpdateText() {
  const LocalizationManager* l = LocalizationManager::Instance();
  std::string text;
  // An empty optional and an empty argument list differ: the first shows the raw text, the second
  // still runs the formatter.
  if (l && l->IsLoaded()) text = arguments ? l->GetLocalizedString(key, *arguments) : l->GetLocalizedString(key);
  else text = arguments ? engine::FormatComposite(fallback, *arguments).text : fallback;
  if (convertToUpperCase) text = Utility::ToUpperCustom(text);
  text_ = std::move(text);
  if (target_) target_(text_);
}

LocalizedText* LocalizedTextOf(engine::Node& label) { return label.GetComponent<LocalizedText>(); }

void BindLocalizedTexts() {
  engine::ui::SetKeyBinder([](engine::Text& label, const engine::ui::Key& key) {
    auto* text = label.GetComponent<LocalizedText>();
    if (!text) text = &label.AddComponent<LocalizedText>();
    // Target, case and fallback come before Set, since Set renders immediately and uses all three.
    text->SetTarget([&label](const std::string& s) { label.SetText(s); });
    text->convertToUpperCase = key.upperCase;
    text->fallback = key.fallback;
    text->Set(key.key, key.arguments);
  });
}

}  // namespace spl
