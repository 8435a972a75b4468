// game_watch.h — the bot's view of the flight recorder (engine/core/trace.h):
// how far the trace has come, when the game last made progress, the first
// error, and the summary of the game being played.
//
// Progress is every trace line but the ones a waiting screen keeps writing
// (voice clips of the idle moderation, music, requests): a screen that only
// talks is not moving on.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace spl::autoplay {

class GameWatch {
 public:
  GameWatch();  // starts watching the trace
  ~GameWatch();
  GameWatch(const GameWatch&) = delete;
  GameWatch& operator=(const GameWatch&) = delete;

  // Lines written so far: the trace position (the number of the last line).
  std::uint64_t Lines() const { return lines_; }
  // Game time of the last line that shows progress.
  double LastProgress() const { return lastProgress_; }
  // The first error line since `BeginGame`, described with its position.
  const std::optional<std::string>& Error() const { return error_; }

  // Forgets the game before: what follows belongs to a new one.
  void BeginGame();

  struct Player {
    int id = 0;
    std::string name;
    int score = 0;
  };
  // The current game's players in setup order (from its start, or from
  // the `resume` line of a saved game), with their latest scores.
  const std::vector<Player>& Players() const { return players_; }
  // The kinds of the mini-games begun, in order.
  const std::vector<std::string>& MiniGames() const { return miniGames_; }
  // A victory text has been shown.
  bool Victory() const { return victory_; }
  // Every judged answer of the current game (the trace's `answer` lines).
  const std::vector<nlohmann::json>& Answers() const { return answers_; }

 private:
  void See(const nlohmann::json& line);

  int id_ = 0;
  std::uint64_t lines_ = 0;
  double lastProgress_ = 0;
  std::optional<std::string> error_;
  std::vector<Player> players_;
  std::vector<std::string> miniGames_;
  bool victory_ = false;
  std::vector<nlohmann::json> answers_;
};

}  // namespace spl::autoplay
