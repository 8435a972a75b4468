// player_anchor.h — a seat at the screen's edge and the marker a player drags
// onto it (the seat selection, player_anchor_selection.h).
//
// A seat (`PlayerAnchor`) is a marker-sized place with both anchors at its
// `PlayerAnchorInfo.anchor` and its offset `anchoredPosition`: an empty ring
// where the marker goes and a soft bump at the edge in front of the player.
//
// A marker (`PlayerAnchorMarker`) is a small root node in the row container
// (`originalParent`) holding the player's `PlayerMarker` (the inner marker,
// which is what moves and what the finger grabs) and the hint's hand.
//   drag begins  the marker comes back to the row container where it is on
//                screen, in front; its background and icon relax (0.3 s);
//                the grab point is kept, so it stays under the finger
//   drag         the inner marker follows the finger
//   drag ends    the drop sound; `EndDrag` (the screen picks the seat)
//   seat set     the player's `AnchorInfo` becomes the seat's; the marker
//                moves under the seat without a jump and, over 0.3 s, glides
//                to the seat's centre while its background grows (1.9) into
//                the bump at the edge and the icon turns to face the player
//
// Node layout: Marker<i>/{Marker/{Background, Icon}, Pointer}; a seat is
// Seat<i>/{Bump, Ring}.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/signal.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "flow/player_display.h"
#include "game/player.h"

namespace spl {

class PlayerAnchorMarker;

class PlayerAnchor : public engine::NodeComponent {
 public:
  static constexpr float BACKGROUND_SCALE = 1.9f;

  // A seat `name` on `parent` (a node that spans the screen).
  static PlayerAnchor& Add(engine::Node& parent, std::string name);
  explicit PlayerAnchor(engine::Node& rectTransform) : rectTransform(rectTransform) {}

  engine::Node& rectTransform;
  PlayerAnchorInfo Info;
  PlayerAnchorMarker* Marker = nullptr;

  void Init(const PlayerAnchorInfo& info);
};

class PlayerAnchorMarker : public engine::NodeComponent {
 public:
  static constexpr double MOVE_DURATION = 0.3;
  static constexpr float HINT_DISTANCE = 160;

  static PlayerAnchorMarker& Add(engine::Node& parent, std::string name, engine::ClipReference endDragSound);
  PlayerAnchorMarker(engine::Node& root, PlayerMarker& playerMarker, engine::Text& pointer);

  engine::Signal<PlayerAnchorMarker&> BeginDrag;
  engine::Signal<PlayerAnchorMarker&> EndDrag;
  engine::Node& root;
  PlayerMarker& playerMarker;
  engine::Text& pointer;
  engine::ClipReference endDragSound;
  engine::Node* originalParent = nullptr;
  PlayerPtr player;

  void Init(PlayerPtr player);
  PlayerAnchor* GetPlayerAnchor() const { return playerAnchor_; }
  void SetPlayerAnchor(PlayerAnchor* seat);
  // The seat nearest to the inner marker (squared world distance; the first
  // on a tie); null for none.
  PlayerAnchor* FindClosestPlayerAnchor(const std::vector<PlayerAnchor*>& anchors) const;
  PlayerAnchor* FindClosestFreePlayerAnchor(const std::vector<PlayerAnchor*>& anchors) const;
  bool IsDragged() const { return isDragged_; }
  // The hand appears and the marker bobs down and up by HINT_DISTANCE; a
  // hint that still runs is handed back instead of a new one.
  engine::Sequence ShowHint();
  void HideHint();

  void OnBeginDrag(engine::PointerEvent& e);
  void OnDrag(engine::PointerEvent& e);
  void OnEndDrag(engine::PointerEvent& e);

 private:
  // Moves the root under `parent`'s centre; the inner marker keeps its place on screen.
  void MoveTo(engine::Node& parent);

  PlayerAnchor* playerAnchor_ = nullptr;
  engine::Vec2 dragOffset_;
  engine::Sequence hintSequence_;
  bool isDragged_ = false;
};

}  // namespace spl
