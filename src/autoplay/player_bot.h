// player_bot.h — the players at the table, played by one bot: it looks at
// the screen every frame and does what a person would do there, through
// its finger only (finger.h), never by calling the game.
//
// What it does, screen by screen (the node paths are in README.md):
//   start-up      ticks the terms, declines the tutorial
//   Dashboard     starts a new game when the run asks for one (`NewGame`),
//                 or goes on with the saved game when one is offered
//   PlayerSetup   K players of random colours with typed names (some with
//                 umlauts, now and then an empty one for the default name)
//   seats         drags each marker to a seat of its own
//   StartingPlayer answers the question with a player, or skips it
//   splashes, moves, marker, phase end, advertisement: goes on
//   Quiz, OrderIt answers right with probability `skill` (wrong otherwise,
//                 so the substitute gets his turn), tries a joker now and
//                 then and sometimes thinks better of it in the dialog
//   EstimateIt, PinIt, SeeIt  each player's turn: close (the right picture)
//                 with probability `skill`
//   Move          now and then a player lands on an event space and taps
//                 his buzzer; the event's overlay is played (now and then
//                 cancelled once first), its extra question answered as
//                 the solo games' questions
//   victory       goes on to the dashboard
// With `tutorial` the dashboard's tutorial entry starts the game instead
// (player_bot_tutorial.cpp): on every tutorial screen the players read on
// page by page, go one page back once (a one-page screen: back to the
// screen before and on again) and tap the page's own continue button where
// the shared ones are hidden; the real game that follows is played as usual.
// A person waits for what moves to settle and reacts after a moment; the
// bot does too (a few tenths of a second; on a new screen sometimes longer,
// listening to the moderator).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Node;
}

namespace spl::autoplay {

class Finger;

struct BotStyle {
  double skill = 0.7;          // chance of a right answer
  double jokerChance = 0.3;    // chance of reaching for a joker in a solo game
  double declineChance = 0.2;  // chance of saying no in the joker's dialog
  double eventChance = 0.35;   // chance that a player lands on an event space in a move
};

class PlayerBot {
 public:
  PlayerBot(Finger& finger, std::uint64_t seed, BotStyle style);

  // The next game: K players (2..4). The dashboard starts it, with
  // `tutorial` through its tutorial entry.
  void PrepareGame(int players, bool tutorial = false);
  // Leaves the game through the settings' quit (after a failure).
  void Quit() { quitting_ = true; }

  // Looks at the screen and may start a gesture. Call once per frame while
  // the finger is idle.
  void Look();

  // The victory screen has been left: the game is over for the bot.
  bool LeftVictory() const { return leftVictory_; }
  // This game went on from a saved game ("Spiel fortsetzen").
  bool Resumed() const { return resumed_; }
  // Something on the screen contradicts the question it should show;
  // empty while all is well.
  const std::string& Problem() const { return problem_; }
  // The bot's last gesture, for a failure's report ("tap Quiz/Screen/Game/Next at 812.4 s").
  const std::string& LastGesture() const { return lastGesture_; }

  // What the bot meant with an answer, in the order it gave them: right or
  // wrong (a solo answer), or meant close (an estimate; a wild guess may
  // land close by chance, so it carries no expectation).
  struct Intent {
    std::string scene;
    std::optional<bool> right;
  };
  const std::vector<Intent>& Intents() const { return intents_; }

 private:

  // Gestures; each returns whether it was made (false: not touchable yet).
  bool TapIf(const std::string& path);
  bool TapNode(engine::Node* node, const std::string& path);
  void Pause(double low = 0.25, double high = 0.8);
  bool Settled(const std::string& path, const engine::Node& node);

  bool Chance(double p);
  double Uniform(double low, double high);
  int Pick(int count);

  void LookStart(const std::string& scene);
  void LookDashboard();
  bool LookSavedGameOffer();  // true while the dashboard offers a saved game
  void LookPlayerSetup();
  void LookSeats();
  void LookStartingPlayer();
  bool LookSoloFrame(const std::string& scene);
  bool LookJokers(const std::string& scene);
  bool ReachForJoker(const std::string& scene);
  void LookQuiz();
  void LookOrderIt();
  bool LookBattleFrame(const std::string& scene);
  void LookEstimateIt();
  void LookPinIt();
  void LookSeeIt();
  void LookMove();
  void LookAnnouncement(const std::string& scene);
  void LookExtraQuestion();
  bool LookQuit();
  // Tutorial screens and the tutorial's last screen; false on any other.
  bool LookTutorial(const std::string& scene);

  Finger& finger_;
  std::mt19937_64 rng_;
  BotStyle style_;
  int players_ = 2;
  bool wantGame_ = false;
  bool tutorial_ = false;
  // The one-page tutorial screen the players went back from, until they
  // are on it again: the screen before is entered backwards and only left.
  std::string steppedOutOf_;
  std::set<std::string> eventsConsidered_;  // tutorial move screens whose buzzers the players thought of
  bool quitting_ = false;
  bool leftVictory_ = false;
  bool resumed_ = false;
  std::string problem_;
  std::string lastGesture_;
  void Note(const std::string& gesture, const std::string& path);
  std::vector<Intent> intents_;

  std::string scene_;
  double readyAt_ = 0;
  int eventsThisMove_ = 0;  // events triggered since the move screen opened
  std::map<std::string, std::pair<engine::Vec2, double>> seen_;  // path: centre, since when
  struct VisitState {  // what the bot remembers of the screen it is on
    // PlayerSetup
    std::vector<int> colours;
    std::vector<std::string> names;
    // seats
    std::vector<int> seats;
    std::size_t seated = 0;
    double seatedAt = -1;
    // solo games
    static constexpr int UNDECIDED = -2, NONE = -1;
    int joker = UNDECIDED;  // the joker the players reach for
    bool declineJoker = false;
    bool orderPlanned = false;
    std::vector<int> order;  // the planned order, card indexes from the top
    bool orderRight = false;
    int drags = 0;
    // Move and its events
    bool eventConsidered = false;
    int buzzer = -1;  // the player who landed on an event space
    bool cancelConsidered = false;
    // EstimateIt
    bool estimateSet = false;
    // The battle games' turn (an estimate, a pin, a picture's name)
    double estimateAt = -1;  // where this turn's estimate goes (-1: not chosen yet)
    bool estimateClose = false;
    engine::Vec2 guess;      // a pin's guess, as a fraction of the map in sight
    double turnSince = 0;
    // Tutorial screens
    bool pageBackDone = false;  // the players went a page back (or need not)
  } visit_;
};

}  // namespace spl::autoplay
