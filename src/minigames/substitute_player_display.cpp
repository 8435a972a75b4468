/*
 * Builds the substitute's card once, hidden, and plays its entrance and exit as sequences the
 * caller can wait for or chain. The badge hangs beside the card under the same root, so it moves
 * and scales on its own while the card fades. Show replaces the badge of an earlier call, and Hide
 * leaves it in place, shrunk to nothing.
 */
#include "minigames/substitute_player_display.h"

#include "app/shared/ui_fades.h"
#include "content/localized_text.h"
#include "engine/ui/ui.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

SubstitutePlayerDisplay& SubstitutePlayerDisplay::Add(Node& screen, const std::string& replacedName) {
  Node& root = ui::Group(screen, "Substitute").Active(false);
  // A veil over the game, so the card reads on its own.
  ui::Box(root, "Veil", Color{0.23f, 0.17f, 0.13f, 0.35f}).Fill().With([](Image& i) { i.SetRaycastTarget(true); });
  auto card = ui::Panel(root, "Content").At(ui::Anchor::Center).Size(960, 1100).Hidden();
  ui::Label(card, "Headline", ui::Key("SubstitutePlayer.Headline"), TextStyle::Headline)
      .At(ui::Anchor::Top, {0, -60})
      .Size(860, 110);
  ui::Label(card, "Text", ui::Key("SubstitutePlayer.Text", {replacedName}))
      .At(ui::Anchor::Top, {0, -190})
      .Size(860, 250);
  // The offset is -60 - 100 - 60 = -220, which is 60 below the badge's lower edge at -160, so the
  // name follows when the marker constants change.
  Text& name = ui::Label(card, "Name", std::string(), TextStyle::Subhead)
                   .At(ui::Anchor::Center, {0, MARKER_POSITION.y - MARKER_SIZE / 2 - 60})
                   .Size(860, 80)
                   .Wrap(false)
                   .BestFit(44);
  Button& next = ui::Button(card, "Next", ui::Key("SubstitutePlayer.Next")).At(ui::Anchor::Bottom, {0, 60});
  return root.AddComponent<SubstitutePlayerDisplay>(root, card.Get(), name, next);
}

SubstitutePlayerDisplay::SubstitutePlayerDisplay(Node& r, Node& c, Text& name, Button& next)
    : root(r), content(c), playerName(name), nextButton(next) {}

Sequence SubstitutePlayerDisplay::Show(const Player& player, Vec2 start) {
  if (playerMarker) playerMarker->Destroy();
  Image& marker = PlayerBadge(root, "Marker", PlayerLooks::Of(player.Id), MARKER_SIZE);
  marker.Place({0.5f, 0.5f}, {0.5f, 0.5f}, MARKER_POSITION, {MARKER_SIZE, MARKER_SIZE});
  // Must come after Place, which puts the badge at its landing point; in the reverse order it
  // would have no way to fly.
  marker.SetWorldPosition(start);
  marker.SetLocalScale({0, 0});
  playerMarker = &marker;
  playerName.SetText(player.Name);
  Sequence s = ui::Sequence(root);
  s.AppendCallback([this] { root.SetActive(true); });
  s.Join(DoAnchorPos(marker, MARKER_POSITION, 0.25));
  s.Join(DoScale(marker, 1.0f, 0.5).SetEase(Ease::OutBack));
  // Appended, so the card waits for the longer of the two badge tweens: the badge lands at 0.25 s,
  // is full size at 0.5 s, and the card has faded in at 0.75 s.
  s.Append(DoFade(content, 1, 0.25).SetEase(Ease::Linear).OnStart([this] {
    content.SetActive(true);
    content.SetInteractable(true);
  }));
  return s;
}

Sequence SubstitutePlayerDisplay::Hide() {
  // Stops taps on the card at once, before it has faded. The root goes off only when both tweens
  // are done, after 0.5 s with a badge.
  content.SetInteractable(false);
  Sequence s = ui::Sequence(root);
  if (playerMarker) s.Join(DoScale(*playerMarker, 0.0f, 0.5).SetEase(Ease::InBack));
  s.Join(DoFade(content, 0, 0.25).SetEase(Ease::Linear));
  s.OnComplete([this] { root.SetActive(false); });
  return s;
}

}  // namespace spl
