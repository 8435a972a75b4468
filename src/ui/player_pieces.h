// player_pieces.h — the pieces that stand for a player on every screen: a
// coloured badge with the player's own symbol (so that no screen tells
// players apart by colour alone), the buzzer a player taps at their seat,
// the score bar, and the joker token.
//
//   auto& buzzer = PlayerBuzzer(seat, "Buzzer", PlayerLooks::Of(player.Id), player.Name);
//   ui::Ref<engine::Button>(buzzer).OnClick([this, p = player] { OnBuzzerClick(p); });
//
// The colours and symbols per player colour id come from
// data/config/players.json (Okabe-Ito colours, which stay apart for
// colour-blind players; a circle, square, triangle and diamond).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

struct PlayerLook {
  int id = 0;
  engine::Color color;
  std::string symbol;               // one character drawn in the badge
  std::string nameLocalizationKey;  // the colour's name ("Rot")
};

class PlayerLooks {
 public:
  static std::optional<std::vector<PlayerLook>> Parse(const std::string& text, const std::string& fileName,
                                                      std::string* error);
  static bool LoadFile(const std::string& path, std::string* error);
  // The look of colour id `id`; a grey circle for an id the file lacks.
  static const PlayerLook& Of(int id);
  static const std::vector<PlayerLook>& All();
};

// The colour that reads on `fill`: white on the dark player colours, the
// theme's dark text on light ones (yellow), so a symbol or a name keeps a
// contrast of at least 3:1 on every player colour.
engine::Color ReadableOn(const engine::Color& fill);
// A disc in the player's colour with the symbol in the colour that reads on
// it (child "Symbol"), `size` across.
engine::Image& PlayerBadge(engine::Node& parent, std::string name, const PlayerLook& look, float size = 96);
// A round buzzer (240 across) with the badge's symbol and the name below it.
engine::Button& PlayerBuzzer(engine::Node& parent, std::string name, const PlayerLook& look,
                             const std::string& playerName);
// A row: badge, name, a bar filled to score / maxScore, the score ("Fill").
class ScoreBar : public engine::NodeComponent {
 public:
  static ScoreBar& Add(engine::Node& parent, std::string name, const PlayerLook& look, const std::string& playerName);
  ScoreBar(engine::Image& fill, engine::Text& value) : fill(fill), value(value) {}
  engine::Image& fill;
  engine::Text& value;
  // Shows `score` of at most `maxScore` at once.
  void Set(int score, int maxScore);
};
// The symbol drawn on joker `jokerId` (0 elimination, 1 tip, 2 veto; others clamp).
const char* JokerSymbol(int jokerId);
// A joker token (0 elimination, 1 tip, 2 veto): a round button with its
// symbol and name; `used` greys it out and makes it untappable.
engine::Button& JokerButton(engine::Node& parent, std::string name, int jokerId, bool used = false);

}  // namespace spl
