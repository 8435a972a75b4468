// player_anchor_selection.h — "PlayerAnchorSelection": every player drags a
// marker from the middle row to their seat at the screen's edge.
//
// The seats come from FlowSettings (in seating order; `Order` is the
// position). The device's orientation when the screen starts becomes the
// game's default. A marker dropped anywhere lands on the nearest seat; one
// dropped on an occupied seat pushes the other marker to the free seat
// nearest to that marker (often the seat the dropped one came from). The
// next button shows while every player has a seat; a hand shows which
// marker still needs a seat (after 5 s, then every 2 s, never during a drag).
//
// Next stores the seating order (`GameManager::InitExtraMarkerPlayers`) and
// goes on to "StartingPlayer" ("GameSetup" in the tutorial); back returns to
// "PlayerSetup" ("DevicePlacing"). Either leaves once: further taps do
// nothing.
//
// Node paths: PlayerAnchorSelection/Screen/{Card/{Headline, Text},
// Seats/Seat<i>/..., Markers/Marker<i>/Marker, Buttons/{Back, Next}}; a
// seated marker lives under its seat (Seats/Seat<i>/Marker<j>).
#pragma once
#include <vector>

#include "audio/audio_sequence.h"
#include "audio/idle_moderation.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "flow/player_anchor.h"

namespace spl {

class PlayerAnchorSelection {
 public:
  static constexpr float MARKER_SPACING = 181.333f;
  static constexpr float MARKER_ROW_Y = -192;

  explicit PlayerAnchorSelection(engine::Scene& scene);
  struct Parts;  // the built layout (player_anchor_selection.cpp)
  PlayerAnchorSelection(engine::Scene& scene, const Parts& parts);

  engine::Node& canvasGroup;
  engine::Node& nextButton;
  std::vector<PlayerAnchor*> playerAnchors;  // in seating order
  std::vector<PlayerAnchorMarker*> markers;  // in players order
  IdleModeration idleModeration;
  AudioSequence audioSequence;

  void OnMarkerBeginDrag(PlayerAnchorMarker& marker);
  void OnMarkerEndDrag(PlayerAnchorMarker& marker);
  bool IsSelectionComplete() const;
  bool IsAnyMarkerDragged() const;
  PlayerAnchorMarker* GetHintMarker() const;
  void ShowHint(double delay);
  void OnNextClick();
  void OnBackClick();
  void Switch(const std::string& sceneToLoad, bool isForwards);

 private:
  engine::Task<> Start();
  engine::Task<> Hint(double delay);

  engine::Scene& scene_;
  engine::Node& seats_;
  engine::Node& row_;
  engine::TaskHandle hintCoroutine_;
  bool leaving_ = false;
};

}  // namespace spl
