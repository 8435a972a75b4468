/*
 * Lays out the header as spacer, headline and skip button, and returns references to the last two.
 */
#include "flow/board_headline.h"

#include "ui/voice_skip_button.h"

namespace spl {

using namespace engine;

BoardHeadlineParts BoardHeadline(Node& column, const ui::Key& key, float height) {
  auto row = ui::Row(column, {.spacing = 28, .align = TextAlign::UpperCenter}, "Header").Height(height);
  ui::Spacer(row, VoiceSkipButton::SIZE);
  // The one growing cell: it takes the width that the two fixed ones leave.
  Text& headline = ui::Label(row, "Headline", key, TextStyle::Headline).Grow(1).Height(height).BestFit(64);
  VoiceSkipButton& skip = VoiceSkipButton::Add(row, "VoiceSkip");
  ui::Ref<Button>(skip.button).Size(VoiceSkipButton::SIZE, VoiceSkipButton::SIZE);
  return {headline, skip};
}

}  // namespace spl
