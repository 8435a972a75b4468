// score_display_group.h — the players' score bars at the foot of every game
// screen: one upright bar per player, its height proportional to the score,
// its number counting up to it.
//
//   PlayerScoreDisplayGroup* bars = PlayerScoreDisplayGroup::Instance();
//   sequence.Insert(0.5, bars->Show(maxScore, 488));   // grow to the scores
//   co_await bars->Hide();                             // and shrink away
//
// The row lives in the shared interface (GlobalUi's upper canvas, under its
// buttons) and survives scene switches; `InstallScoreDisplays` builds it
// with every base scene (result_screens.h). It follows the game: a new
// players list builds its bars, GlobalUi::Reset resets it, and
// GameManager::EndMiniGame hides it through `hideScoreDisplays`.
//
// Heights (CalculateHeight): MIN_HEIGHT (360) at score 0 or when maxScore
// <= 0, else 360 + (maxHeight - 360) * score / maxScore; callers pass 488
// (splashes, results), 616 (tutorial splashes) and 760 (victory). A bar of
// height 0 is gone; below 160 it fades with its height.
//
// Every call but Init and Reset returns its animation, built of fresh
// tweens: insert it into a sequence in the same frame, or wait for it. The
// number and the height of a bar each have one animation at a time: a new
// Show, Hide or ShowIdle replaces the running one when it begins.
//
// Each bar carries the player's colour and symbol, so no one tells the bars
// apart by colour alone.
#pragma once
#include <vector>

#include "app/shared/singleton.h"
#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/player.h"

namespace spl {

struct ResultSettings;

class PlayerScoreDisplay : public engine::NodeComponent {
 public:
  static constexpr float MIN_HEIGHT = 360;
  static constexpr float IDLE_HEIGHT = 280;       // ShowIdle: the bars wait at this height
  static constexpr float IDLE_PULSE_HEIGHT = 272;  // ... and dip to this one, forever

  // Builds one bar (`barWidth` wide, height 0) as the last child of `row`.
  static PlayerScoreDisplay& Add(engine::Node& row, float barWidth);
  PlayerScoreDisplay(engine::Node& bar, engine::Image& fill, engine::Node& icon, engine::Text& score);
  ~PlayerScoreDisplay() override;

  engine::Node& rectTransform;
  std::vector<engine::Image*> fills;  // tinted in the player's colour
  engine::Node& icon;                 // the player's badge; flying badges and effects go under it
  engine::Text& score;
  int currentScore = 0;               // the number shown
  PlayerPtr Player;
  engine::Tween IdleTween;            // the endless pulse of ShowIdle

  // The visible height (the layout size follows: height / Scale).
  float Height() const { return height_; }
  void SetHeight(float height);
  // The uniform local scale; the visible height stays.
  float Scale() const;
  void SetScale(float scale);

  // Remembers the player, shows his badge and tints the bar.
  void Init(PlayerPtr player);
  // The number counts to the player's Score and the height moves to
  // CalculateHeight(maxScore, maxHeight), both over `duration` (the height
  // with `ease`). The targets are taken now.
  engine::Sequence Show(double duration, engine::Ease ease, int maxScore, float maxHeight);
  // Hides the number and sinks to IDLE_HEIGHT (0.4 s), then pulses.
  engine::Sequence ShowIdle();
  // The number is 0 at once (the next Show counts from 0); the height sinks
  // to 0 over 0.5 s.
  engine::Tween Hide();
  // A burst in the player's colour and a star behind the badge.
  void InstantiateVictoryEffect();
  // Shows min(score, the player's Score).
  void SetScore(int score);
  float CalculateHeight(int maxScore, float maxHeight) const;

 private:
  void UpdateLayoutSize();
  float height_ = 0;
};

class PlayerScoreDisplayGroup : public Singleton<PlayerScoreDisplayGroup> {
 public:
  // Builds the (empty) row at the foot of `canvas`, below its other children.
  PlayerScoreDisplayGroup(engine::Node& canvas, const ResultSettings& settings);
  ~PlayerScoreDisplayGroup() override;

  engine::Node& canvasGroup;
  engine::HorizontalLayoutGroup& horizontalLayoutGroup;
  float spacing;
  float maxWidth;
  float barWidth;
  std::vector<PlayerScoreDisplay*> PlayerScoreDisplays;  // index = Player.Index

  // Reset, then one bar per player of GameManager::Players, in order.
  void Init();
  // The normal spacing again; every bar destroyed.
  void Reset();
  // Bar i's Show(0.75, OutBack, ...) at 0.1 i s. Without arguments: the
  // highest score and 488.
  engine::Sequence Show();
  engine::Sequence Show(int maxScore, float maxHeight);
  // Bar i's ShowIdle at 0.1 i s.
  engine::Sequence ShowIdle();
  // The victory: every number shows again; all bars rise together from 276
  // and count from 0 over 5 s, each stopping at its own score; then the
  // winners' effects, and their bars widen (1.375 for one winner, 1.28125
  // for two, 1.25 for three, else 1.1875) over 0.25 s; the gaps shrink
  // when the row would grow past maxWidth.
  engine::Sequence ShowWinners(const std::vector<PlayerPtr>& winners, float maxHeight);
  // Bar i's Hide at 0.1 i s.
  engine::Sequence Hide();

  // The bar of `player` (null when it has none).
  PlayerScoreDisplay* DisplayOf(const Player& player) const;
  // The widening of the winners' bars for `winners` winners.
  static float WinnerScale(int winners);

 private:
  int HighestScore() const;
  void FitRow();
  float sharedHeight_ = 0;
  int sharedScore_ = 0;
  float sharedScale_ = 1;
};

}  // namespace spl
