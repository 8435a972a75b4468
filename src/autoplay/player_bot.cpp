/*
 * Plays by looking: Look picks the routine for the active scene, which decides afresh from what is
 * on the screen and queues one step, or none when nothing is ready. What has to last from one look
 * to the next within a scene sits in visit_, and a change of scene resets it. TapIf touches only a
 * node that is in reach and at rest, and then sets a pause. A routine that gives an answer records
 * its intent in the same look, as the run matches intents and judged answers by order. A board
 * that contradicts the game's question sets problem_, which fails the game.
 */
#include "autoplay/player_bot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "autoplay/finger.h"
#include "autoplay/knowledge.h"
#include "autoplay/screen_reader.h"
#include "engine/core/time.h"
#include "engine/ui/node.h"
#include "engine/ui/toggle.h"

namespace spl::autoplay {

using engine::Node;

namespace {

// Names as people type them: umlauts, a sharp s, an accent, a long one.
const char* const kNames[] = {"Anna", "Jürgen", "Özlem", "Ben", "Clara", "Maximilian", "Lena",
                              "Jörg",  "Zoë",    "Uwe",   "Grüße", "Mia",  "Søren",     "Heinz"};

// Counted from 0: Answer(2) ends in "Slot2/Answer2". The solutions in the questions count from 1.
std::string Answer(int i) {
  return "Quiz/Screen/Game/Content/Answers/Slot" + std::to_string(i) + "/Answer" + std::to_string(i);
}
std::string Card(int i) { return "OrderIt/Screen/Game/Content/Items/Item" + std::to_string(i); }

// How long a thing must stand still before the bot touches it.
constexpr double SETTLE = 0.15;
// How far past its new place a finger carries a card (canvas units).
constexpr float OVERSHOOT = 40;

}  // namespace

PlayerBot::PlayerBot(Finger& finger, std::uint64_t seed, BotStyle style)
    : finger_(finger), rng_(seed ^ 0x5eed'b075'0000'0001ULL), style_(style) {}

// Clears what belongs to one game. The random generator runs on, and scene_ and visit_ stay, as
// the next game can start on the dashboard where the last one ended.
void PlayerBot::PrepareGame(int players, bool tutorial) {
  // A count outside 2..4 is pulled into the range: 7 plays as 4.
  players_ = std::clamp(players, 2, 4);
  wantGame_ = true;
  tutorial_ = tutorial;
  steppedOutOf_.clear();
  eventsConsidered_.clear();
  quitting_ = false;
  leftVictory_ = false;
  resumed_ = false;
  problem_.clear();
  intents_.clear();
}

// --- chance and timing ------------------------------------------------------

bool PlayerBot::Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
double PlayerBot::Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
// A count of 0 or 1 gives 0 without drawing a number, so a caller has to rule out an empty list
// before it uses the result as an index.
int PlayerBot::Pick(int count) { return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(rng_); }

// The pause is game time; until it is over, Look returns without acting.
void PlayerBot::Pause(double low, double high) { readyAt_ = engine::Time::Now() + Uniform(low, high); }

// Tells whether the node has kept its place for SETTLE seconds. The first look at it, or a move of
// more than half a unit, only notes place and time and returns false, so a touch needs at least
// two looks. Distance is measured from the noted place, so slow drifting adds up: three steps of
// 0.2 in one direction start the wait again.
bool PlayerBot::Settled(const std::string& path, const Node& node) {
  const engine::Rect r = node.LocalRect();
  const engine::Vec2 centre = node.TransformPoint(r.Center());
  const double now = engine::Time::Now();
  auto it = seen_.find(path);
  if (it == seen_.end() || (it->second.first - centre).Length() > 0.5f) {
    seen_[path] = {centre, now};
    return false;
  }
  return now - it->second.second >= SETTLE;
}

void PlayerBot::Note(const std::string& gesture, const std::string& path) {
  char at[32];
  std::snprintf(at, sizeof at, " at %.1f s", engine::Time::Now());
  lastGesture_ = gesture + " " + path + at;
  // The variable only has to exist; its value is not looked at.
  if (std::getenv("SPL_AUTOPLAY_LOG")) std::fprintf(stderr, "autoplay: %s\n", lastGesture_.c_str());
}

// True means that a tap was queued. False covers a node out of reach as well as one still moving,
// so callers simply try again on a later look. Touchable is asked first, and the pointer is
// dereferenced only after it.
bool PlayerBot::TapNode(Node* node, const std::string& path) {
  if (!Touchable(node) || !Settled(path, *node)) return false;
  Note("tap", path);
  finger_.Tap(*node);
  Pause();
  return true;
}

bool PlayerBot::TapIf(const std::string& path) { return TapNode(Find(path), path); }

// --- the frame ----------------------------------------------------------------

void PlayerBot::Look() {
  const std::string scene = ActiveScene();
  const double now = engine::Time::Now();
  // Plans, noted positions and decisions belong to one visit. Without this reset a second visit to
  // the same screen would go on with the choices of the first.
  if (scene != scene_) {
    // True for a name that ends in "Event" with something before it, such as "CardEvent".
    const bool event = scene.size() > 5 && scene.compare(scene.size() - 5, 5, "Event") == 0;
    // The count survives the way from the move into an event screen and back, so the limit in
    // LookMove holds for the whole move.
    if (scene != "Move" && !event) eventsThisMove_ = 0;
    scene_ = scene;
    visit_ = VisitState{};
    seen_.clear();
    if (!steppedOutOf_.empty()) {  // back out of a tutorial screen, or on it again
      visit_.pageBackDone = true;
      if (scene == steppedOutOf_) steppedOutOf_.clear();
    }
    // Half the time the players listen to the moderator a while.
    readyAt_ = now + (Chance(0.5) ? Uniform(0.4, 1.5) : Uniform(2, 9));
  }
  // The first look at a scene ends here, since readyAt_ has just been set at least 0.4 s ahead.
  if (now < readyAt_ || scene.empty()) return;
  // Quitting comes before everything else, so a game that is being left gets no further answers.
  if (quitting_) {
    LookQuit();
    return;
  }
  // The tutorial has the first say; where it returns false, the screen is played like that of a
  // real game.
  if (tutorial_ && LookTutorial(scene)) return;
  // One branch runs per look. A scene that is not named here ends at the shared button in the last
  // branch.
  if (scene == "Terms" || scene == "TutorialSelection") LookStart(scene);
  else if (scene == "Dashboard") LookDashboard();
  else if (scene == "GameSelection") TapIf("GameSelection/Screen/Content/List/Box0/Texts/Buttons/Play");
  else if (scene == "GameSplash") TapIf("GameSplash/Screen/Card/Column/Next");
  else if (scene == "PlayerSetup") LookPlayerSetup();
  else if (scene == "PlayerAnchorSelection") LookSeats();
  else if (scene == "StartingPlayer") LookStartingPlayer();
  else if (scene == "StartingScore") TapIf("StartingScore/Screen/Card/Column/Next");
  else if (scene == "PhaseSplash") TapIf("PhaseSplash/Screen/Card/Next");
  else if (scene == "MiniGameSplash") TapIf("MiniGameSplash/Screen/Next");
  else if (scene == "PlayerSelection") {
    // The choice is not kept: while TapIf refuses because a buzzer has not settled, each look
    // draws again among those in reach.
    std::vector<int> ready;
    for (int i = 0; i < 4; ++i)
      if (Touchable("PlayerSelection/Screen/Buzzers/Buzzer" + std::to_string(i))) ready.push_back(i);
    if (!ready.empty()) TapIf("PlayerSelection/Screen/Buzzers/Buzzer" + std::to_string(ready[Pick(static_cast<int>(ready.size()))]));
  } else if (scene == "Quiz") LookQuiz();
  else if (scene == "OrderIt") LookOrderIt();
  else if (scene == "EstimateIt") LookEstimateIt();
  else if (scene == "PinIt") LookPinIt();
  else if (scene == "SeeIt") LookSeeIt();
  else if (scene == "Move") LookMove();
  else if (scene == "ExtraQuestionEvent") LookExtraQuestion();
  else if (scene == "ActionEvent" || scene == "CardEvent" || scene == "MoveEvent" || scene == "JokerEvent")
    LookAnnouncement(scene);
  else if (scene == "PhaseEnd") TapIf("PhaseEnd/Screen/Card/Column/Next");
  else if (scene == "Advertisement") TapIf("Advertisement/Screen/Card/Column/Close");
  else TapIf("GlobalUi/Next/NextButton");  // ExtraMarker, and screens that go on with the shared button
}

bool PlayerBot::LookQuit() {
  if (scene_ == "Dashboard") return false;
  // Tried from the last step back to the first: confirm, then quit, then the settings button. An
  // open dialog is thus finished before the button that leads to it is touched again, and the
  // first tap that goes through ends the chain.
  return TapIf("GlobalUi/Settings/QuitConfirm/Column/Confirm") || TapIf("GlobalUi/Settings/Content/Column/Quit") ||
         TapIf("GlobalUi/SettingsButton");
}

// --- before a game -------------------------------------------------------------

void PlayerBot::LookStart(const std::string& scene) {
  if (scene == "Terms") {
    // The toggles are numbered without a gap, so the first one missing ends the search. One toggle
    // is switched on per look, and the way on is tapped only when none is left off.
    for (int i = 0;; ++i) {
      const std::string box = "Terms/Screen/Card/Column/Toggle" + std::to_string(i) + "/Check";
      Node* n = Find(box);
      if (!n) break;
      const auto* toggle = dynamic_cast<const engine::Toggle*>(n);
      if (toggle && !toggle->IsOn()) {
        TapNode(n, box);
        return;
      }
    }
    TapIf("Terms/Screen/Card/Column/Next");
    return;
  }
  TapIf("TutorialSelection/Screen/CancelInfo/Card/Column/Next") ||
      TapIf("TutorialSelection/Screen/Selection/Card/Column/Cancel");
}

void PlayerBot::LookDashboard() {
  // While the notice is shown the menu is left alone, even if the notice cannot be closed yet.
  if (Node* notice = Find("Dashboard/Screen/Notice"); Shown(notice)) {
    if (Node* close = notice->Find("Card/Column/Buttons/Close")) TapNode(close, "Dashboard notice");
    return;
  }
  if (LookSavedGameOffer()) return;
  const std::string start = tutorial_ ? "Dashboard/Screen/Menu/Column/Tutorial" : "Dashboard/Screen/Menu/Column/NewGame";
  // wantGame_ is dropped only when the tap went through, so the button is tried until then and not
  // pressed a second time for the same game.
  if (wantGame_ && TapIf(start)) wantGame_ = false;
}

bool PlayerBot::LookSavedGameOffer() {
  const std::string offer = "Dashboard/Screen/SavedGame";
  // True means that the offer is up and the menu has to wait, whether or not the tap on it went
  // through.
  if (!Shown(Find(offer))) return false;
  // The players come back to the game they were playing: it is this run's game.
  if (wantGame_ && TapIf(offer + "/Card/Column/Buttons/Resume")) {
    wantGame_ = false;
    resumed_ = true;
  }
  return true;
}

void PlayerBot::LookPlayerSetup() {
  VisitState& v = visit_;
  const std::string toggles = "PlayerSetup/Screen/Toggles/Toggle";
  std::vector<int> all;
  for (int id = 0; Find(toggles + std::to_string(id)); ++id) all.push_back(id);
  // The plan is made once per visit: the shuffled ids are cut to the number of players, and
  // names[i] belongs to colours[i]. With ids 0 to 5 and three players it may be {4, 0, 2}. One
  // name in ten is left empty, and a name can come up twice.
  if (v.colours.empty()) {
    v.colours = all;
    std::shuffle(v.colours.begin(), v.colours.end(), rng_);
    v.colours.resize(std::min<std::size_t>(all.size(), static_cast<std::size_t>(players_)));
    for (std::size_t i = 0; i < v.colours.size(); ++i)
      v.names.push_back(Chance(0.1) ? std::string() : kNames[Pick(static_cast<int>(std::size(kNames)))]);
  }
  auto planned = [&](int id) { return std::find(v.colours.begin(), v.colours.end(), id) != v.colours.end(); };
  // An open card asks for its name (one that should not play gets none and
  // goes again).
  for (int id : all) {
    const std::string field = toggles + std::to_string(id) + "/Content/Name";
    Node* n = Find(field);
    if (!Touchable(n)) continue;
    // An open card that still moves holds up the whole screen, so no other toggle is touched
    // meanwhile.
    if (!Settled(field, *n)) return;
    const auto at = std::find(v.colours.begin(), v.colours.end(), id);
    const std::string name = at == v.colours.end() ? std::string() : v.names[static_cast<std::size_t>(at - v.colours.begin())];
    Note("type \"" + name + "\" into", field);
    // The tap gives the field the focus and the text follows from the same queue, so their order
    // matters.
    finger_.Tap(*n);
    finger_.Type(name);
    Pause(0.8, 1.4);  // the card folds back
    return;
  }
  // The players of the last game are still in: the check mark says who.
  for (int id : all) {
    const std::string toggle = toggles + std::to_string(id);
    Node* check = Find(toggle + "/ToggleIcon");
    // A mark that is shown but scaled to half or less counts as out.
    const bool in = Shown(check) && check->LocalScale().x > 0.5f;
    // One toggle is changed per look, and the way on is reached only when every toggle matches the
    // plan.
    if (in != planned(id)) {
      TapIf(toggle + "/Button");
      return;
    }
  }
  TapIf("PlayerSetup/Screen/Next");
}

void PlayerBot::LookSeats() {
  VisitState& v = visit_;
  const std::string screen = "PlayerAnchorSelection/Screen";
  int seatCount = 0;
  while (Find(screen + "/Seats/Seat" + std::to_string(seatCount))) ++seatCount;
  int markers = 0;  // a marker put down moves onto its seat
  while (FindBelow(screen, "Marker" + std::to_string(markers))) ++markers;
  if (seatCount == 0 || markers == 0) return;
  // Shuffled once per visit: marker i goes to seats[i], so no two markers are sent to the same
  // seat.
  if (v.seats.empty()) {
    v.seats.resize(static_cast<std::size_t>(seatCount));
    std::iota(v.seats.begin(), v.seats.end(), 0);
    std::shuffle(v.seats.begin(), v.seats.end(), rng_);
  }
  if (v.seated < static_cast<std::size_t>(markers) && v.seated < v.seats.size()) {
    Node* root = FindBelow(screen, "Marker" + std::to_string(v.seated));
    Node* marker = root ? root->Find("Marker") : nullptr;
    Node* seat = Find(screen + "/Seats/Seat" + std::to_string(v.seats[v.seated]));
    const std::string path = marker ? marker->Path() : std::string();
    if (!seat || !Touchable(marker) || !Settled(path, *marker)) return;
    Note("drag to seat " + std::to_string(v.seats[v.seated]), path);
    finger_.Drag(*marker, seat->WorldPosition() - marker->WorldPosition());
    // Counted as soon as the drag is queued, without checking where the marker ended up. A drag
    // that missed shows only in the missing way on, which the wait at the end catches.
    ++v.seated;
    Pause(0.5, 1.0);
    return;
  }
  if (TapIf(screen + "/Buttons/Next")) return;
  // Every marker was put down and still no way on: seat them afresh.
  const double now = engine::Time::Now();
  // A negative seatedAt means that the wait has not begun. More than 5 s after it began, a fresh
  // state brings a new shuffle and starts again at the first marker.
  if (v.seatedAt < 0) v.seatedAt = now;
  else if (now - v.seatedAt > 5) visit_ = VisitState{};
}

void PlayerBot::LookStartingPlayer() {
  if (TapIf("GlobalUi/Next/NextButton")) return;  // the announcement
  std::vector<int> ready;
  for (int i = 0; i < 4; ++i)
    if (Touchable("StartingPlayer/Step1/Buttons/Player" + std::to_string(i))) ready.push_back(i);
  // The answer once every button has slid in (they come one after the other).
  if (ready.empty() || !Touchable("StartingPlayer/Step1/Card/Skip")) return;
  // About one look in seven tries to skip. Neither this choice nor the player is kept, so both are
  // drawn again until a tap goes through.
  if (Chance(0.15)) TapIf("StartingPlayer/Step1/Card/Skip");
  else TapIf("StartingPlayer/Step1/Buttons/Player" + std::to_string(ready[Pick(static_cast<int>(ready.size()))]));
}

// --- the solo games -----------------------------------------------------------

bool PlayerBot::LookSoloFrame(const std::string& scene) {
  // True means that this look went to a result, a substitute, the way on or a joker dialog, and
  // the caller must leave the board alone.
  const std::string root = scene + "/Screen/";
  if (TapIf(root + "Result/Result/Card/Next/Button")) return true;
  if (TapIf(root + "Substitute/Content/Next")) return true;
  if (TapIf(root + "Game/Next")) return true;
  return LookJokers(scene);
}

bool PlayerBot::LookJokers(const std::string& scene) {
  const std::string root = scene + "/Screen/";
  for (int id = 0; id < 3; ++id) {
    const std::string dialog = root + "JokerDialog" + std::to_string(id) + "/Card/";
    // Whether the joker is confirmed or declined was drawn when the bot reached for it.
    if (Touchable(dialog + "Step1/Yes")) return TapIf(dialog + (visit_.declineJoker ? "Step1/No" : "Step1/Yes"));
    if (Touchable(dialog + "Step2/Use")) {
      // The plan for the cards is dropped only when the joker has really been used. The look is
      // spent either way, so nothing under the dialog is touched.
      if (TapIf(dialog + "Step2/Use")) visit_.orderPlanned = false;  // the cards (or the question) change
      return true;
    }
    if (Touchable(dialog + "Step3/Close")) return TapIf(dialog + "Step3/Close");
  }
  return false;
}

bool PlayerBot::ReachForJoker(const std::string& scene) {
  const std::string jokers = scene + "/Screen/Jokers/Joker";
  // Drawn once per visit. The field holds either a joker's id, from 0 up, or one of the marks
  // UNDECIDED and NONE.
  if (visit_.joker == VisitState::UNDECIDED) {
    std::vector<int> held;
    for (int id = 0; id < 3; ++id)
      if (Touchable(jokers + std::to_string(id))) held.push_back(id);
    // Set before the draw, so holding no joker, or deciding against one, stays settled for the
    // visit.
    visit_.joker = VisitState::NONE;
    if (!held.empty() && Chance(style_.jokerChance)) {
      visit_.joker = held[static_cast<std::size_t>(Pick(static_cast<int>(held.size())))];
      visit_.declineJoker = Chance(style_.declineChance);
    }
  }
  if (visit_.joker < 0) return false;
  if (!Touchable(jokers + std::to_string(visit_.joker))) {
    visit_.joker = VisitState::NONE;  // gone (the answer came first)
    return false;
  }
  // One joker per visit: after the tap the dialog takes over. Until the tap goes through, the true
  // below keeps the caller from answering first.
  if (TapIf(jokers + std::to_string(visit_.joker))) visit_.joker = VisitState::NONE;
  return true;
}

void PlayerBot::LookQuiz() {
  if (LookSoloFrame("Quiz")) return;
  // The answers on the board, once a finger can reach every one (no dialog
  // or fade over any of them).
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    // A hidden answer is passed over, so the board may offer fewer than four.
    if (!Shown(Answer(i))) continue;
    if (!Touchable(Answer(i))) return;
    shown.push_back(i);
  }
  if (shown.empty()) return;
  if (ReachForJoker("Quiz")) return;
  const auto known = CurrentQuiz();
  if (!known || known->solution < 1 || known->solution > 4) {
    problem_ = "Quiz: the question on the board is no quiz question";
    return;
  }
  // Compares the texts exactly, so a board that still shows another question is reported instead
  // of being answered by luck.
  if (TextOf("Quiz/Screen/Game/Question/Text") != known->task) {
    problem_ = "Quiz: the screen shows \"" + TextOf("Quiz/Screen/Game/Question/Text") + "\", not the current question";
    return;
  }
  // The solution counts from 1: 3 means items[2].
  const std::string& solution = known->items[static_cast<std::size_t>(known->solution - 1)];
  std::vector<int> right, wrong;
  // Sorted by text and not by slot, so it does not matter in which order the answers lie. Two
  // answers with the same right text both count as right.
  for (int i : shown) (TextOf(Answer(i) + "/Text") == solution ? right : wrong).push_back(i);
  if (right.empty()) {
    problem_ = "Quiz: the right answer \"" + solution + "\" is not among the answers shown";
    return;
  }
  // When only right answers are left, the bot cannot mean a wrong one, whatever its skill.
  const bool meanRight = wrong.empty() || Chance(style_.skill);
  const std::vector<int>& from = meanRight ? right : wrong;
  // The intent goes with the queued tap. If the tap is refused, nothing is recorded, and the next
  // look draws skill and answer again.
  if (TapIf(Answer(from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))])))
    intents_.push_back({"Quiz", meanRight});
}

