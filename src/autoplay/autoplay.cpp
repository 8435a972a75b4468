/*
 * Plays the requested games one after another in a frame loop: the finger injects input, the
 * runtime steps, the bot looks at the screen and queues its next gesture, and the game watch, fed
 * by the trace, tells how the game stands. The bot's intents and the judged answers are compared
 * by position, so both lists are emptied together before each game. A failed game is quit on
 * screen before the next one begins.
 */
#include "autoplay/autoplay.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "autoplay/finger.h"
#include "autoplay/player_bot.h"
#include "autoplay/screen_reader.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/net/http.h"
#include "engine/runtime/runtime.h"

namespace spl::autoplay {

namespace {

using Clock = std::chrono::steady_clock;

// Wall time comes from the steady clock, which a change of the system time does not bend; game
// time is taken from engine::Time instead.
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// One frame: the finger's part of the input, the frame, and a moment for
// replies that are on their way (they are real even on the virtual clock).
// An exception out of the frame comes back as its message.
std::string Frame(engine::Runtime& runtime, Finger& finger) {
  // The finger goes first, so that its events are already in the input when this frame runs.
  finger.Tick();
  try {
    runtime.Step();
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  } catch (...) {
    return "exception of an unknown kind";
  }
  if (engine::Http::ActiveCount() > 0) engine::Http::WaitForActivity(1);
  return {};
}

}  // namespace

bool AutoplayReport::Ok() const {
  // A run that broke off has fewer reports than requested and is not good, even if every game in
  // it was.
  if (static_cast<int>(games.size()) < requested) return false;
  for (const GameReport& g : games)
    if (!g.ok) return false;
  return true;
}

std::string Describe(const GameReport& g) {
  std::string line = "game " + std::to_string(g.number) + ": " + (g.ok ? "ok" : "FAILED: " + g.reason) + (g.resumed ? ", resumed" : "") + ", " +
                     std::to_string(g.players.size()) + " players (";
  for (std::size_t i = 0; i < g.players.size(); ++i)
    line += (i ? ", " : "") + g.players[i].name + " " + std::to_string(g.players[i].score);
  line += "), " + std::to_string(g.miniGames.size()) + " mini-games (";
  for (std::size_t i = 0; i < g.miniGames.size(); ++i) line += (i ? " " : "") + g.miniGames[i];
  line += "), " + Fixed(g.gameSeconds, 0) + " s game time, " + Fixed(g.seconds, 2) + " s";
  return line;
}

std::string Summary(const AutoplayReport& r) {
  int ok = 0;
  for (const GameReport& g : r.games) ok += g.ok ? 1 : 0;
  std::string line = "autoplay: " + std::to_string(r.games.size()) + " games, " + std::to_string(ok) + " ok, " +
                     std::to_string(static_cast<int>(r.games.size()) - ok) + " failed";
  // Only a run that stopped early says so: 20 requested and 7 reported adds ", 13 not played".
  if (static_cast<int>(r.games.size()) < r.requested)
    line += ", " + std::to_string(r.requested - static_cast<int>(r.games.size())) + " not played";
  return line + ", " + Fixed(r.seconds, 1) + " s";
}

Autoplay::Autoplay(AutoplaySettings settings) : settings_(settings), watch_(std::make_unique<GameWatch>()) {}

Autoplay::~Autoplay() = default;

AutoplayReport Autoplay::Run(engine::Runtime& runtime, const std::function<void(const GameReport&)>& onGame) {
  GameWatch& watch = *watch_;
  Finger finger(runtime);
  // One bot serves the whole run, so its random choices go on from game to game instead of
  // repeating.
  PlayerBot bot(finger, settings_.seed, BotStyle{.skill = settings_.skill, .jokerChance = settings_.jokerChance, .eventChance = settings_.eventChance});
  AutoplayReport report;
  report.requested = settings_.games;
  const Clock::time_point runStart = Clock::now();

  for (int number = 1; number <= settings_.games; ++number) {
    // The turn starts at 2: game 1 has 2 players, game 3 has 4, game 4 has 2 again.
    const int players = settings_.players ? settings_.players : 2 + (number - 1) % 3;
    bot.PrepareGame(players, settings_.tutorial);
    watch.BeginGame();
    GameReport game;
    game.number = number;
    const Clock::time_point start = Clock::now();
    const double gameStart = engine::Time::Now();
    std::size_t judged = 0;  // answers compared with the bot's intents
    // Reads the screen, the trace position and the gesture when it is called, so the reason
    // describes the frame that failed.
    auto where = [&] {
      return " (screen " + (ActiveScene().empty() ? std::string("none") : ActiveScene()) + ", trace line " +
             std::to_string(watch.Lines()) + (bot.LastGesture().empty() ? "" : ", last gesture: " + bot.LastGesture()) +
             ")";
    };
    for (;;) {
      if (std::string thrown = Frame(runtime, finger); !thrown.empty()) {
        game.reason = thrown + where();
        break;
      }
      // A new gesture is planned only when the last one has been handed over completely, so a
      // screen is not judged in the middle of a drag.
      if (!finger.Busy()) bot.Look();
      if (watch.Error()) {
        game.reason = *watch.Error() + " on screen " + ActiveScene();
        break;
      }
      if (!bot.Problem().empty()) {
        game.reason = bot.Problem() + where();
        break;
      }
      const auto& answers = watch.Answers();
      const auto& intents = bot.Intents();
      // Takes the answers that are new since the last frame. The nth answer belongs to the nth
      // intent, so the bot has to record an intent for every answer it gives, even one it expects
      // nothing of.
      for (; judged < answers.size() && game.reason.empty(); ++judged) {
        if (judged >= intents.size()) {
          game.reason = "an answer was judged that the bot did not give" + where();
          break;
        }
        const auto& meant = intents[judged].right;
        const bool correct = answers[judged].value("correct", false);
        // An intent without a value expects nothing, and either verdict passes. An answer line
        // without `correct` counts as judged wrong.
        if (meant && *meant != correct)
          game.reason = intents[judged].scene + ": an answer meant " + (*meant ? "right" : "wrong") + " was judged " +
                        (correct ? "right" : "wrong") + where();
      }
      if (!game.reason.empty()) break;
      if (engine::Time::Now() - watch.LastProgress() > settings_.stuckSeconds) {
        game.reason = "no progress for " + Fixed(settings_.stuckSeconds, 0) + " s" + where();
        break;
      }
      if (runtime.QuitRequested()) {
        game.reason = "the app was closed" + where();
        break;
      }
      // The dashboard alone proves nothing, as a game also begins there: the bot must have left
      // the victory card and the trace must have shown a victory text.
      if (bot.LeftVictory() && watch.Victory() && ActiveScene() == "Dashboard") {
        game.ok = true;
        break;
      }
    }
    game.resumed = bot.Resumed();
    game.players = watch.Players();
    game.miniGames = watch.MiniGames();
    game.seconds = Since(start);
    game.gameSeconds = engine::Time::Now() - gameStart;
    nlohmann::json ids = nlohmann::json::array(), scores = nlohmann::json::array();
    // Ids and scores are parallel arrays: the same index is the same player.
    for (const auto& p : game.players) {
      ids.push_back(p.id);
      scores.push_back(p.score);
    }
    nlohmann::json line = {{"game", number}, {"players", ids},       {"scores", scores},
                           {"minigames", game.miniGames.size()},     {"seconds", game.seconds},
                           {"ok", game.ok}};
    if (game.resumed) line["resumed"] = true;
    if (!game.ok) line["reason"] = game.reason;
    engine::Trace::Emit("autoplay", std::move(line));
    report.games.push_back(game);
    if (onGame) onGame(game);
    if (game.ok) continue;

    // Leave the broken game through the settings; without a dashboard to
    // come back to, the run is over.
    bot.Quit();
    // The way back gets 60 s of game time. The watch is not asked here, so further error lines do
    // not cut the attempt short, but an exception does.
    const double giveUp = engine::Time::Now() + 60;
    bool back = false;
    while (!back && engine::Time::Now() < giveUp && !runtime.QuitRequested()) {
      if (!Frame(runtime, finger).empty()) break;
      if (!finger.Busy()) bot.Look();
      back = ActiveScene() == "Dashboard";
    }
    if (!back) break;
  }
  report.seconds = Since(runStart);
  return report;
}

}  // namespace spl::autoplay
