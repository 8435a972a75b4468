// move_event.h — "MoveEvent": the player may move his figure a few spaces
// on. The picture is the player's quarter of the board (Picture/GameBoardPart)
// with one highlight per possible target (GameBoardPart/Space<i>, i + 1
// spaces away, `EventSettings::moveSpaceCount` of them) and the player's
// figure (GameBoardPart/PlayerMarker), which shows every move in turn.
//
// The move animation, started when the line has loaded and repeated until
// the scene goes: for each target i = 0, 1, ...
//   1. the figure stands on the start space (0)
//   2. highlight i fades in (0.25 s, linear), then the figure fades in
//      (0.25 s, linear) while it takes its first step
//   3. i + 1 steps of one space each, 0.4 s apiece (default easing)
//   4. a pause of 1 s
//   5. highlight and figure fade out together (0.25 s, linear)
// The figure walks along the quarter's bottom track, whose spaces lie
// SPACING apart (SetPlayerMarkerPosition takes the position in spaces).
#pragma once
#include <vector>

#include "engine/anim/tween.h"
#include "engine/ui/image.h"
#include "events/announcement_event.h"
#include "flow/board_pieces.h"

namespace spl {

class MoveEvent : public AnnouncementEvent {
 public:
  static constexpr float BOARD_SIZE = 600;
  static constexpr double STEP = 0.4;

  explicit MoveEvent(engine::Scene& scene);

  MoveGameBoardPart& gameBoardPart;
  std::vector<engine::Node*> spaces;  // element i: i + 1 spaces from the start
  engine::Image& playerMarker;
  engine::Sequence sequence;

  // The figure at `space` spaces along the track (0: the start; fractions between).
  void SetPlayerMarkerPosition(float space);
  float PlayerMarkerPosition() const { return position_; }
  // The centre of space `space` in the board part's rectangle (from its bottom left).
  static engine::Vec2 SpaceCentre(float space);

 protected:
  engine::ClipReference DrawClip() override;
  void Init(const Player& p) override;
  void OnClipLoaded() override;

 private:
  engine::Sequence MoveAnimation();
  float position_ = 0;
};

}  // namespace spl