void PlayerBot::LookOrderIt() {
  if (LookSoloFrame("OrderIt")) return;
  const std::string confirm = "OrderIt/Screen/Game/Confirm";
  if (!Touchable(confirm)) return;
  if (ReachForJoker("OrderIt")) return;
  // The cards on the table, from the top.
  std::vector<int> cards;
  for (int i = 0; i < 4; ++i)
    if (Shown(Card(i))) cards.push_back(i);
  for (int i : cards)
    if (!Touchable(Card(i)) || !Settled(Card(i), *Find(Card(i)))) return;  // still sliding, or covered
  // The larger y lies higher on the table, so the list runs from top to bottom. Cards level with
  // each other keep the order of their numbers.
  std::stable_sort(cards.begin(), cards.end(), [](int a, int b) {
    return Find(Card(a))->AnchoredPosition().y > Find(Card(b))->AnchoredPosition().y;
  });
  // The plan outlasts the single look, so that all drags work towards the same order. Confirming
  // it or using a joker discards it.
  if (!visit_.orderPlanned) {
    const auto known = CurrentOrder();
    if (!known) {
      problem_ = "OrderIt: the question on the board is no ordering question";
      return;
    }
    // Which card is which item, by its text; the right order is the
    // solution's items that are still on the table.
    std::vector<int> correct;
    // The digits name the items from the top: "3142" puts items[2] first and items[0] second. An
    // item without a card on the table adds nothing.
    for (char digit : known->solution) {
      const int item = digit - '1';
      if (item < 0 || item > 3) continue;
      for (int card : cards)
        if (TextOf(Card(card) + "/Body/Text") == known->items[static_cast<std::size_t>(item)]) correct.push_back(card);
    }
    // The counts differ when a card carries none of the item texts, and also when cards with equal
    // texts were matched more than once.
    if (correct.size() != cards.size()) {
      problem_ = "OrderIt: the cards shown are not the items of the current question";
      return;
    }
    visit_.orderRight = Chance(style_.skill);
    visit_.order = correct;
    // A shuffle can come out right by chance, so it is repeated until the order is really a wrong
    // one.
    if (!visit_.orderRight)
      while (visit_.order == correct) std::shuffle(visit_.order.begin(), visit_.order.end(), rng_);
    visit_.orderPlanned = true;
    visit_.drags = 0;
  }
  // The limit of 12 drags keeps a card that will not go to its place from holding the bot here
  // forever.
  if (cards == visit_.order || visit_.drags >= 12) {
    if (TapIf(confirm)) {
      // After a dozen drags the order is whatever lies there.
      intents_.push_back({"OrderIt", cards == visit_.order ? std::optional<bool>(visit_.orderRight) : std::nullopt});
      visit_.orderPlanned = false;  // the substitute plans his own
    }
    return;
  }
  // The first place that is wrong gets its card: dragged onto the card that lies there now.
  for (std::size_t place = 0; place < cards.size(); ++place) {
    // With the cards {2, 0, 1} and the plan {0, 1, 2}, card 0 is dragged onto card 2. The next
    // look reads the new order from the screen and goes on from there.
    if (cards[place] == visit_.order[place]) continue;
    Node* card = Find(Card(visit_.order[place]));
    Node* there = Find(Card(cards[place]));
    if (!Touchable(card)) return;
    Note("drag to place " + std::to_string(place + 1), Card(visit_.order[place]));
    // A little past the other card's middle, as a finger does: level with
    // it, the cards would keep their order.
    engine::Vec2 delta = there->WorldPosition() - card->WorldPosition();
    const float length = delta.Length();
    // Lengthens the way along its own direction: 120 units become 160. A way of one unit or less
    // stays as it is, since dividing by a length near zero would throw the card far off.
    if (length > 1) delta = delta * ((length + OVERSHOOT) / length);
    finger_.Drag(*card, delta);
    ++visit_.drags;
    Pause(0.6, 1.0);
    return;
  }
}

