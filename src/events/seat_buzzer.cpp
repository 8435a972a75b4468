#include "events/seat_buzzer.h"

#include <cmath>
#include <numbers>

#include "engine/render/shapes.h"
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
  // The seat's bump at the screen edge, as on the player selection.
  const PlayerLook& look = PlayerLooks::Of(player.Id);
  Image& bump = ui::Box(b, "Seat", look.color.WithAlpha(0.35f)).Sprite(Shapes::Disc(BUMP)).NoHit();
  bump.SetType(ImageType::Sliced);
  bump.Place({0, 0.5f}, {0.5f, 0.5f}, {DISC / 2, -INSET}, {BUMP, BUMP});
  Image& disc = PlayerBadge(b, "Disc", look, DISC);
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
  // The seat's turn points the buzzer's "up" away from its player, into the screen.
  const float turn = seat.rotation * std::numbers::pi_v<float> / 180;
  buzzer.SetAnchors(seat.anchor, seat.anchor);
  buzzer.SetAnchoredPosition({-std::sin(turn) * INSET, std::cos(turn) * INSET});
  buzzer.SetRotation(seat.rotation);
}

}  // namespace spl
