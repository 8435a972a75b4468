// result_display.h — the result bars of a battle mini-game: one bar per
// player after the solution, showing the player's rank ("1.") or a tick or
// a cross. Holding a finger on a bar hides the others, so the game can show
// that player's answer alone.
//
//   PlayerResultDisplayGroup bars(scene, canvas);   // a row, hidden bars
//   bars.Init();                                    // one bar per player
//   bars.PlayerResultDisplays[i]->InitRank(rank);   // or InitCorrect(ok)
//   co_await bars.Show();                           // bar i at 0.5 i s
//   bars.PointerDown.Connect([this](int i) { ShowOnlyAnswerOf(i); });
//
// ShowResult grows a bar from nothing to its height (0.75 s, OutBack) and
// plays its sound as it starts (the correct sound for a rank or a tick, the
// incorrect one for a cross). The node paths are
// "<canvas>/PlayerResultDisplayGroup/Result<i>" (i = player index).
#pragma once
#include <vector>

#include "engine/anim/tween.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/signal.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/text.h"
#include "game/player.h"

namespace spl {

class ResultIcon;

class PlayerResultDisplay : public engine::NodeComponent {
 public:
  static constexpr float WIDTH = 200, HEIGHT = 340;

  // A bar (hidden until ShowResult) as the last child of `row`.
  static PlayerResultDisplay& Add(engine::Node& row);
  PlayerResultDisplay(engine::Node& bar, engine::Node& content);
  ~PlayerResultDisplay() override;

  engine::Signal<engine::PointerEvent&> PointerDown, PointerUp;
  engine::Node& rectTransform;  // the bar's slot in the row
  engine::Node& canvasGroup;    // what fades (Show / Hide)
  std::vector<engine::Graphic*> playerColorGraphics;
  engine::Node* rankIcon = nullptr;
  engine::Text* rankText = nullptr;
  ResultIcon* correctIcon = nullptr;
  ResultIcon* incorrectIcon = nullptr;
  engine::ClipReference correctSound, incorrectSound;
  engine::ClipReference sound;  // played when the bar is revealed
  PlayerPtr Player;

  void Init(PlayerPtr player);
  void InitRank(int rank);
  void InitCorrect(bool isCorrect);
  engine::Sequence ShowResult();
  // Blocks input / lets it through at once and fades to 1 / 0 (0.25 s).
  engine::Tween Show();
  engine::Tween Hide();
};

class PlayerResultDisplayGroup {
 public:
  // The (empty) row near the foot of `parent`, above the score bars' place.
  explicit PlayerResultDisplayGroup(engine::Node& parent);
  PlayerResultDisplayGroup(const PlayerResultDisplayGroup&) = delete;
  PlayerResultDisplayGroup& operator=(const PlayerResultDisplayGroup&) = delete;

  engine::Signal<int> PointerDown, PointerUp;  // with the bar's index
  engine::HorizontalLayoutGroup& row;
  std::vector<PlayerResultDisplay*> PlayerResultDisplays;  // player order

  // One bar per player of the game in progress, in order (again: anew).
  void Init();
  // Bar i's ShowResult at 0.5 i s.
  engine::Sequence Show();

  // A finger on bar i hides the other bars; lifting it shows them again.
  void OnPlayerResultDisplayPointerDown(int index);
  void OnPlayerResultDisplayPointerUp(int index);
};

}  // namespace spl
