/*
 * Draws the round points badge in the screen's top left corner and writes what the current game is
 * worth into it. `Add` builds the nodes and fills in the starting text through `Init`; `Set` later
 * replaces it with a plain number.
 */
#include "minigames/minigame_score_display.h"

#include "engine/render/shapes.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

MiniGameScoreDisplay& MiniGameScoreDisplay::Add(Node& screen, const GameState& game) {
  const Theme& theme = Theme::Default();
  Node& badge = ui::Group(screen, "Score").With([](Node& n) {
    // The half size in the offset leaves 60 between the badge's edges and the corner.
    n.Place({0, 1}, {0.5f, 0.5f}, {60 + SIZE / 2, -60 - SIZE / 2}, {SIZE, SIZE});
  });
  Image& rim = ui::Box(badge, "Rim", Color::Hex(0xFFFFFF)).Sprite(Shapes::Disc(SIZE)).Fill();
  rim.SetType(ImageType::Sliced);
  rim.SetShadow({theme.shadow, {0, -6}, 14, SIZE / 2});
  Image& disc = ui::Box(badge, "Fill", theme.accent).Sprite(Shapes::Disc(SIZE)).Fill(10, 10, 10, 10);
  disc.SetType(ImageType::Sliced);
  Text& text = ui::Label(disc, "Text", std::string(), TextStyle::Button).Fill().Wrap(false).FontSize(FONT_SIZE);
  auto& display = badge.AddComponent<MiniGameScoreDisplay>(badge, text);
  display.Init(game);
  return display;
}

MiniGameScoreDisplay::MiniGameScoreDisplay(Node& rect, Text& text)
    : rectTransform(rect), canvasGroup(rect), score(text) {}

void MiniGameScoreDisplay::Init(const GameState& game) {
  const MiniGameInfo* info = game.CurrentMiniGameInfo();
  if (info && info->hasRankedScore) {
    // The last rank equals the number of players. If it earns 1 point and the first rank 5, the
    // badge reads "1-5".
    const int last = game.GetRankedMiniGameScore(static_cast<int>(game.Players().size()));
    score.SetFontSize(RANKED_FONT_SIZE);
    score.SetText(std::to_string(last) + "-" + std::to_string(game.GetRankedMiniGameScore(1)));
    return;
  }
  score.SetFontSize(FONT_SIZE);
  // Phase 1 shows 3, phase 2 shows 4.
  score.SetText(std::to_string(game.Phase() - 1 + 3));
}

void MiniGameScoreDisplay::Set(int points) {
  // Restores the normal size, since a ranked range may have been shown before.
  score.SetFontSize(FONT_SIZE);
  score.SetText(std::to_string(points));
}

}  // namespace spl