// --- the battle games -------------------------------------------------------------

void PlayerBot::LookPinIt() {
  const std::string root = "PinIt/Screen/";
  if (LookBattleFrame("PinIt")) return;
  Node* map = Find(root + "Game/Map");
  Node* content = Find(root + "Game/Map/Content");  // its local space: map coordinates
  if (!Touchable(map) || !content) return;
  // Set once this turn's answer is placed, so only the confirming is left. LookBattleFrame clears
  // it for the next player; the picture and slider games use it in the same way.
  if (visit_.estimateSet) {
    TapIf(root + "Game/Confirm");  // shown once the pin is there
    return;
  }
  const auto target = CurrentPinTarget();
  if (!target) {
    problem_ = "PinIt: the place of the question on the board is on no map";
    return;
  }
  // Here estimateAt only marks whether this turn's choice has been drawn: negative means not yet.
  // The place itself comes from the question or from `guess`.
  if (visit_.estimateAt < 0) {
    visit_.estimateClose = Chance(style_.skill);
    visit_.estimateAt = 1;
    visit_.guess = {static_cast<float>(Uniform(0.1, 0.9)), static_cast<float>(Uniform(0.1, 0.9))};
  }
  // Close: on the place itself, once the card has slid away from it (a
  // place hidden longer than a few seconds gets a guess instead); else
  // anywhere on the map in sight.
  const bool free = visit_.estimateClose && TouchableAtLocal(map, content, *target);
  // turnSince is set when the task card is collapsed, so the 6 s count from there.
  const bool waited = engine::Time::Now() - visit_.turnSince > 6;
  if (visit_.estimateClose && !free && !waited) return;
  // Taken from `free` and not from the drawn choice: a place that stayed covered gets a guess, and
  // a guess carries no expectation.
  const bool meanClose = free;
  if (meanClose) {
    Note("pin the place on", root + "Game/Map");
    finger_.TapLocal(*content, *target);
  } else {
    if (!TouchableAt(map, map, visit_.guess.x, visit_.guess.y)) {  // a card or button lies there: elsewhere
      // The new point is tried on the next look. It stays a tenth of the map away from the edges.
      visit_.guess = {static_cast<float>(Uniform(0.1, 0.9)), static_cast<float>(Uniform(0.1, 0.9))};
      return;
    }
    Note("pin a guess on", root + "Game/Map");
    finger_.TapAt(*map, visit_.guess);
  }
  visit_.estimateSet = true;
  // Recorded with the pin and not with the confirming. estimateSet stops a second pass, so a turn
  // adds one intent.
  intents_.push_back({"PinIt", meanClose ? std::optional<bool>(true) : std::nullopt});
  Pause();
}

