/*
 * Draws the progress grid once, as a snapshot of the mini-game number it is given. Add creates the
 * nodes and passes the game's catalogue figures to Build; without a GameManager the rows stay
 * empty.
 */
#include "flow/progress_display.h"

#include "app/game_manager.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

ProgressDisplay& ProgressDisplay::Add(Node& parent, std::string name) {
  Node& node = ui::Group(parent, std::move(name)).Size(420, 150);
  Node& rows = ui::Column(node, {.spacing = 10, .align = TextAlign::MiddleCenter}, "Rows");
  ProgressDisplay& d = node.AddComponent<ProgressDisplay>(node, rows);
  if (const GameManager* game = GameManager::Instance())
    d.Build(game->Catalog().phaseCount, game->Catalog().miniGameCountPerPhase, game->MiniGameNumber());
  return d;
}

void ProgressDisplay::Build(int phaseCount, int perPhase, int miniGameNumber) {
  const Theme& theme = Theme::Default();
  for (int i = 0; i < phaseCount; ++i) {
    auto row = ui::Row(progressIndicatorVerticalGroup, {.spacing = 18, .align = TextAlign::MiddleCenter},
                       "Row" + std::to_string(i))
                   .Height(INDICATOR);
    for (int j = 1; j <= perPhase; ++j) {
      // Numbers run on from row to row, starting at 1. With 3 per phase, row 1 and j = 2 give 1 *
      // 3 + 2 = 5; at mini-game 5, dots 1 to 4 are full and 5 is empty with the ring.
      const int n = i * perPhase + j;
      Node& slot = ui::Group(row, "Indicator" + std::to_string(j)).Size(INDICATOR, INDICATOR);
      const bool played = n < miniGameNumber;
      Image& dot = ui::Box(slot, played ? "Full" : "Empty", played ? theme.secondary : theme.track)
                       .Sprite(Shapes::Disc(INDICATOR))
                       .Fill();
      dot.SetType(ImageType::Sliced);
      if (n == miniGameNumber) {
        // The ring is 28 * 1.6 = 44.8 wide, so it stands clear around the dot of 28.
        Image& ring = ui::Box(slot, "Current", theme.accent).Sprite(Shapes::RoundedOutline(INDICATOR * 0.8f, 8))
                          .At(ui::Anchor::Center)
                          .Size(INDICATOR * 1.6f, INDICATOR * 1.6f);
        ring.SetType(ImageType::Sliced);
      }
    }
  }
}

}  // namespace spl
