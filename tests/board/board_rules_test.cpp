// The rules of the screens between the mini-games: the phase summary's
// verdict, the tutorial's sole leader, the solo index and the board's seats.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/canvas.h"
#include "flow/board_pictures.h"
#include "flow/board_pieces.h"
#include "flow/board_settings.h"
#include "flow/move.h"
#include "flow/phase_end.h"
#include "flow/round4_end.h"
#include "ui/player_pieces.h"

using namespace spl;

namespace {

// Loaded on first use and shared by the tests that ask. If the folder does not load, the failure
// is reported and an empty BoardSettings is returned instead. EXPECT is needed here, since a fatal
// assertion returns without a value and the lambda must return one.
const BoardSettings& Settings() {
  static const BoardSettings settings = [] {
    std::string error;
    auto s = BoardSettings::LoadFolder(std::string(SPL_SOURCE_DIR) + "/data/config", &error);
    EXPECT_TRUE(s) << error;
    return s ? *s : BoardSettings{};
  }();
  return settings;
}

// Players with colour ids 0.. in setup order, with (old score, score).
std::vector<PlayerPtr> Players(const std::vector<std::pair<int, int>>& oldAndNow) {
  std::vector<PlayerPtr> players;
  for (std::size_t i = 0; i < oldAndNow.size(); ++i) {
    auto p = std::make_shared<Player>();
    p->Index = p->Id = static_cast<int>(i);
    p->OldScore = oldAndNow[i].first;
    p->Score = oldAndNow[i].second;
    players.push_back(p);
  }
  return players;
}

// Shortens the addresses for the table below. rfind with position 0 matches only at the very
// start, so a clip from another folder keeps its whole address and shows up as a mismatch.
std::vector<std::string> Names(const std::vector<engine::ClipReference>& clips) {
  const std::string root = "Voice/PhaseEnd/";
  std::vector<std::string> out;
  for (const auto& c : clips) out.push_back(c.RuntimeKey().substr(c.RuntimeKey().rfind(root, 0) == 0 ? root.size() : 0));
  return out;
}

}  // namespace

