/*
 * Puts a symbol component on a player badge and recolours both parts for a given player.
 */
#include "events/event_badge.h"

#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

EventBadge& EventBadge::Add(Node& parent, std::string name, float size) {
  Image& disc = PlayerBadge(parent, std::move(name), PlayerLooks::Of(-1), size);
  // The lookup is dereferenced directly, so PlayerBadge must give the disc a text named "Symbol".
  return disc.AddComponent<EventBadge>(disc, *disc.FindAs<Text>("Symbol"));
}

void EventBadge::Init(int playerId) { Init(playerId, PlayerLooks::Of(playerId).symbol); }

void EventBadge::Init(int playerId, const std::string& otherSymbol) {
  const Color color = PlayerLooks::Of(playerId).color;
  disc.SetColor(color);
  symbol.SetText(otherSymbol);
  symbol.SetColor(ReadableOn(color));
}

}  // namespace spl
