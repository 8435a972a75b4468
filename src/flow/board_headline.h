// board_headline.h — the headline of a card that the moderator speaks
// over: the headline in the middle, the speaker button that cuts the voice
// short at its right (an equal gap at its left keeps the headline centred).
//
//   auto head = BoardHeadline(column, ui::Key("PhaseEnd.Headline", {1}));
//   head.voiceSkip.Speak(line);
#pragma once
#include "engine/ui/text.h"
#include "engine/ui/ui.h"

namespace spl {

class VoiceSkipButton;

struct BoardHeadlineParts {
  engine::Text& headline;      // ".../Header/Headline"
  VoiceSkipButton& voiceSkip;  // ".../Header/VoiceSkip"
};

// A row "Header" of `height` as the last child of `column`.
BoardHeadlineParts BoardHeadline(engine::Node& column, const engine::ui::Key& key, float height = 200);

}  // namespace spl
