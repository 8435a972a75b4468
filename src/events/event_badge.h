// event_badge.h — a disc in a player's colour with a symbol on it, for the
// event pictures: the player's own symbol (the badge of player_pieces.h), or
// a joker's symbol on the player's token, in the colour that reads on the
// disc (ReadableOn).
//
//   EventBadge& badge = EventBadge::Add(picture, "PlayerMarker", 170);
//   badge.Init(player.Id);                      // or Init(player.Id, JokerSymbol(1))
#pragma once
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"

namespace spl {

class EventBadge : public engine::NodeComponent {
 public:
  // A badge `size` across, centred in `parent` (grey until Init).
  static EventBadge& Add(engine::Node& parent, std::string name, float size);
  EventBadge(engine::Image& disc, engine::Text& symbol) : rectTransform(disc), disc(disc), symbol(symbol) {}

  engine::Node& rectTransform;
  engine::Image& disc;
  engine::Text& symbol;  // "<name>/Symbol"

  void Init(int playerId);
  void Init(int playerId, const std::string& otherSymbol);
};

}  // namespace spl