void PlayerBot::LookSeeIt() {
  const std::string root = "SeeIt/Screen/";
  if (LookBattleFrame("SeeIt")) return;
  auto answer = [&](int i) {
    return root + "Game/Answers/Column/Slot" + std::to_string(i) + "/Answer" + std::to_string(i);
  };
  if (visit_.estimateSet) {
    TapIf(root + "Game/Confirm");
    return;
  }
  // The answers grow in one after the other: all four, each in reach.
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    if (!Touchable(answer(i))) return;
    shown.push_back(i);
  }
  // Picture questions are read as quiz content too: four item texts and a solution from 1 to 4.
  const auto known = CurrentQuiz();
  if (!known || known->solution < 1 || known->solution > 4) {
    problem_ = "SeeIt: the question on the board has no picture answers";
    return;
  }
  const std::string& solution = known->items[static_cast<std::size_t>(known->solution - 1)];
  std::vector<int> right, wrong;
  for (int i : shown) (TextOf(answer(i) + "/Text") == solution ? right : wrong).push_back(i);
  if (right.empty()) {
    problem_ = "SeeIt: the right answer \"" + solution + "\" is not among the answers shown";
    return;
  }
  const bool meanRight = wrong.empty() || Chance(style_.skill);
  const std::vector<int>& from = meanRight ? right : wrong;
  // The tap only selects. The confirming follows on later looks and adds no second intent.
  if (TapIf(answer(from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))]))) {
    visit_.estimateSet = true;
    intents_.push_back({"SeeIt", meanRight});
  }
}

