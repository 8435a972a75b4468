/*
 * Folds the trace, line by line, into the state of the current game. BeginGame clears what belongs
 * to a single game, while the line count and the time of the last progress run on across games.
 */
#include "autoplay/game_watch.h"

#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace spl::autoplay {

GameWatch::GameWatch() : lastProgress_(engine::Time::Now()) {
  id_ = engine::Trace::AddWatcher([this](const nlohmann::json& line) { See(line); });
}

// The watcher has captured `this`, so it must be gone before the object is.
GameWatch::~GameWatch() { engine::Trace::RemoveWatcher(id_); }

void GameWatch::BeginGame() {
  error_.reset();
  players_.clear();
  miniGames_.clear();
  victory_ = false;
  answers_.clear();
}

void GameWatch::See(const nlohmann::json& line) {
  ++lines_;
  const std::string ev = line.value("ev", "");
  if (ev != "audio.clip" && ev != "music" && ev != "http") lastProgress_ = engine::Time::Now();
  if (ev == "error") {
    // The first error stays; later ones do not replace it.
    if (!error_)
      error_ = "error at trace line " + std::to_string(lines_) + " (" + line.value("where", "") + ": " +
               line.value("message", "") + ")";
  } else if (ev == "game.start") {
    players_.clear();
    for (const auto& p : line.value("players", nlohmann::json::array()))
      players_.push_back({p.value("player", 0), p.value("name", ""), 0});
  } else if (ev == "resume") {
    // A saved game goes on: its players as they stood.
    players_.clear();
    for (const auto& p : line.value("players", nlohmann::json::array()))
      players_.push_back({p.value("player", 0), p.value("name", ""), p.value("score", 0)});
  } else if (ev == "score") {
    // Only the player with the id in the line gets the new total; it replaces the old score and is
    // not added to it.
    for (Player& p : players_)
      if (p.id == line.value("player", -1)) p.score = line.value("new", 0);
  } else if (ev == "minigame") {
    miniGames_.push_back(line.value("kind", ""));
  } else if (ev == "result") {
    // rfind at position 0 can match only at the start, so this is a test for the prefix.
    if (line.value("key", "").rfind("Victory.", 0) == 0) victory_ = true;
  } else if (ev == "answer") {
    answers_.push_back(line);
  }
}

}  // namespace spl::autoplay
