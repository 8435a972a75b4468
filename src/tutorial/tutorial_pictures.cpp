/*
 * Fills the picture areas of tutorial pages with boards, cards, markers, figures and score bars,
 * and animates them. Each public function picks its content by screen or page name, places the
 * nodes in their final positions, and hangs any entrance animation on the page's onShow through
 * AddShow. The animations put nodes into their starting state at time 0 of the sequence, so a page
 * can be shown again. Discarding and JokerPlacing instead start endless tasks on the scene.
 * Players, scores and settings are read from the shared GameManager and TutorialSettings.
 */
#include "tutorial/tutorial_pictures.h"

#include <algorithm>
#include <string>

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "engine/anim/ease.h"
#include "engine/ui/ui.h"
#include "flow/board_pictures.h"
#include "flow/board_pieces.h"
#include "flow/category_display.h"
#include "flow/progress_display.h"
#include "ui/player_pieces.h"
#include "ui/widgets/blendable_image.h"
#include "ui/widgets/double_sided_image.h"

namespace spl::tutorialpictures {

using namespace engine;

namespace {

// Dereferences the instance without a check, so the GameManager must exist before a page is
// dressed.
GameManager& Game() { return *GameManager::Instance(); }

// Indexes wrap around: with three players, index 4 gives the second player's Id. With no players
// the index itself, modulo 4, stands in, so pictures can still be drawn.
int PlayerId(std::size_t i) {
  const auto& players = Game().Players();
  return players.empty() ? static_cast<int>(i % 4) : players[i % players.size()]->Id;
}

// A picture at `scale` times its drawn size, centred at (x, y).
Node& Pic(Node& parent, const std::string& name, Sprite sprite, float x, float y, float scale = 1) {
  // Taken before the sprite is moved into the picture below. Scaling goes into the node's size and
  // leaves its local scale at 1, which Pop relies on.
  const Vec2 size = sprite.NativeSize();
  Node& n = ui::Picture(parent, name, std::move(sprite)).At(ui::Anchor::Center, {x, y}).Size(size.x * scale,
                                                                                              size.y * scale);
  return n;
}

// `node` comes `dy` units from below (dy < 0: from above) into place.
void Arrive(Sequence& s, Node& node, double at, float dy) {
  // Read while the sequence is being built, so the node must already stand at its final place.
  // With home y 0, dy 100 starts it at -100 and dy -100 starts it at 100.
  const Vec2 home = node.AnchoredPosition();
  Node* n = &node;
  // Runs at 0 and not at `at`; otherwise the node would be seen in its final place until its turn
  // came.
  s.InsertCallback(0, [n, home, dy] {
    n->SetAnchoredPosition({home.x, home.y - dy});
    n->SetAlpha(0);
  });
  s.Insert(at, DoAnchorPosY(node, home.y, 0.5).SetEase(Ease::OutQuad));
  s.Insert(at, DoFade(node, 1, 0.1).SetEase(Ease::Linear));
}

// Grows the node from nothing, slightly past full size and back. It ends at local scale 1 whatever
// the scale was before, so a node that needs another scale must not be popped.
void Pop(Sequence& s, Node& node, double at) {
  Node* n = &node;
  s.InsertCallback(0, [n] { n->SetLocalScale({0, 0}); });
  s.Insert(at, DoScale(node, 1.0f, 0.4).SetEase(Ease::OutBack));
}

// Sets the image back to 0 degrees at the start of the sequence, then turns it to 180, the
// rotation that pages with already turned cards or fields set directly.
void Turn(Sequence& s, DoubleSidedImage& image, double at) {
  Node* n = &image.rectTransform;
  s.InsertCallback(0, [n] { n->SetRotationY(0); });
  s.Insert(at, DoRotateY(image.rectTransform, 180, 0.5).SetEase(Ease::OutQuad));
}

// Chains instead of replacing: the handler already on the page is copied into the new one and runs
// first, so several animations can share a page.
void AddShow(TutorialPage& page, std::function<void(Sequence&, bool, double)> more) {
  page.onShow = [previous = page.onShow, more](Sequence& s, bool forwards, double t0) {
    if (previous) previous(s, forwards, t0);
    more(s, forwards, t0);
  };
}

Text& Count(Node& parent, const std::string& name, int count, float x, float y) {
  return ui::Label(parent, name, "× " + std::to_string(count), TextStyle::Headline)
      .At(ui::Anchor::Center, {x, y})
      .Size(200, 100);
}

// The pieces each player gets, one row per piece with its count.
void Components(TutorialPage& page, bool animated) {
  Node& p = page.picture;
  Node& board = Pic(p, "PlayerBoard", board::BoardPart(PlayerId(0)), -180, 330, 0.8f);
  Text& boardCount = Count(p, "PlayerBoardCount", 1, 200, 330);
  Node& cards = Pic(p, "Cards", board::CardFront(), -200, 40, 0.7f);
  Text& cardCount = Count(p, "CardCount", 7, 200, 40);
  std::vector<Node*> jokers;
  for (int j = 0; j < 3; ++j)
    jokers.push_back(&Pic(p, "JokerMarker" + std::to_string(j), board::JokerMarker(PlayerId(0)), -340 + 140.0f * j,
                          -190));
  Text& jokerCount = Count(p, "JokerMarkerCount", 3, 200, -190);
  Node& figure = Pic(p, "PlayerMarker", board::Figure(PlayerId(0), 140), -200, -370);
  Text& figureCount = Count(p, "PlayerMarkerCount", 1, 200, -370);
  if (!animated) return;
  AddShow(page, [&board, &boardCount, &cards, &cardCount, jokers, &jokerCount, &figure, &figureCount](
                    Sequence& s, bool forwards, double t0) {
    // Going backwards adds nothing, not even the hiding callbacks, so the pieces simply stand in
    // place.
    if (!forwards) return;
    // With t0 0.25 the board slides in at 0.5, the cards at 0.75, the jokers at 1.0, 1.1 and 1.2,
    // and the figure at 1.45. Each count pops along with its piece, the jokers' count with the
    // last joker.
    const double at = t0 + 0.25;
    // Like Arrive, but sideways: the piece starts 100 units to the left and invisible. The capture
    // of `s` by reference is fine because the helper is used just during this call.
    auto slide = [&s](Node& n, double when) {
      const Vec2 home = n.AnchoredPosition();
      Node* np = &n;
      s.InsertCallback(0, [np, home] {
        np->SetAnchoredPosition({home.x - 100, home.y});
        np->SetAlpha(0);
      });
      s.Insert(when, DoFade(n, 1, 0.1).SetEase(Ease::Linear));
      s.Insert(when, DoAnchorPosX(n, home.x, 0.25).SetEase(Ease::OutQuad));
    };
    slide(board, at);
    Pop(s, boardCount, at);
    slide(cards, at + 0.25);
    Pop(s, cardCount, at + 0.25);
    for (std::size_t j = 0; j < jokers.size(); ++j) slide(*jokers[j], at + 0.5 + 0.1 * static_cast<double>(j));
    const double lastJoker = at + 0.5 + 0.1 * static_cast<double>(jokers.size() - 1);
    Pop(s, jokerCount, lastJoker);
    slide(figure, lastJoker + 0.25);
    Pop(s, figureCount, lastJoker + 0.25);
  });
}

// Adds a board to the page and initialises it before handing it out, so callers can go straight on
// to its parts and player markers.
GameBoard& Board(TutorialPage& page, float size = 900) {
  GameBoard& b = GameBoard::Add(page.picture, "GameBoard", size);
  b.Init();
  return b;
}

void BoardWithFields(TutorialPage& page, bool markers) {
  GameBoard& b = Board(page);
  for (auto& part : b.gameBoardParts) {
    part.actionField.rectTransform.SetActive(true);
    // 180 degrees is where Turn ends, so the fields look as they do after being turned over.
    part.actionField.rectTransform.SetRotationY(180);
    part.actionMarker.SetActive(markers);
  }
}

void Device(TutorialPage& page, bool rises) {
  Node& d = Pic(page.picture, "Device", board::Device(), 0, 0, 2.2f);
  if (!rises) return;
  AddShow(page, [&d](Sequence& s, bool, double t0) { Arrive(s, d, t0 + 0.25, 100); });
}

// A quarter of the player's colour with three joker markers on it.
void JokerBoard(TutorialPage& page, bool pops) {
  const int id = PlayerId(0);
  Pic(page.picture, "PlayerBoard", board::BoardPart(id), 0, 60, 2.4f);
  std::vector<Node*> jokers;
  for (int j = 0; j < 3; ++j)
    jokers.push_back(&Pic(page.picture, "JokerMarker" + std::to_string(j), board::JokerMarker(id), -230 + 230.0f * j,
                          -380, 1.4f));
  if (!pops) return;
  // Pops in both directions, one joker every 0.1 s: at t0 + 0.25, 0.35 and 0.45.
  AddShow(page, [jokers](Sequence& s, bool, double t0) {
    for (std::size_t j = 0; j < jokers.size(); ++j) Pop(s, *jokers[j], t0 + 0.25 + 0.1 * static_cast<double>(j));
  });
}

void ActionMarker(TutorialPage& page, bool pops) {
  // The player holding the extra marker decides the board's colour; when there is none, the first
  // player's board is shown.
  const Player* holder = Game().ExtraMarkerPlayer().get();
  Pic(page.picture, "PlayerBoard", board::BoardPart(holder ? holder->Id : PlayerId(0)), 0, 40, 2.4f);
  Pic(page.picture, "ActionField", board::ActionFieldFront(), 0, -380, 1.6f);
  Node& marker = Pic(page.picture, "ActionMarker", board::ActionMarker(), 0, -360, 1.6f);
  if (pops) AddShow(page, [&marker](Sequence& s, bool, double t0) { Pop(s, marker, t0 + 0.5); });
}

void Figures(TutorialPage& page) {
  const auto& players = Game().Players();
  // Used to centre the row around x 0: three figures stand at -240, 0 and 240, four at -360, -120,
  // 120 and 360.
  const float n = static_cast<float>(std::max<std::size_t>(players.size(), 1));
  for (std::size_t i = 0; i < players.size(); ++i)
    Pic(page.picture, "Figure" + std::to_string(i), board::Figure(players[i]->Id, 200),
        (static_cast<float>(i) - (n - 1) / 2) * 240, 0);
}

// Gives every player the same score. The maximum is raised to at least 1, so a bar is not given an
// empty range.
void ScoreBars(TutorialPage& page, int score, int maxScore) {
  auto col = ui::Column(ui::Group(page.picture, "Scores").At(ui::Anchor::Center).Size(940, 700),
                        {.padding = 20, .spacing = 30});
  for (const auto& p : Game().Players())
    ScoreBar::Add(col, "Score" + std::to_string(p->Index), PlayerLooks::Of(p->Id), p->Name)
        .Set(score, std::max(maxScore, 1));
}

}  // namespace

// Chooses the pictures by screen name first and page name second. A screen name without a branch
// gets the plain game board. It adds nodes and show handlers on each call, so it should run once
// per screen.
void Dress(TutorialScreen& screen) {
  for (TutorialPage* page : screen.pages) {
    const std::string& n = page->name;
    const std::string& s = screen.name;
    if (s == "GameComponents") {
      if (n == "Page2") Figures(*page);
      else if (n == "Page3") BoardWithFields(*page, true);
      else Components(*page, n == "GameComponents1");
    } else if (s == "DevicePlacing") {
      Device(*page, n == "DevicePlacing1");
    } else if (s == "GameSetup") {
      // The lambdas below keep a reference to this board, so it has to live as long as the page
      // can be shown.
      GameBoard& b = Board(*page);
      if (n == "GameSetup1") {
        AddShow(*page, [&b](Sequence& seq, bool forwards, double t0) {
          if (!forwards) return;
          // The parts share one start time and drop in together from 100 units above.
          for (auto& part : b.gameBoardParts) Arrive(seq, part.image, t0 + 0.25, -100);
        });
      } else if (n == "GameSetup2") {
        AddShow(*page, [&b](Sequence& seq, bool, double t0) {
          double at = t0 + 0.25;
          for (Image* figure : b.PlayerMarkers) {
            if (!figure) continue;  // a player without a seat on the board
            Arrive(seq, *figure, at, 100);
            // Advanced just for seated players, so an empty seat leaves no gap in the rhythm.
            at += 0.1;
          }
        });
      }
    } else if (s == "JokerPlacing") {
      JokerPlacing(*page);
    } else if (s == "Round3Splash") {
      JokerBoard(*page, false);
    } else if (s == "ActionMarkers") {
      ActionMarker(*page, n == "ActionMarkers6");
      if (n == "ActionMarkers4") Pic(page->picture, "ExtraMarker", board::ExtraMarker(), 300, 300);
    } else if (s == "SubstitutePlayerTutorial") {
      Figures(*page);
    } else if (s == "ScoreReset") {
      // Twice the starting score is the maximum, so a starting score of 10 is shown as 10 out of
      // 20.
      ScoreBars(*page, Game().Catalog().startingScore, Game().Catalog().startingScore * 2);
    } else if (s == "Round2Splash") {
      BoardWithFields(*page, false);
    } else {
      Board(*page);
    }
  }
}

// Lays out one card per player on each page and shows the bidding in steps: the cards arrive, turn
// over, then the winning card stands alone and finally has the extra marker beside it. The winner
// is picked here for the demonstration, not worked out from bids.
void Bidding(TutorialScreen& screen) {
  const auto& settings = TutorialSettings::Current();
  const auto& players = Game().Players();
  const auto& tutorialPlayers = Game().TutorialPlayers.empty() ? players : Game().TutorialPlayers;
  // Must come before back() below: with players present, tutorialPlayers cannot be empty, since it
  // falls back to the same list.
  if (players.empty()) return;
  PlayerPtr winner = tutorialPlayers.back();
  // The example winner should not already hold the extra marker. With A, B and C, where C holds
  // it, B wins; a lone player wins regardless.
  if (winner == Game().ExtraMarkerPlayer() && tutorialPlayers.size() > 1) winner = tutorialPlayers[tutorialPlayers.size() - 2];
  const float n = static_cast<float>(players.size());
  for (TutorialPage* page : screen.pages) {
    const bool dealt = page->name != "Bidding1";
    // Bidding3 is included although its cards turn on show: Turn first sets them back to 0
    // degrees.
    const bool faceUp = page->name == "Bidding3" || page->name == "Bidding4" || page->name == "Bidding5";
    std::vector<Card> cards;
    for (std::size_t i = 0; i < players.size(); ++i) {
      Card c = Card::Add(page->picture, "Card" + std::to_string(i));
      // Players beyond the list of heights share its last entry.
      const float y = settings.cardYs[std::min(i, settings.cardYs.size() - 1)];
      // Centres the row: with three players and a spacing of 200 the cards stand at -200, 0 and
      // 200.
      ui::Ref<Node>(c.rectTransform).At(ui::Anchor::Center, {settings.cardSpacing * (1 - n) * 0.5f + settings.cardSpacing * i, y + 120});
      c.rectTransform.SetLocalScale({0.8f, 0.8f});
      c.rectTransform.SetActive(dealt || page->name == "Bidding1");
      if (faceUp) c.image.rectTransform.SetRotationY(180);
      if (page->name == "Bidding4" || page->name == "Bidding5") {
        const bool isWinner = players[i] == winner;
        c.rectTransform.SetActive(isWinner);
        if (isWinner) {
          // On Bidding5 the card moves left to x -220, leaving the right side at x 220 for the
          // extra marker.
          c.rectTransform.SetAnchoredPosition({page->name == "Bidding5" ? -220.0f : -24.0f, -100});
          c.rectTransform.SetLocalScale({1, 1});
        }
      }
      cards.push_back(c);
    }
    if (page->name == "Bidding2") {
      // The cards are captured by copy because the vector ends with this pass of the loop. Times
      // count from the sequence's start and not from t0: 0.5, 0.6, 0.7 and so on.
      AddShow(*page, [cards](Sequence& s, bool, double) {
        for (std::size_t i = 0; i < cards.size(); ++i) Arrive(s, cards[i].rectTransform, 0.5 + 0.1 * i, 100);
      });
    } else if (page->name == "Bidding3") {
      AddShow(*page, [cards](Sequence& s, bool, double) {
        for (const Card& c : cards) Turn(s, c.image, 0.5);
      });
    } else if (page->name == "Bidding5") {
      Node& extra = Pic(page->picture, "ExtraMarker", board::ExtraMarker(), 220, -100);
      AddShow(*page, [&extra](Sequence& s, bool, double t0) { Pop(s, extra, t0 + 0.25); });
    }
  }
}

// Shows a board with its action fields on every page. The first page drops the fields in one after
// the other, the second turns them and puts a marker on each; other pages stay still.
void ActionFields(TutorialScreen& screen) {
  for (TutorialPage* page : screen.pages) {
    GameBoard& b = Board(*page);
    for (auto& part : b.gameBoardParts) part.actionField.rectTransform.SetActive(true);
    if (page->name == "ActionFields1") {
      AddShow(*page, [&b](Sequence& s, bool forwards, double t0) {
        if (!forwards) return;
        for (std::size_t i = 0; i < b.gameBoardParts.size(); ++i)
          Arrive(s, b.gameBoardParts[i].actionField.rectTransform, t0 + 0.25 + 0.1 * i, -100);
      });
    } else if (page->name == "ActionFields2") {
      AddShow(*page, [&b](Sequence& s, bool, double t0) {
        for (std::size_t i = 0; i < b.gameBoardParts.size(); ++i) {
          auto& part = b.gameBoardParts[i];
          // One field per second, and its marker follows as the half-second turn ends. With t0
          // 0.25 the second field turns from 1.5 to 2.0 and its marker comes at 2.0.
          Turn(s, part.actionField, t0 + 0.25 + static_cast<double>(i));
          Node* marker = &part.actionMarker;
          // Arrive makes the marker transparent at 0 and moves it later, but does not activate it,
          // so that is done here at the moment it starts to drop.
          s.InsertCallback(t0 + 0.75 + static_cast<double>(i), [marker] { marker->SetActive(true); });
          Arrive(s, part.actionMarker, t0 + 0.75 + static_cast<double>(i), -100);
        }
      });
    }
  }
}

// Repeats the piece overview on the first page and shows the fully set up board on the others,
// with an entrance on GameComponentReset2.
void GameComponentReset(TutorialScreen& screen) {
  for (TutorialPage* page : screen.pages) {
    if (page->name == "GameComponentReset1") {
      Components(*page, true);
      continue;
    }
    GameBoard& b = Board(*page);
    for (auto& part : b.gameBoardParts) {
      part.actionField.rectTransform.SetActive(true);
      part.actionField.rectTransform.SetRotationY(180);
      part.actionMarker.SetActive(true);
    }
    if (page->name != "GameComponentReset2") continue;
    AddShow(*page, [&b](Sequence& s, bool, double t0) {
      // One running time for both loops: the markers follow the figures. With t0 0.25 and four
      // figures, those start at 0.5 to 0.8 and the first marker at 0.9.
      double at = t0 + 0.25;
      for (Image* figure : b.PlayerMarkers) {
        if (!figure) continue;
        Arrive(s, *figure, at, 100);
        at += 0.1;
      }
      for (auto& part : b.gameBoardParts) {
        Arrive(s, part.actionMarker, at, -100);
        at += 0.1;
      }
    });
  }
}

namespace {

// A player's board that blends to the next player's.
BlendableImage& BlendedBoard(TutorialPage& page, float x, float y, float scale) {
  const Sprite first = board::BoardPart(PlayerId(0));
  BlendableImage& b = BlendableImage::Add(page.picture, "PlayerBoard", first);
  const Vec2 size = first.NativeSize();
  b.Ref().At(ui::Anchor::Center, {x, y}).Size(size.x * scale, size.y * scale);
  return b;
}

// A card in the colour of player `i` (its white front takes the colour's tint).
void ColourCard(Node& card, std::size_t i) {
  // A node that is not an Image is left as it is. The tint goes 45% of the way from white, so a
  // colour channel of 0 becomes 0.55.
  if (auto* image = dynamic_cast<Image*>(&card))
    image->SetColor(Lerp(Color{1, 1, 1, 1}, PlayerLooks::Of(PlayerId(i)).color, 0.45f));
}

// At least 1, because the cycles below use it as a divisor.
std::size_t PlayerCount() { return std::max<std::size_t>(Game().Players().size(), 1); }

// Endless, until the screen goes: the card is laid down (it slides 100 units
// to the right while fading in), after 3 s the next player's turn: the card
// fades and the board blends to the next player's.
Task<> DiscardCycle(BlendableImage* playerBoard, Node* card, Vec2 home) {
  co_await WaitForSeconds(0.25);
  for (std::size_t i = 0;; i = (i + 1) % PlayerCount()) {
    ColourCard(*card, i);
    card->SetAnchoredPosition({home.x - 100, home.y});
    card->SetAlpha(0);
    // The tweens are not awaited; they play out during the 3 s wait that follows.
    DoAnchorPosX(*card, home.x, 0.5).SetEase(Ease::OutQuad);
    DoFade(*card, 1, 0.1).SetEase(Ease::Linear);
    co_await WaitForSeconds(3);
    DoFade(*card, 0, 0.25).SetEase(Ease::Linear);
    // Awaited, so the next pass colours the card for the player whose board is by then on show.
    // With three players, the pass for index 2 blends back to index 0.
    co_await playerBoard->Blend(board::BoardPart(PlayerId((i + 1) % PlayerCount())));
  }
}

// Endless: the joker markers in the player's colour pop onto the board one
// after the other; after 3 s they fade while the board blends to the next
// player's.
Task<> JokerCycle(BlendableImage* playerBoard, std::vector<Image*> jokers) {
  co_await WaitForSeconds(0.25);
  for (std::size_t i = 0;; i = (i + 1) % PlayerCount()) {
    for (std::size_t j = 0; j < jokers.size(); ++j) {
      Image& joker = *jokers[j];
      joker.SetSprite(board::JokerMarker(PlayerId(i)));
      // Undoes the fade at the end of the previous pass; scale 0 keeps the joker unseen until its
      // delayed pop. The last of three pops ends after 0.6 s, well within the wait.
      joker.SetAlpha(1);
      joker.SetLocalScale({0, 0});
      DoScale(joker, 1.0f, 0.4).SetEase(Ease::OutBack).SetDelay(0.1 * static_cast<double>(j));
    }
    co_await WaitForSeconds(3);
    for (Image* joker : jokers) DoFade(*joker, 0, 0.25).SetEase(Ease::Linear);
    co_await playerBoard->Blend(board::BoardPart(PlayerId((i + 1) % PlayerCount())));
  }
}

}  // namespace

void Discarding(TutorialPage& page) {
  BlendableImage& playerBoard = BlendedBoard(page, -120, 40, 2.2f);
  Node& card = Pic(page.picture, "Card", board::CardFront(), 260, -200, 1.2f);
  // Hides the card for the first 0.25 s, before the cycle sets its alpha itself.
  card.SetAlpha(0);
  // The cycle is started while the page is being dressed, not by the page's show, and therefore
  // does not restart when the page is shown again.
  page.screen.Scene().Tasks().Start(DiscardCycle(&playerBoard, &card, card.AnchoredPosition()));
}

void JokerPlacing(TutorialPage& page) {
  BlendableImage& playerBoard = BlendedBoard(page, 0, 60, 2.4f);
  std::vector<Image*> jokers;
  for (int j = 0; j < 3; ++j) {
    Node& n = Pic(page.picture, "JokerMarker" + std::to_string(j), board::JokerMarker(PlayerId(0)),
                  -230 + 230.0f * static_cast<float>(j), -380, 1.4f);
    // Keeps the jokers out of sight until the cycle's first pass, which begins 0.25 s after it
    // starts.
    n.SetLocalScale({0, 0});
    // The cycle swaps sprites as the player changes, which needs the Image and not just the Node.
    jokers.push_back(dynamic_cast<Image*>(&n));
  }
  page.screen.Scene().Tasks().Start(JokerCycle(&playerBoard, jokers));
}

void JokerMarkers(TutorialPage& page) {
  // The panel's joker buttons, half as big again: the page is about them.
  Node& jokersGroup = ui::Group(page.picture, "Jokers").At(ui::Anchor::Center, {0, -40}).Size(680, 300);
  // Scales the whole group, so 680 x 300 covers 1020 x 450 of the picture area.
  jokersGroup.SetLocalScale({1.5f, 1.5f});
  auto row = ui::Row(jokersGroup, {.spacing = 30});
  for (int j = 0; j < 3; ++j) {
    // On JokerMarkers5 the first joker is shown as used, the other two as still available.
    const bool used = page.name == "JokerMarkers5" && j == 0;
    JokerButton(row, "Joker" + std::to_string(j), j, used);
  }
}

// Picks the picture for a move page by its name. The mover is the previous holder of the extra
// marker, or the first player when there is none; other page names get that player's section in
// large.
void Move(TutorialPage& page) {
  const Player* mover = Game().PreviousExtraMarkerPlayer().get();
  const int id = mover ? mover->Id : PlayerId(0);
  if (page.name == "MoveStart" || page.name == "MoveEnd" || page.name == "Round3Move1") {
    Figures(page);
  } else if (page.name == "Round1Move2") {
    Pic(page.picture, "Card", board::CardFront(), 0, 0, 2.2f);
  } else if (page.name == "Round2Move2") {
    // The player's section and the next one beside it, where the move goes on.
    MoveGameBoardPart& own = MoveGameBoardPart::Add(page.picture, "Part1", 500);
    own.Init(id);
    static_cast<Node&>(own.image).SetAnchoredPosition({-255, 0});
    MoveGameBoardPart& next = MoveGameBoardPart::Add(page.picture, "Part2", 500);
    // Section ids wrap after 3, so the neighbour of section 3 is section 0.
    next.Init((id + 1) % 4);
    // The neighbouring section gets the mover's figure at both ends, since it is still the same
    // player who is moving.
    next.start.SetSprite(board::Figure(id));
    next.end.SetSprite(board::Figure(id));
    static_cast<Node&>(next.image).SetAnchoredPosition({255, 0});
  } else if (page.name == "Round2Move4") {
    Pic(page.picture, "PlayerBoard", board::BoardPart(id), 0, 60, 2.4f);
    Node& marker = Pic(page.picture, "ActionMarker", board::ActionMarker(), 0, -360, 1.8f);
    AddShow(page, [&marker](Sequence& s, bool, double t0) { Pop(s, marker, t0 + 0.25); });
  } else {
    MoveGameBoardPart::Add(page.picture, "Part", 900).Init(id);
  }
}

// Shows either the drawn category or a badge with the points. The choice reads IsExit and `voice`,
// so the page's voice must be set and all pages of the screen added before this is called.
void MiniGameSplash(TutorialPage& page, int score) {
  if (page.IsExit() && page.voice == TutorialPage::Voice::Category) {
    // The category of the question drawn, revealed as the voice comes to it:
    // after the page's first clip and the pause behind it.
    CategoryDisplay& category = CategoryDisplay::Add(page.picture);
    if (Node* panel = category.text.Parent()) ui::Ref<Node>(*panel).At(ui::Anchor::Center, {0, -60});
    const AudioSequence* voice = &page.audioSequence;
    CategoryDisplay* shown = &category;
    AddShow(page, [voice, shown](Sequence& s, bool, double t0) {
      // Looked up when the page is shown, because TutorialPage::Init is what fills the audio
      // sequence. An absent first clip counts as 0 s long.
      const auto& clips = voice->Clips();
      const double first = clips.empty() || !clips.front() ? 0 : clips.front()->Length();
      Node* block = &shown->text;
      s.InsertCallback(0, [block] { block->SetLocalScale({0, 0}); });
      // Inserted at t0, where the page's voice starts as well, so the delay passed to Show runs in
      // step with the clips.
      s.Insert(t0, shown->Show(first + AudioSequence::SPACING));
    });
    return;
  }
  Node& badge = Pic(page.picture, "Points", board::ExtraMarker(), 0, -40, 2.2f);
  ui::Label(badge, "Score", "+" + std::to_string(score), TextStyle::Title).At(ui::Anchor::Center).Size(220, 160);
  if (page.IsEntry()) AddShow(page, [&badge](Sequence& s, bool, double t0) { Pop(s, badge, t0 + 0.25); });
}

// Adds a progress display and a headline to the screen itself, so they stay across its pages, and
// animates them when the first page is entered forwards. The pages must exist already; without
// any, nothing is built.
void SplashHeadline(TutorialScreen& screen, const std::string& nameKey) {
  if (screen.pages.empty()) return;
  const Theme& theme = Theme::Default();
  ProgressDisplay& progress = ProgressDisplay::Add(screen.sceneCanvasGroup);
  Node& bar = progress.rectTransform;
  ui::Ref<Node>(bar).At(ui::Anchor::Top, {0, -10});
  Node& headline = ui::Group(screen.sceneCanvasGroup, "Headline").At(ui::Anchor::Top, {0, -216}).Size(720, 170);
  ui::Box(headline, "Underlay", theme.highlight.WithAlpha(0.55f)).Rounded(40).Fill(0, 10, 0, 30);
  ui::Label(headline, "Text", ui::Key(nameKey), TextStyle::Title).Fill(36, 10, 36, 30).BestFit(72).Wrap(false);
  TutorialPage& entry = *screen.pages.front();
  Node* name = &headline;
  Node* display = &bar;
  Node* page = &entry.canvasGroup;
  AddShow(entry, [name, display, page](Sequence& s, bool forwards, double) {
    if (!forwards) return;
    // In the middle of the screen (y 84) first, then up to its place while
    // the progress display comes down from above; then the page.
    const Vec2 top = name->AnchoredPosition();
    const Vec2 shown = display->AnchoredPosition();
    const float height = display->SizeDelta().y;
    constexpr float CENTRE = -960 + 84;  // y 84 from the middle, in top-anchored units
    s.InsertCallback(0, [name, display, page, top, shown, height] {
      name->SetAnchoredPosition({top.x, CENTRE});
      name->SetLocalScale({0, 0});
      // Raised by its own height plus 20: a display of height 100 resting at y -10 starts at 110.
      display->SetAnchoredPosition({shown.x, shown.y + height + 20});
      // The entry page was made visible by TutorialPage::Show; hiding it here lets it fade in at
      // 0.9, after the headline has reached its place.
      page->SetAlpha(0);
    });
    s.Insert(0, DoScale(*name, 1.0f, 0.4).SetEase(Ease::OutBack));
    s.Insert(0.4, DoAnchorPosY(*name, top.y, 0.5).SetEase(Ease::InOutQuad));
    s.Insert(0.4, DoAnchorPosY(*display, shown.y, 0.5).SetEase(Ease::InOutQuad));
    s.Insert(0.9, Fades::Show(*page));
  });
}

void MockScores(TutorialPage& page, int maxScore, float height) {
  (void)height;
  auto col = ui::Column(ui::Group(page.picture, "Scores").At(ui::Anchor::Center).Size(940, 700),
                        {.padding = 20, .spacing = 30});
  const auto& mock = TutorialSettings::Current().mockScores;
  const auto& players = Game().TutorialPlayers.empty() ? Game().Players() : Game().TutorialPlayers;
  // Players beyond the list take its last score: with two scores, the third player gets the second
  // one. An empty list gives no bars.
  for (std::size_t i = 0; i < players.size() && !mock.empty(); ++i)
    ScoreBar::Add(col, "Score" + std::to_string(i), PlayerLooks::Of(players[i]->Id), players[i]->Name)
        .Set(mock[std::min(i, mock.size() - 1)], std::max(maxScore, 1));
}

// Shows the starting scores on the second page and a row of phase cards on the others.
void Phases(TutorialPage& page) {
  if (page.name == "PhaseSplashTutorial2") {  // everybody's starting score
    const int start = Game().Catalog().startingScore;
    ScoreBars(page, start, start * 2);
    return;
  }
  // One card per phase; from the fourth page on with the points of a right
  // answer, on the fifth also those of a wrong one.
  const bool right = page.name == "PhaseSplashTutorial4" || page.name == "PhaseSplashTutorial5";
  const bool wrong = page.name == "PhaseSplashTutorial5";
  // At least one card is drawn. Three cards take 3 x 310 plus two gaps of 30, which is 990 of the
  // 1020 available.
  const int phases = std::max(Game().Catalog().phaseCount, 1);
  const Theme& theme = Theme::Default();
  auto row = ui::Row(ui::Group(page.picture, "Phases").At(ui::Anchor::Center, {0, -40}).Size(1020, 640),
                     {.spacing = 30});
  for (int phase = 1; phase <= phases; ++phase) {
    auto card = ui::Panel(row, "Phase" + std::to_string(phase)).Size(310, 600);
    auto col = ui::Column(card, {.padding = 30, .spacing = 16});
    ui::Label(col, "Label", ui::Key("Tutorial.PhaseSplashTutorial.Phase"), TextStyle::Subhead);
    ui::Label(col, "Number", std::to_string(phase), TextStyle::Title).Height(150);
    if (right)
      ui::Label(col, "Right", "+" + std::to_string(GameState::MiniGameScoreInPhase(phase, true)), TextStyle::Headline)
          .Tint(theme.positive);
    if (wrong) {
      // The score for a wrong answer is expected to be zero or negative: -5 becomes 5 and is
      // printed with its own minus sign, while 0 is printed as "±0".
      const int lost = -GameState::MiniGameScoreInPhase(phase, false);
      ui::Label(col, "Wrong", lost == 0 ? "±0" : "−" + std::to_string(lost), TextStyle::Headline).Tint(theme.error);
    }
  }
}

}  // namespace spl::tutorialpictures
