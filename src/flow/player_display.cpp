/*
 * Builds the pieces that show a player and fills them with that player's look. An Add function
 * creates the nodes with the look of id -1 and attaches a component that refers to its parts; Init
 * then applies a real player. The pieces nest: PlayerImage is the figure inside the marker, button
 * and board, and PlayerMarker is the picture of the buzzer. Blend and Select also return their
 * animation as a Sequence, so a caller can wait for it. The ActivePlayer functions change nothing
 * when there is no game manager or active player.
 */
#include "flow/player_display.h"

#include "app/game_manager.h"
#include "app/ui_layout.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
// The soft disc under a marker: the player's colour, light.
Color BackgroundOf(const Color& c) { return c.WithAlpha(0.35f); }
}  // namespace

// ---------------------------------------------------------------- PlayerImage

PlayerImage& PlayerImage::Add(Node& parent, std::string name, float size) {
  Image& badge = PlayerBadge(parent, std::move(name), PlayerLooks::Of(-1), size);
  // The badge must have a Text child called "Symbol", because the result of the lookup is
  // dereferenced.
  return badge.AddComponent<PlayerImage>(badge, *badge.FindAs<Text>("Symbol"));
}

void PlayerImage::Init(int playerId) {
  const PlayerLook& look = PlayerLooks::Of(playerId);
  image.SetColor(look.color);
  symbol.SetText(look.symbol);
  // The symbol's colour is derived from the disc's, so the two have to be set together.
  symbol.SetColor(ReadableOn(look.color));
}

// The active player is read once, here. If it changes later, the image keeps the old figure until
// Init is called again.
PlayerImage& ActivePlayerImage(Node& parent, std::string name, float size) {
  PlayerImage& image = PlayerImage::Add(parent, std::move(name), size);
  if (const GameManager* game = GameManager::Instance(); game && game->ActivePlayer()) image.Init(*game->ActivePlayer());
  return image;
}

// Uses the colour stored in the player itself, whereas the other pieces look theirs up in
// PlayerLooks by id.
void ActivePlayerGraphic(Graphic& graphic) {
  if (const GameManager* game = GameManager::Instance(); game && game->ActivePlayer())
    graphic.SetColor(game->ActivePlayer()->Color);
}

void ActivePlayerIcon(Text& icon, const Color& background) {
  if (const GameManager* game = GameManager::Instance(); game && game->ActivePlayer()) {
    icon.SetText(PlayerLooks::Of(game->ActivePlayer()->Id).symbol);
    icon.SetColor(ReadableOn(background));
  }
}

// --------------------------------------------------------------- PlayerMarker

PlayerMarker& PlayerMarker::Add(Node& parent, std::string name) {
  Node& marker = ui::Group(parent, std::move(name)).At(ui::Anchor::Center).Size(SIZE, SIZE);
  Image& background = ui::Box(marker, "Background", BackgroundOf(PlayerLooks::Of(-1).color))
                          .Sprite(Shapes::Disc(SIZE))
                          .Fill();
  background.SetType(ImageType::Sliced);
  PlayerImage& icon = PlayerImage::Add(marker, "Icon", SIZE);
  return marker.AddComponent<PlayerMarker>(marker, background, icon);
}

void PlayerMarker::Init(const Player& player) {
  background.SetColor(BackgroundOf(PlayerLooks::Of(player.Id).color));
  icon.Init(player);
}

// --------------------------------------------------------------- PlayerButton

PlayerButton& PlayerButton::Add(Node& parent, std::string name) {
  Button& b = ui::Button(parent, std::move(name), std::string()).Size(720, 130);
  // The button gets its own text below, so a label that came with it is removed.
  if (Text* label = ui::LabelOf(b)) label->Destroy();
  PlayerImage& icon = PlayerImage::Add(b, "Icon", 96);
  ui::Ref<Image>(icon.image).At(ui::Anchor::Left, {24, 0});
  Text& text = ui::Label(b, "Text", std::string(), TextStyle::Button)
                   .Fill(140, 0, 40, 0)
                   .Align(TextAlign::MiddleLeft)
                   .BestFit(40);
  return b.AddComponent<PlayerButton>(b, icon, text);
}

PlayerButton& PlayerButton::Init(const Player& player) {
  const Color fill = PlayerLooks::Of(player.Id).color;
  button.SetColor(fill);
  // Has to run before the disc colour is set below: Init paints the disc in the player's full
  // colour, which would not stand out from a button filled with the same one.
  icon.Init(player);
  // On a button of its own colour the figure is a light disc with the symbol.
  icon.image.SetColor({1, 1, 1, 0.3f});
  icon.symbol.SetColor(ReadableOn(fill));
  text.SetText(player.Name);
  text.SetColor(ReadableOn(fill));
  return *this;
}