// --- moves and random events ----------------------------------------------------

void PlayerBot::LookMove() {
  VisitState& v = visit_;
  // Decided once per visit, among the buzzers in reach at that moment, and only while fewer than
  // two events have been started in this move.
  if (!v.eventConsidered) {
    v.eventConsidered = true;
    std::vector<int> buzzers;
    for (int i = 0; i < 4; ++i)
      if (Touchable("Move/Screen/PlayerBuzzers/Buzzer" + std::to_string(i))) buzzers.push_back(i);
    if (!buzzers.empty() && eventsThisMove_ < 2 && Chance(style_.eventChance))
      v.buzzer = buzzers[static_cast<std::size_t>(Pick(static_cast<int>(buzzers.size())))];
  }
  // The chosen buzzer is kept until it is tapped or goes out of reach. Until then the way on is
  // not touched, or the move would end without the event.
  if (v.buzzer >= 0) {
    const std::string buzzer = "Move/Screen/PlayerBuzzers/Buzzer" + std::to_string(v.buzzer);
    if (!Touchable(buzzer)) {
      v.buzzer = -1;
    } else if (TapIf(buzzer)) {
      v.buzzer = -1;
      ++eventsThisMove_;
    }
    return;
  }
  TapIf("Move/Screen/Next");
}

