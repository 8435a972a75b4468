#include "events/seat_buzzer.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

Button& SeatBuzzer::Add(Node& parent, std::string name, const Player& player) {
  Button& b = ui::Button(parent, std::move(name), std::string()).Size(DISC + 10 + NAME, DISC);
  if (Text* label = ui::LabelOf(b)) label->Destroy();
  b.SetColor({1, 1, 1, 0});  // the badge and the name are the picture; the whole strip takes the tap
  b.SetShadow({});
  // The pivot lies in the badge's centre: that is the point that stands at the seat.
  b.SetPivot({DISC / 2 / (DISC + 10 + NAME), 0.5f});
  Image& disc = PlayerBadge(b, "Disc", PlayerLooks::Of(player.Id), DISC);
  ui::Ref<Image>(disc).At(ui::Anchor::Left).NoHit();
  ui::Label(b, "Name", player.Name, TextStyle::Body)
      .At(ui::Anchor::Right)
      .Size(NAME, DISC)
      .Bold()
      .Wrap(false)
      .Align(TextAlign::MiddleLeft)
      .BestFit(44)
      .NoHit();
  return b;
}

void SeatBuzzer::Place(Node& buzzer, const PlayerAnchorInfo& seat) {
  const Vec2 a = seat.anchor;
  const float left = a.x, right = 1 - a.x, bottom = a.y, top = 1 - a.y;
  const float nearest = std::min({left, right, bottom, top});
  Vec2 inwards{0, 1};
  float turn = 0;
  if (nearest == top) {
    inwards = {0, -1}, turn = 180;
  } else if (nearest == left && nearest != bottom) {
    inwards = {1, 0}, turn = -90;
  } else if (nearest == right && nearest != bottom) {
    inwards = {-1, 0}, turn = 90;
  }
  buzzer.SetAnchors(a, a);
  buzzer.SetAnchoredPosition({inwards.x * INSET, inwards.y * INSET});
  buzzer.SetRotation(turn);
}

}  // namespace spl
