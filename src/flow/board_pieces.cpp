/*
 * Builds the board's nodes and paints them for the players. GameBoard::Add lays four quarters from
 * GameBoardPart::Add round the device and turns them into place; GameBoard::Init then gives the
 * quarters their colours and sets the figures on them, and can run again for another set of
 * players. PlayerMarkers is empty until Init has run. The structs hold references into the node
 * tree, so a copy stands for the same nodes.
 */
#include "flow/board_pieces.h"

#include <algorithm>

#include "app/game_manager.h"
#include "engine/ui/ui.h"
#include "flow/board_pictures.h"
#include "flow/flow_settings.h"
#include "ui/player_pieces.h"
#include "ui/result_icon.h"
#include "ui/widgets/double_sided_image.h"

namespace spl {

using namespace engine;

namespace {
constexpr int COLOURS = 4;
constexpr float FIGURE = 0.36f;  // of a quarter's size

// The quarters' corners of the board, in seating order (clockwise from the
// bottom left); anchors of the board's rectangle.
const Vec2 SEAT_CORNERS[COLOURS] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
}  // namespace

GameBoardPart GameBoardPart::Add(Node& parent, std::string name, float size) {
  Image& image = ui::Picture(parent, std::move(name), board::BoardPart(0)).NoHit();
  image.SetSizeDelta({size, size});
  const float field = size * 0.24f;
  // Its offset runs from the quarter's top left corner to the field's centre: at size 372 the
  // field is about 89 across, 93 to the right and 231 down.
  auto& action = DoubleSidedImage::Add(image, "ActionField", board::ActionFieldBack(), board::ActionFieldFront());
  // Between the quarter's middle and the inner edge, clear of the track and the device.
  action.rectTransform.Place({0, 1}, {0.5f, 0.5f}, {size * 0.25f, -size * 0.62f}, {field, field});
  action.rectTransform.SetActive(false);  // the tutorial and the events show it
  Image& marker = ui::Picture(action.rectTransform, "ActionMarker", board::ActionMarker()).NoHit().Active(false);
  marker.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {field * 0.6f, field * 0.6f});
  Node& figures = ui::Group(image, "PlayerMarkers").NoHit();
  figures.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size * FIGURE, size * FIGURE});
  return {image, action, marker, figures};
}

GameBoard& GameBoard::Add(Node& parent, std::string name, float size) {
  Node& root = ui::Group(parent, std::move(name)).NoHit();
  root.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
  // Taking off 8 leaves a gap of 16 between neighbouring quarters: at size 760 a quarter is 372
  // across and two of them fill 744.
  const float part = size * 0.5f - 8;
  std::vector<GameBoardPart> parts;
  for (int seat = 0; seat < COLOURS; ++seat) {
    GameBoardPart p = GameBoardPart::Add(root, "Part" + std::to_string(seat), part);
    p.image.Place(SEAT_CORNERS[seat], SEAT_CORNERS[seat], {0, 0}, {part, part});
    // Each quarter turns so that its track (drawn along the picture's lower
    // and right edges) runs along the board's rim.
    p.image.SetPivot({0.5f, 0.5f});
    // The pivot moves from the corner to the middle so that a turn keeps the quarter in its place;
    // the position must then shift inwards by half a quarter. At part 372 the bottom left one goes
    // to (186, 186), the top right one to (-186, -186).
    p.image.SetAnchoredPosition({(SEAT_CORNERS[seat].x - 0.5f) * -part, (SEAT_CORNERS[seat].y - 0.5f) * -part});
    // Seat 3, bottom right, needs no turn because its rim is already the picture's lower and right
    // edges; seats 0, 1 and 2 get -90, -180 and -270 degrees.
    const float turn = -90.0f * static_cast<float>((seat + 1) % COLOURS);
    p.image.SetRotation(turn);
    p.playerMarkerContainer.SetRotation(-turn);  // the figures stand upright
    p.actionField.rectTransform.SetRotation(-turn);
    parts.push_back(p);
  }
  Image& device = ui::Picture(root, "Device", board::Device()).NoHit();
  device.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size * 0.22f, size * 0.374f});
  return root.AddComponent<GameBoard>(root, device, std::move(parts));
}

GameBoard::GameBoard(Node& rectTransform, Image& device, std::vector<GameBoardPart> parts)
    : rectTransform(rectTransform), device(device), gameBoardParts(std::move(parts)) {}

void GameBoard::Init() {
  const int seats = static_cast<int>(FlowSettings::Current().playerAnchorSelection.playerAnchorInfos.size());
  // At least four seats are assumed, so with two configured seats orders 0 and 1 take neighbouring
  // quarters, not opposite ones. Without a GameManager nothing changes.
  if (GameManager* manager = GameManager::Instance()) Init(manager->Players(), std::max(seats, COLOURS));
}

