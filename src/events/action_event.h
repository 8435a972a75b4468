// action_event.h — "ActionEvent": the moderator names an action to carry
// out on the board. The picture is the player's quarter of the board with a
// move on it and the player's badge (Picture/GameBoardPart,
// Picture/PlayerMarker). Nothing else happens when it is completed.
#pragma once
#include "events/announcement_event.h"
#include "flow/board_pieces.h"

namespace spl {

class ActionEvent : public AnnouncementEvent {
 public:
  explicit ActionEvent(engine::Scene& scene);

  MoveGameBoardPart& gameBoardPart;
  engine::Node& playerMarker;

 protected:
  engine::ClipReference DrawClip() override;
  void Init(const Player& p) override;
};

}  // namespace spl
