// task.h — the task card of a battle game: whose turn it is and the question.
//
//   Task& task = Task::Add(board, settings);
//   task.Collapsed.Connect([this] { OnPlayerStarted(); });
//   co_await task.SetPlayer(players[i]);   // expands in the player's colour
//
// Expanded, the card covers the board with the player's badge, "<name>,
// du bist dran!", the question and the button that starts the turn
// ("Collapse"). Collapsed, the card slides down out of sight; the question
// stays readable in the board's header ("Header/Question"), whose button
// "Header/Expand" brings the card back. SetPlayer(null) (the solution) tints
// everything neutral, hides the player's parts and collapses.
//
// Expanded and Collapsed are raised when their slide starts. The buttons
// play their sounds once on the shared sound source.
//
// Nodes: Task/Content (Band, Icon, Name, Info, Question, Collapse) and
// Header (Question, Expand).
#pragma once
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/player.h"

namespace spl {

class Task : public engine::NodeComponent {
 public:
  static constexpr double SLIDE = 0.4;
  static constexpr float HEADER_HEIGHT = 190;

  // Builds the header at the top of `board` and the card over it, with the
  // question `question`; `neutral` is the colour of no player.
  static Task& Add(engine::Node& board, const std::string& question, engine::Color neutral);
  Task(engine::Node& canvasGroup, engine::Node& content, engine::Node& header);

  engine::Signal<> Expanded;
  engine::Signal<> Collapsed;

  engine::Node& canvasGroup;
  engine::Node& content;
  engine::Node& header;
  engine::Image* fill = nullptr;
  std::vector<engine::Image*> playerColorImages;
  engine::Node* playerIconContainer = nullptr;
  engine::Node* playerIcon = nullptr;
  engine::Text* playerName = nullptr;
  engine::Text* task = nullptr;        // the question on the card
  engine::Text* headerTask = nullptr;  // ... and in the header
  engine::Node* info = nullptr;
  engine::Button* collapseButton = nullptr;
  engine::Button* expandButton = nullptr;
  engine::Color neutralColor;
  engine::ClipReference expandSound, collapseSound;
  bool isExpanded = true;

  engine::Sequence SetPlayer(const PlayerPtr& player);
  engine::Tween Expand();
  engine::Tween Collapse();
  void OnExpandClick();
  void OnCollpaseClick();  // (spelled so)
  void SetQuestion(const std::string& question);
};

}  // namespace spl