void PlayerBot::LookAnnouncement(const std::string& scene) {
  const std::string buttons = scene + "/Screen/Buttons/";
  if (!Touchable(buttons + "Next")) return;
  // Now and then the players think again: back to the board, the same event waits.
  if (!visit_.cancelConsidered) {
    visit_.cancelConsidered = true;
    if (Chance(0.15) && TapIf(buttons + "Cancel")) return;
  }
  TapIf(buttons + "Next");
}

void PlayerBot::LookExtraQuestion() {
  const std::string root = "ExtraQuestionEvent/Screen/";
  if (TapIf(root + "Result/Result/Card/Next/Button")) return;
  if (TapIf(root + "Game/Next/Button")) return;
  auto answer = [&](int k) {
    return root + "Game/Content/Answers/Slot" + std::to_string(k) + "/Answer" + std::to_string(k);
  };
  std::vector<int> shown;
  for (int k = 0; k < 2; ++k) {
    if (!Shown(answer(k))) continue;
    if (!Touchable(answer(k))) return;
    shown.push_back(k);
  }
  // Both answers have to be in reach before the question is read.
  if (shown.size() < 2) return;
  if (!visit_.cancelConsidered) {
    visit_.cancelConsidered = true;
    if (Chance(0.1) && TapIf(root + "Game/Cancel")) return;
  }
  const std::string task = TextOf(root + "Game/Card/Question");
  // Looked up by the text on the card, and not as the current question the way the quiz does it.
  const auto known = DrawnExtraQuestion(task);
  if (!known || known->solution < 1 || known->solution > 2) {
    problem_ = "ExtraQuestionEvent: \"" + task + "\" is no question a player has drawn";
    return;
  }
  const std::string& solution = known->items[static_cast<std::size_t>(known->solution - 1)];
  std::vector<int> right, wrong;
  for (int k : shown) (TextOf(answer(k) + "/Text") == solution ? right : wrong).push_back(k);
  // Exactly one shown answer may carry the right text. None, or both, would leave it unclear which
  // one the bot should tap.
  if (right.size() != 1) {
    problem_ = "ExtraQuestionEvent: the right answer \"" + solution + "\" is not shown once";
    return;
  }
  const bool meanRight = wrong.empty() || Chance(style_.skill);
  if (TapIf(answer(meanRight ? right[0] : wrong[0]))) intents_.push_back({"ExtraQuestionEvent", meanRight});
}