// Each row compares the whole clip list, so an extra, missing or swapped clip fails. Colours
// follow the id: Rot is 0, Blau is 1, Gruen is 2. Phase 3 expects clips of the Phase2 folder too.
TEST(PhaseEndModeration, SaysWhoLeadsByHowMuchAndHowTheLeadChanged) {
  struct Case {
    const char* what;
    int phase;
    std::vector<std::pair<int, int>> players;  // (OldScore, Score) in players order
    std::vector<std::string> clips;
  };
  // The limits lie between neighbouring rows. A lead of 4 (9 to 5) is big, a lead of 3 (7 to 4) is
  // small. An old lead of 8 to 6 is 2: 15 to 10 raises it to 5, 11 to 10 lowers it to 1, and 12 to
  // 10 leaves it at 2, so no second clip follows. A loss of 3 is named, a loss of 1 is not.
  const Case cases[] = {
      {"big lead", 1, {{0, 9}, {0, 5}, {0, 5}, {0, 3}}, {"Phase1/Intro", "Phase1/LeadBig/Rot", "Phase1/Outro"}},
      {"small lead", 1, {{0, 2}, {0, 8}, {0, 9}}, {"Phase1/Intro", "Phase1/LeadSmall/Gruen", "Phase1/Outro"}},
      {"lead of 3 is small", 1, {{0, 4}, {0, 7}}, {"Phase1/Intro", "Phase1/LeadSmall/Blau", "Phase1/Outro"}},
      {"two level", 1, {{0, 7}, {0, 7}, {0, 4}}, {"Phase1/Intro", "Phase1/Draw", "Phase1/Outro"}},
      {"all level", 1, {{0, 6}, {0, 6}, {0, 6}}, {"Phase1/Intro", "Phase1/DrawAll", "Phase1/Outro"}},
      {"old leader pulls away", 2, {{8, 15}, {6, 10}}, {"Phase2/Intro", "Phase2/OldLead", "Phase2/OldLeadIncrease/Rot"}},
      {"old leader's lead shrinks", 2, {{8, 11}, {6, 10}}, {"Phase2/Intro", "Phase2/OldLeadDecrease/Rot"}},
      {"old leader keeps the lead", 2, {{8, 12}, {6, 10}}, {"Phase2/Intro", "Phase2/OldLead"}},
      {"a new leader", 2, {{8, 9}, {6, 12}, {2, 3}}, {"Phase2/Intro", "Phase2/NewLead/Blau"}},
      {"leader was level before", 3, {{7, 14}, {7, 9}, {3, 5}}, {"Phase2/Intro", "Phase2/NewLead/Rot"}},
      {"two players level", 2, {{5, 9}, {5, 9}}, {"Phase2/Intro", "Phase2/DrawAll2"}},
      {"three of four level", 2, {{5, 9}, {2, 9}, {9, 9}, {1, 4}}, {"Phase2/Intro", "Phase2/Draw3"}},
      {"two of three level", 2, {{5, 9}, {2, 9}, {9, 8}}, {"Phase2/Intro", "Phase2/Draw2"}},
      {"all four level", 3, {{5, 9}, {2, 9}, {9, 9}, {1, 9}}, {"Phase2/Intro", "Phase2/DrawAll"}},
      // Two lost three points each: only the first in players order is named.
      {"losses", 2, {{9, 12}, {7, 4}, {6, 3}}, {"Phase2/Intro", "Phase2/OldLead", "Phase2/OldLeadIncrease/Rot",
                                                  "Phase2/ScoreDecrease/Blau"}},
      {"a loss of 1 is not named", 2, {{9, 12}, {7, 6}}, {"Phase2/Intro", "Phase2/OldLead", "Phase2/OldLeadIncrease/Rot"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(PhaseEndModeration(Settings().phaseEnd, Players(c.players), c.phase)), c.clips) << c.what;
}

// SoleLeader returns the leader's own pointer, or null when the top score is shared, wherever the
// level players stand in the list.
TEST(Round4End, OnlyASoleLeaderIsCongratulated) {
  auto scores = [](std::vector<int> s) {
    std::vector<std::pair<int, int>> p;
    for (int v : s) p.push_back({0, v});
    return Players(p);
  };
  EXPECT_EQ(SoleLeader(scores({5, 7, 7})), nullptr);
  EXPECT_EQ(SoleLeader(scores({7, 7, 5})), nullptr);
  auto players = scores({7, 5, 6});
  EXPECT_EQ(SoleLeader(players), players[0]);
  // A tie below the top does not count: the two 7s come first, so a tie already seen has to be
  // forgotten when the 9 beats it.
  players = scores({7, 7, 9});
  EXPECT_EQ(SoleLeader(players), players[2]);
}

// The index starts at 0 and belongs to the game before next. For next = 10 that is game 9; 4 and 8
// were battle games, so it is the seventh solo game, index 6. 5 and 9 are not in the table because
// a battle game comes just before them.
TEST(Move, TheSoloIndexSkipsTheBattleGames) {
  // Four mini-games per phase: 4, 8 and 12 are battle games.
  struct Case {
    int next;   // MiniGameNumber on the move screen
    int index;  // of the solo game just played
  };
  for (auto c : {Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{6, 3}, Case{8, 5}, Case{10, 6}, Case{12, 8}})
    EXPECT_EQ(SoloIndex(c.next, 4), c.index) << c.next;
}

TEST(GameBoard, EachSeatShowsItsPlayersColourAndTheFreeSeatsTheOthers) {
  std::string error;
  ASSERT_TRUE(PlayerLooks::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/players.json", &error)) << error;
  engine::Node root("Root");
  GameBoard& board = GameBoard::Add(root, "GameBoard", 800);
  // Blue sits at seat 2, yellow at seat 0.
  auto players = Players({{0, 0}, {0, 0}});
  // Id, setup index and seat all differ for this player (1, 0 and 2), so a board that mixed them
  // up could not pass.
  players[0]->Id = 1;
  players[0]->AnchorInfo.Order = 2;
  players[1]->Id = 3;
  players[1]->AnchorInfo.Order = 0;
  board.Init(players);
  // Works back from the texture to the colour id by trying each id's picture; -1 means that none
  // matches.
  auto colourAt = [&](int seat) {
    const auto& texture = board.gameBoardParts[static_cast<std::size_t>(seat)].image.GetSprite().texture;
    for (int id = 0; id < 4; ++id)
      if (board::BoardPart(id).texture == texture) return id;
    return -1;
  };
  EXPECT_EQ(colourAt(2), 1);
  EXPECT_EQ(colourAt(0), 3);
  EXPECT_EQ(colourAt(1), 0);  // the free seats in colour order
  EXPECT_EQ(colourAt(3), 2);
  // Markers are in setup order, not seat order: marker 0 is the first player's and hangs at seat
  // 2.
  ASSERT_EQ(board.PlayerMarkers.size(), 2u);
  EXPECT_EQ(board.PlayerMarkers[0]->Parent(), &board.gameBoardParts[2].playerMarkerContainer);
  EXPECT_EQ(board.PlayerMarkers[1]->Parent(), &board.gameBoardParts[0].playerMarkerContainer);
  EXPECT_EQ(board.PlayerMarkers[0]->GetSprite().texture, board::Figure(1).texture);
}

TEST(GameBoard, SixSeatsShareTheFourQuartersAndEveryPlayerGetsAFigure) {
  std::string error;
  ASSERT_TRUE(PlayerLooks::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/players.json", &error)) << error;
  struct Case {
    std::vector<int> seats;     // AnchorInfo.Order of each player, in setup order
    std::vector<int> quarters;  // where each player's figure stands
  };
  // Seats 0 and 1 want quarter 0, seats 3 and 4 want quarter 2, seat 5 wants quarter 3. Lower
  // seats choose first, whatever the setup order. In {3, 4, 5}, seat 3 takes 2, seat 4 moves on to
  // 3, and seat 5 finds 3 taken and wraps round to 0.
  const Case cases[] = {
      {{1, 4}, {0, 2}},              // the sides: the quarters beside them
      {{0, 5}, {0, 3}},              // both bottom seats
      {{1, 0}, {1, 0}},              // one quarter for two seats: the later seat moves on clockwise
      {{3, 4, 5}, {2, 3, 0}},        // ... round the board's corner
      {{5, 4, 1, 0}, {3, 2, 1, 0}},  // four players, two pairs of neighbours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.seats));
    engine::Node root("Root");
    GameBoard& board = GameBoard::Add(root, "GameBoard", 800);
    std::vector<std::pair<int, int>> scores(c.seats.size(), {0, 0});
    auto players = Players(scores);
    for (std::size_t i = 0; i < players.size(); ++i) players[i]->AnchorInfo.Order = c.seats[i];
    board.Init(players, 6);
    ASSERT_EQ(board.PlayerMarkers.size(), players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
      ASSERT_NE(board.PlayerMarkers[i], nullptr) << "player " << i;
      EXPECT_EQ(board.PlayerMarkers[i]->Parent(),
                &board.gameBoardParts[static_cast<std::size_t>(c.quarters[i])].playerMarkerContainer)
          << "player " << i;
    }
  }
}
