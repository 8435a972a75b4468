// estimate_it.h — "EstimateIt": every player estimates a number (a year, a
// length, a count) on a vertical slider; the closest estimates score.
//
// The board (Screen/Game/Board): the header with the question and the Task
// card over it (task.h); the scale marks ("Scale"); the slider
// ("SliderGroup/Slider": press or drag along it; its handle carries the
// player's badge and the live number); the players' markers ("Markers",
// one column each) that stay hidden until the solution. Below the board:
// Controls/Down and Controls/Up step to the next scale mark, Confirm takes
// the estimate. After the solution the players' result bars (their ranks;
// a finger on one shows that player's estimate on the slider) take the
// foot of the screen, and Next, at the top, leads to the result.
//
// A turn: the task card expands in the player's colour and the voice calls
// him; "Los geht's" collapses it and opens the slider in the middle; the
// estimate is the slider's value rounded to the question's decimals. After
// the last player: the slider sweeps back and forth and lands on the true
// value just as the solution voice ends, the markers rise, and the players
// are ranked by their distance to the solution (equal distances share a
// rank; ranks 1, 1, 3), which decides their points.
//
// Trace: `answer` for every player (correct = close: within a tenth of the
// range) and `rank` (players in rank order, their ranks).
#pragma once
#include <memory>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/content.h"
#include "minigames/battle_game.h"
#include "minigames/estimate_rules.h"
#include "minigames/estimation_marker.h"
#include "minigames/result_display.h"
#include "minigames/task.h"

namespace spl {

class EstimateIt : public BattleGame {
 public:
  explicit EstimateIt(engine::Scene& scene);

  engine::Node& board;
  engine::Image& background;
  Task* task = nullptr;
  EstimationValue* estimationValue = nullptr;  // the live number on the handle
  engine::Node& estimationValueControls;
  engine::Button* upButton = nullptr;
  engine::Button* downButton = nullptr;
  engine::Node* sliderGroup = nullptr;
  engine::Slider* slider = nullptr;
  engine::Node* markContainer = nullptr;
  engine::Image* barFill = nullptr;
  engine::Node* playerIconContainer = nullptr;
  engine::Node* estimationMarkerGroup = nullptr;
  engine::Node* valueGroup = nullptr;
  engine::Button& confirmButton;
  engine::Button& nextButton;
  std::unique_ptr<PlayerResultDisplayGroup> playerResultDisplayGroup;
  int stepCount = 10;
  int decimals = 0;  // the content's, capped by the settings
  std::shared_ptr<EstimateItContent> content;
  float sliderNormalizedValue = 0.5f;
  float lastSliderNormalizedValue = 0.5f;
  engine::Sequence sliderTween;
  std::vector<EstimationMarker*> estimationMarkers;
  std::vector<EstimationValue*> estimationValues;
  std::vector<double> estimates;

  engine::Task<> Start() override;
  engine::Sequence ActivatePlayer();
  void OnPlayerStarted();
  void OnSliderValueChanged(float value);
  void OnChangeValueClick(bool ceil);
  void OnConfirmClick();
  void Solve();
  std::int64_t GetEstimationError(int playerIndex) const;
  engine::Sequence CreateSolutionSliderTween();
  void OnPlayerResultPointerDown(int index);
  void OnPlayerResultPointerUp(int index);
  void OnGameNextClick();
  engine::Task<> OnGameNextClickInternal();

 private:
  engine::Task<> LoadBackground();
  bool turnOpen_ = false;
  bool solved_ = false;
  engine::Signal<>::Id collapsedId_ = 0;
};

}  // namespace spl