void GameBoard::Init(const std::vector<PlayerPtr>& players, int seatCount) {
  for (Image* m : PlayerMarkers)
    if (m) m->Destroy();
  // Indexed by the player's Index, not by seat. An entry stays null when its player is skipped
  // below, so readers have to check it.
  PlayerMarkers.assign(players.size(), nullptr);
  std::vector<int> left;  // the working copy of the colours
  for (int id = 0; id < COLOURS; ++id) left.push_back(id);
  const int parts = static_cast<int>(gameBoardParts.size());
  std::vector<bool> taken(gameBoardParts.size(), false);
  std::vector<PlayerPtr> seated = players;
  // A copy is sorted, so the caller's list keeps its order; players with an equal Order claim
  // quarters in list order.
  std::stable_sort(seated.begin(), seated.end(),
                   [](const PlayerPtr& a, const PlayerPtr& b) { return a->AnchorInfo.Order < b->AnchorInfo.Order; });
  for (const PlayerPtr& p : seated) {
    const int order = p->AnchorInfo.Order;
    if (order < 0 || order >= std::max(seatCount, 1) || p->Index < 0 ||
        p->Index >= static_cast<int>(PlayerMarkers.size()))
      continue;
    // Integer division shares out the seats: with five of them, orders 0 to 4 give quarters 0, 0,
    // 1, 2 and 3.
    int seat = order * parts / std::max(seatCount, 1);
    // Goes round once at most. With all quarters taken it ends where it began, and the next check
    // drops the player.
    for (int k = 0; k < parts && taken[static_cast<std::size_t>(seat)]; ++k) seat = (seat + 1) % parts;
    if (taken[static_cast<std::size_t>(seat)]) continue;  // more players than quarters
    GameBoardPart& part = gameBoardParts[static_cast<std::size_t>(seat)];
    part.image.SetSprite(board::BoardPart(p->Id));
    left.erase(std::remove(left.begin(), left.end(), p->Id), left.end());
    taken[static_cast<std::size_t>(seat)] = true;
    Image& figure = ui::Picture(part.playerMarkerContainer, "PlayerMarker" + std::to_string(p->Index),
                                board::Figure(p->Id))
                        .NoHit()
                        .Fill();
    PlayerMarkers[static_cast<std::size_t>(p->Index)] = &figure;
  }
  // Unplayed colours go out by ascending id: with ids 2 and 0 on quarters 0 and 1, left holds 1
  // and 3, which go to quarters 2 and 3.
  std::size_t next = 0;
  for (std::size_t seat = 0; seat < gameBoardParts.size(); ++seat)
    if (!taken[seat] && next < left.size()) gameBoardParts[seat].image.SetSprite(board::BoardPart(left[next++]));
}

MoveGameBoardPart& MoveGameBoardPart::Add(Node& parent, std::string name, float size) {
  Image& image = ui::Picture(parent, std::move(name), board::BoardPart(0)).NoHit();
  image.SetSizeDelta({size, size});
  // The move runs along the bottom track: from its second field to its fourth.
  const float figure = size * 0.26f, y = size * (40.0f / board::BOARD_PART);
  Image& start = ui::Picture(image, "Start", board::Figure(0)).NoHit().Alpha(0.45f);
  // Positions are texels of the quarter's picture scaled to size: at 320 the figures stand at x
  // 105 and 225, y 40. The pivot is at the foot, so a larger figure still stands on the track.
  start.Place({0, 0}, {0.5f, 0}, {size * (105.0f / board::BOARD_PART), y}, {figure, figure});
  Image& end = ui::Picture(image, "End", board::Figure(0)).NoHit();
  end.Place({0, 0}, {0.5f, 0}, {size * (225.0f / board::BOARD_PART), y}, {figure, figure});
  return image.AddComponent<MoveGameBoardPart>(image, start, end);
}

MoveGameBoardPart::MoveGameBoardPart(Image& image, Image& start, Image& end) : image(image), start(start), end(end) {}

void MoveGameBoardPart::Init(int playerId) {
  image.SetSprite(board::BoardPart(playerId));
  start.SetSprite(board::Figure(playerId));
  end.SetSprite(board::Figure(playerId));
}

Card Card::Add(Node& parent, std::string name) {
  Node& root = ui::Group(parent, std::move(name)).NoHit();
  root.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 340});
  auto& image = DoubleSidedImage::Add(root, "Image", board::CardBack(), board::CardFront());
  image.rectTransform.FillParent();
  ResultIcon& winner = ResultIcon::Add(root, "WinnerIcon", ResultIcon::Kind::Tick, 120);
  winner.Init(PlayerLooks::Of(2).color);
  ResultIcon& loser = ResultIcon::Add(root, "LoserIcon", ResultIcon::Kind::Cross, 120);
  loser.Init(PlayerLooks::Of(0).color);
  return {root, root, image, winner, loser};
}

}  // namespace spl
