// seat_buzzer.h — the buzzer a player taps at his seat on the move screen:
// his badge (colour and symbol) with his name beside it, small enough to
// stand in the strip between the screen's edge and the move screen's card
// and button.
//
//   engine::Button& b = SeatBuzzer(container, "Buzzer0", player);
//   SeatBuzzer::Place(b, player.AnchorInfo);
//
// Nodes: <name> (the button: the whole badge and name take the tap),
// <name>/Seat (the bump at the edge), <name>/Disc (the badge, its symbol at
// Disc/Symbol), <name>/Name.
#pragma once
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "game/player.h"

namespace spl {

struct SeatBuzzer {
  static constexpr float DISC = 130;   // the badge's diameter
  static constexpr float NAME = 230;   // the name's width, beside the badge
  static constexpr float INSET = 70;   // the badge's centre from the screen edge
  static constexpr float BUMP = 240;   // the seat's soft disc, centred on the edge

  static engine::Button& Add(engine::Node& parent, std::string name, const Player& player);
  // At the seat's anchor on the screen edge, turned by the seat's rotation
  // (so badge and name read from the seat) and moved INSET inwards: the
  // badge whole on the screen, in the strip outside the host's card.
  static void Place(engine::Node& buzzer, const PlayerAnchorInfo& seat);
};

}  // namespace spl
