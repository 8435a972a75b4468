// pin_it.h — "PinIt": every player in turn sets a pin on a map where he
// believes a place lies; the closest pins score.
//
// The map (Screen/Game/Map) fills the screen below the points badge: pan it
// with a finger, zoom with two (or the mouse wheel) between the whole map
// and a close-up. World maps wrap east-west (the views left and right of
// the centre show the wrapped copies, map_sync.h); other maps end at their
// edges. Over the map: the question in the header and the task card of the
// player whose turn it is (Screen/Game/Board, task.h), Confirm at the foot.
//
// A turn: the card expands in the player's colour and the voice calls him;
// "Los geht's!" collapses it; a tap on the map sets his pin (a drag or a
// pinch does not), further taps move it; Confirm hides the pin from the
// next player and the view flies back to the start. After the last player
// the view flies to frame the true place and every pin (the short way round
// a world map), the mark of the true place grows in, the pins come back one
// by one with the players' result bars, and the players are ranked by the
// distance of their pins (equal distances share a rank), which decides
// their points and the spoken ranking. A finger on a result bar flies to
// that player's pin. Next (at the top) leads to the result.
//
// Bad content: a question whose map is missing or unreadable, or whose
// place lies off its map, is logged (and traced as `error`) and another
// question of the kind is drawn; when none can be shown the mini-game goes
// straight to its result, with no points.
//
// Trace: `answer` for every player (x, y of the pin in map units, the
// distance, correct = close: under 100 map units) and `rank` (players in
// rank order, their ranks).
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/frame_updates.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/view.h"
#include "game/content.h"
#include "minigames/battle_game.h"
#include "minigames/map.h"
#include "minigames/map_sync.h"
#include "minigames/pin.h"
#include "minigames/pin_rules.h"
#include "minigames/result_display.h"
#include "minigames/task.h"

namespace spl {

class PinIt : public BattleGame {
 public:
  explicit PinIt(engine::Scene& scene);
  ~PinIt() override;

  engine::Node& overlay;   // covers the map while it is prepared or left
  engine::Node& safeArea;  // free of interface; its centre is the framing centre
  engine::ScrollView& scrollRect;
  engine::Image& mapBackground;
  std::array<engine::View*, 3> mapCameras{};  // left, centre, right: the map
  std::array<engine::View*, 3> pinCameras{};  // the same for the pins
  engine::Node& board;                        // the task card's area
  MapSync* mapCanvas = nullptr;
  MapSync* mapOverlayCanvas = nullptr;
  engine::Node* target = nullptr;
  Task* task = nullptr;
  engine::Button& confirmButton;
  engine::Button& nextButton;
  std::unique_ptr<PlayerResultDisplayGroup> playerResultDisplayGroup;
  float maxScale = 3;
  std::optional<Map> map;
  engine::Node* mapTransform = nullptr;  // the scroll view's content, sized like the map
  engine::Vec2 mapStartPosition, mapEndPosition;
  float mapStartScale = 1, mapEndScale = 1;
  float minScale = 1;
  std::vector<Pin*> pins;  // by player index
  Pin* activePlayerPin = nullptr;
  engine::Vec2 targetPosition;
  engine::Tween frameTween;
  std::shared_ptr<AudioSequence> confirmAudioSequence;
  std::shared_ptr<PinItContent> content;

  engine::Task<> Start() override;
  engine::Sequence ActivatePlayer();
  void OnMapPointerUp(engine::PointerEvent& eventData);
  engine::Task<> PlayConfirmAudioSequence();
  void OnConfirmClick();
  void Solve();
  void OnPlayerResultPointerDown(int index);
  void OnPlayerResultPointerUp(int index);
  void OnGameNextClick();
  engine::Task<> OnGameNextClickInternal();
  // Flies the view so that map point `position` comes under the safe
  // area's centre at `scale`, zoom and pan together, the short way round.
  engine::Tween Frame(engine::Vec2 position, float scale, double duration = 0.5);

  // The map point under the safe area's centre now.
  engine::Vec2 FramedPoint() const;
  // A pin's place in map coordinates (the point it was set on).
  engine::Vec2 PinPosition(int playerIndex) const;

 private:
  // Loads the current question's map; the reason it cannot be shown, or "".
  engine::Task<std::string> LoadMap();
  void PrepareMap();
  engine::Vec2 SafeCentreWorld() const;

  // The colour behind the map shows only where the map leaves the view bare.
  void UpdateBackground();

  std::unique_ptr<engine::Node> mapLayer_, pinLayer_;
  engine::UpdateSubscription backgroundLate_;
  engine::Signal<engine::PointerEvent&>::Id pointerUpId_ = 0;
  bool turnOpen_ = false, solved_ = false, leaving_ = false;
};

}  // namespace spl
