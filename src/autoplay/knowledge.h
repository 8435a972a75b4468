// knowledge.h — what the bot knows: the answer to the question on the
// board, as a player who knows it would. It reads the game's current
// question and nothing else, and never changes the game; where the answer
// is on the screen the bot finds out by reading the screen (the texts).
#pragma once
#include <array>
#include <optional>
#include <string>

namespace spl::autoplay {

struct QuizAnswer {
  std::string task;
  std::array<std::string, 4> items;
  int solution = 0;  // the right item, 1..4
};
struct OrderAnswer {
  std::string task;
  std::array<std::string, 4> items;
  std::string solution;  // the items from the top, as digits ("3142")
};
struct EstimateAnswer {
  std::string task;
  double solution = 0, min = 0, max = 0;
};

// The current question of that kind, or none (another kind, no game).
std::optional<QuizAnswer> CurrentQuiz();
std::optional<OrderAnswer> CurrentOrder();
std::optional<EstimateAnswer> CurrentEstimate();

}  // namespace spl::autoplay
