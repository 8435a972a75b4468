#include "content/localized_text.h"

#include "app/shared/utility.h"
#include "content/localization_manager.h"

namespace spl {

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
  if (l) text = arguments ? l->GetLocalizedString(key, *arguments) : l->GetLocalizedString(key);
  if (convertToUpperCase) text = Utility::ToUpperCustom(text);
  text_ = std::move(text);
  if (target_) target_(text_);
}

}  // namespace spl