// --- the battle game -----------------------------------------------------------

bool PlayerBot::LookBattleFrame(const std::string& scene) {
  const std::string root = scene + "/Screen/";
  // Comes first because the tap on the victory card sets leftVictory_, without which the run does
  // not count the game as good.
  if (TapIf(root + "Result/Victory/Card/Column/Next")) {
    leftVictory_ = true;
    return true;
  }
  if (TapIf(root + "Result/Result/Card/Next/Button")) return true;
  if (TapIf(root + "Game/Next")) return true;
  // Collapsing the task card opens a turn: the last answer and its plan are dropped, and the wait
  // for a covered place starts anew.
  if (TapIf(root + "Game/Board/Task/Content/Collapse")) {
    visit_.estimateSet = false;  // the next player's turn
    visit_.estimateAt = -1;
    visit_.turnSince = engine::Time::Now();
    return true;
  }
  return false;
}

void PlayerBot::LookEstimateIt() {
  const std::string root = "EstimateIt/Screen/";
  if (LookBattleFrame("EstimateIt")) return;
  const std::string confirm = root + "Game/Confirm";
  Node* slider = Find(root + "Game/Board/SliderGroup/Slider");
  Node* area = Find(root + "Game/Board/SliderGroup/Slider/Area");  // the handle's track
  if (!Touchable(confirm) || !Touchable(slider) || !area) return;
  if (visit_.estimateSet) {
    TapIf(confirm);
    return;
  }
  const auto known = CurrentEstimate();
  if (!known) {
    problem_ = "EstimateIt: the question on the board is no estimate";
    return;
  }
  const double range = known->max - known->min;
  // The place of the truth on the track, from 0 to 1: with min 1900, max 2000 and solution 1975 it
  // is 0.75. An empty range gives 0 instead of a division by zero, and a solution outside the
  // range is moved to its nearer end.
  const double truth = range > 0 ? std::clamp((known->solution - known->min) / range, 0.0, 1.0) : 0.0;
  // Drawn once and kept while the task card still covers the track, so waiting does not change
  // what the bot means to do.
  if (visit_.estimateAt < 0) {
    visit_.estimateClose = Chance(style_.skill);
    visit_.estimateAt = visit_.estimateClose ? truth : Uniform(0, 1);
  }
  const bool meanClose = visit_.estimateClose;
  const double at = visit_.estimateAt;
  // The task card slides away over the track: wait until the place is free.
  if (!TouchableAt(slider, area, 0.5f, static_cast<float>(at))) return;
  Note("press at " + std::to_string(at) + " of", root + "Game/Board/SliderGroup/Slider");
  // The track stands upright: the press goes to the middle of its width, and `at` is the height
  // from its lower end.
  finger_.TapAt(*area, {0.5f, static_cast<float>(at)});
  visit_.estimateSet = true;
  // Back to unplanned, while estimateSet keeps the following looks at the confirming.
  visit_.estimateAt = -1;
  // A wild guess may land close: only a meant estimate carries an expectation.
  intents_.push_back({"EstimateIt", meanClose ? std::optional<bool>(true) : std::nullopt});
  Pause();
}

}  // namespace spl::autoplay
