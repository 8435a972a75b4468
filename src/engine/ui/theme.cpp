/*
 * Looks up the text settings for a named style and supplies one shared default theme.
 */
#include "engine/ui/theme.h"

namespace engine {

const TextStyleSpec& Theme::Style(TextStyle style) const {
  switch (style) {
    case TextStyle::Title: return title;
    case TextStyle::Headline: return headline;
    case TextStyle::Subhead: return subhead;
    case TextStyle::Button: return button;
    case TextStyle::Caption: return caption;
    case TextStyle::Body: break;
  }
  // Body and values outside the enum end up here.
  return body;
}

const Theme& Theme::Default() {
  static const Theme theme;
  return theme;
}

}  // namespace engine
