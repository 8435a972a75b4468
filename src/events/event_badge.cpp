#include "events/event_badge.h"

#include "engine/ui/theme.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
Color ReadableSymbol(const Color& c) {
  const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return luminance > 0.6f ? Theme::Default().text : Color::Hex(0xFFFFFF);
}
}  // namespace

EventBadge& EventBadge::Add(Node& parent, std::string name, float size) {
  Image& disc = PlayerBadge(parent, std::move(name), PlayerLooks::Of(-1), size);
  return disc.AddComponent<EventBadge>(disc, *disc.FindAs<Text>("Symbol"));
}

void EventBadge::Init(int playerId) { Init(playerId, PlayerLooks::Of(playerId).symbol); }

void EventBadge::Init(int playerId, const std::string& otherSymbol) {
  const Color color = PlayerLooks::Of(playerId).color;
  disc.SetColor(color);
  symbol.SetText(otherSymbol);
  symbol.SetColor(ReadableSymbol(color));
}

}  // namespace spl