// ---------------------------------------------------------------- PlayerBoard

PlayerBoard& PlayerBoard::Add(Node& parent, std::string name, float size) {
  Node& node = ui::Group(parent, std::move(name)).At(ui::Anchor::Center).Size(size, size);
  PlayerImage& temp = PlayerImage::Add(node, "Temp", size);
  PlayerImage& image = PlayerImage::Add(node, "Image", size);
  // The two images share one place and size. This one is needed just for the outgoing figure, so
  // it stays inactive until Blend.
  temp.image.SetActive(false);
  return node.AddComponent<PlayerBoard>(node, temp, image);
}

// Shows the player at once and resets what a blend leaves behind: the figure is opaque again and
// the outgoing image is off.
void PlayerBoard::Init(const Player& player) {
  playerImage.Init(player);
  playerImage.image.SetAlpha(1);
  temp.image.SetActive(false);
  shownId_ = player.Id;
}

// Moves the shown figure to temp and puts the new one, still transparent, in playerImage. Going
// from id 2 to id 4, temp takes the look of 2 at alpha 1 and playerImage that of 4 at alpha 0. If
// nothing was shown yet (shownId_ is -1), temp stays inactive and the new figure simply fades in.
Sequence PlayerBoard::Blend(const Player& player) {
  if (shownId_ >= 0) temp.Init(shownId_);
  temp.image.SetActive(shownId_ >= 0);
  temp.image.SetAlpha(1);
  playerImage.Init(player);
  // Follows Init because Init sets the whole colour, alpha included.
  playerImage.image.SetAlpha(0);
  // Updated now, not when the fade ends, so another Blend during the fade takes this player as the
  // outgoing one.
  shownId_ = player.Id;
  Sequence s = ui::Sequence(node);
  s.Insert(0, DoFade(temp.image, 0, BLEND_DURATION).SetEase(Ease::Linear));
  s.Insert(0, DoFade(playerImage.image, 1, BLEND_DURATION).SetEase(Ease::Linear));
  return s;
}

// --------------------------------------------------------------- PlayerBuzzer

class PlayerBuzzer& PlayerBuzzer::Add(Node& parent, std::string name) {
  Button& b = ui::Button(parent, std::move(name), std::string()).Size(PlayerMarker::SIZE, PlayerMarker::SIZE);
  if (Text* label = ui::LabelOf(b)) label->Destroy();
  b.SetColor({1, 1, 1, 0});  // the marker is the picture; the whole square takes the tap
  b.SetShadow({});
  PlayerMarker& marker = PlayerMarker::Add(b, "Marker");
  // The marker covers the button, so it is left out of hit testing and taps reach the button
  // beneath.
  ui::Ref<Node>(marker.rectTransform).NoHit();
  return b.AddComponent<PlayerBuzzer>(b, marker);
}

void PlayerBuzzer::Init(const Player& player) {
  playerMarker.Init(player);
  const PlayerAnchorInfo& seat = player.AnchorInfo;
  button.SetAnchors(seat.anchor, seat.anchor);
  button.SetAnchoredPosition(seat.anchoredPosition);
  // Cancels the button's own offset. With a seat offset of (0, 120) the background sits at (0,
  // -120) inside the button, which puts it back on the seat's anchor point.
  playerMarker.background.SetAnchoredPosition({-seat.anchoredPosition.x, -seat.anchoredPosition.y});
  playerMarker.background.SetLocalScale({1.9f, 1.9f});
  playerMarker.icon.image.SetRotation(seat.rotation);
}

// The four tweens inserted at 0 run together until 0.5 s, the pause lasts until 1.5 s and the
// shrinking ends at 1.9 s, which is how long a caller waits for the sequence.
Sequence PlayerBuzzer::Select() {
  // Comes before the tweens because position {0, 0} is relative to the anchors: it means the
  // centre only once they are at 0.5.
  Layout::SetAnchors(button, 0.5f, 0.5f, 0.5f, 0.5f);
  Sequence s = ui::Sequence(button);
  s.Insert(0, DoAnchorPos(button, {0, 0}, 0.5));
  s.Insert(0, DoAnchorPos(playerMarker.background, {0, 0}, 0.5));
  s.Insert(0, DoScale(playerMarker.background, 1.0f, 0.5));
  s.Insert(0, DoRotate(playerMarker.icon.image, 0, 0.5));
  s.AppendInterval(1.0);
  s.Append(DoScale(button, 0.0f, 0.4).SetEase(Ease::InBack));
  return s;
}

}  // namespace spl
