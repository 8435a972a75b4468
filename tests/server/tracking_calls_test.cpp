// The tracking and saving calls over real HTTP, checked in the store.
#include <gtest/gtest.h>

#include <thread>

#include "server/server_fixture.h"
#include "server/store.h"

namespace spl::server::testing {
namespace {

// Gives each test a logged-in account; Code makes a call in its session and returns the error code
// alone.
class TrackingCalls : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip or failed assertion in the base SetUp returns from that function alone. Without this
    // check CreateAccount would go on with a server that does not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    account_ = CreateAccount("spieler@example.de");
  }
  int Code(const std::string& call, Params params) {
    params.insert(params.begin(), {"sid", account_.sid});
    Reply reply = Get("/api/" + call + ".php", params);
    EXPECT_EQ(reply.status, 200) << call << ": " << reply.body;
    // -100 stands for a reply that is not a JSON object, so it cannot pass for one of the codes
    // expected here.
    return reply.json.is_object() ? reply.json["error_code"].get<int>() : -100;
  }
  Created account_;
};

// A valid NewGame call. The bad-parameter test changes entries by position (2 is "players", 5 is
// "player2_name"), so the order matters. The names hold a blank, umlauts and a plus sign, which
// must survive the escaping: the blank travels as "+", the plus as "%2b".
Params ThreePlayers() {
  return {{"variant", "0"},        {"appversion", "0.1.0"},   {"players", "3"},
          {"player1_name", "Anna Lena"}, {"player1_color", "2"}, {"player2_name", "Jörg"},
          {"player2_color", "0"},  {"player3_name", "Ö+Ü"},  {"player3_color", "3"}};
}

TEST_F(TrackingCalls, AGameWithItsPlayersAndAnswersIsStoredUntilFinished) {
  ASSERT_EQ(Code("NewGame", ThreePlayers()), 0);
  EXPECT_EQ(SqlInt("SELECT player_count FROM games"), 3);
  EXPECT_EQ(SqlText("SELECT app_version FROM games"), "0.1.0");
  // The inner query puts the players in order before they are joined, so one comparison covers
  // names, colours and positions.
  EXPECT_EQ(SqlText("SELECT group_concat(name || ':' || color, '|') FROM "
                    "(SELECT name, color FROM game_players ORDER BY position) AS p"),
            "Anna Lena:2|Jörg:0|Ö+Ü:3");

  EXPECT_EQ(Code("NextTurn", {{"challenge_id", "17"}, {"game", "Quiz0.db"},
                              {"successful", "1"}, {"joker", "0"}}),
            0);
  EXPECT_EQ(Code("NextTurn", {{"challenge_id", "4"}, {"game", "EstimateIt0.db"},
                              {"successful", "0"}, {"joker", "1"}}),
            0);
  // The inner query works as a single value because this test has stored one game.
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM turns WHERE game_id = (SELECT id FROM games)"), 2);
  // The newest turn comes first, and SqlText reads the first row: 4, the database name, 0 and 1
  // run together.
  EXPECT_EQ(SqlText("SELECT challenge_id || database_name || successful || joker FROM turns "
                    "ORDER BY id DESC"),
            "4EstimateIt0.db01");

  EXPECT_EQ(Code("FinishGame", {}), 0);
  // An unset time is NULL and reads as 0, so any other value shows that it was filled in.
  EXPECT_NE(SqlInt("SELECT finished_at FROM games"), 0);
  EXPECT_EQ(Code("FinishGame", {}), 2);  // nothing running any more
  // An answer outside a game is kept, without a game.
  EXPECT_EQ(Code("NextTurn", {{"challenge_id", "5"}, {"game", "Quiz0.db"},
                              {"successful", "1"}, {"joker", "0"}}),
            0);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM turns WHERE game_id IS NULL"), 1);
}

TEST_F(TrackingCalls, BadParametersAnswerOneAndStoreNothing) {
  Params missingSecondName = ThreePlayers();
  // Takes out the second player's name but leaves the colour and the count of three.
  missingSecondName.erase(missingSecondName.begin() + 5);
  Params fivePlayers = ThreePlayers();
  // Five announced, while three are sent.
  fivePlayers[2].second = "5";
  struct Case {
    const char* call;
    Params params;
  };
  // One call per rule: missing or unknown values, a path or SQL in a database name, numbers out of
  // range (99999999999 does not fit into 32 bits), and an option that is present but empty.
  const Case cases[] = {
      {"NewGame", missingSecondName},
      {"NewGame", fivePlayers},
      {"NewGame", {{"variant", "0"}, {"players", "2"}}},
      {"NextTurn", {{"challenge_id", "x"}, {"game", "Quiz0.db"}, {"successful", "1"}, {"joker", "0"}}},
      {"NextTurn", {{"challenge_id", "1"}, {"game", "../Quiz0.db"}, {"successful", "1"}, {"joker", "0"}}},
      {"NextTurn", {{"challenge_id", "1"}, {"game", "Quiz0.db"}, {"successful", "2"}, {"joker", "0"}}},
      {"NextTurn", {{"challenge_id", "99999999999"}, {"game", "Quiz0.db"}, {"successful", "1"}, {"joker", "0"}}},
      {"SocialShareClicked", {{"variant", "twitter"}}},
      {"SaveBlocklistCall", {{"name", "Quiz0.db; DROP TABLE turns"}, {"played_challenges", "1"}}},
      {"SaveBlocklistCall", {{"name", "Quiz0.db"}}},
      {"SubscribeFromPromo", {{"email", "keine-adresse"}}},
      {"SaveFeedback", {{"featureversion", "1"}, {"appversion", "0.1.0"}, {"player_no", "2"}, {"grade", "11"}}},
      {"SaveFeedback", {{"featureversion", "1"}, {"appversion", "0.1.0"}, {"player_no", "2"}, {"grade", "3"}, {"option", ""}}},
      {"GetFeedback", {{"appversion", "0.1.0"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Code(c.call, c.params), 1) << c.call;
  const char* tables[] = {"games", "turns", "shares", "blocklists", "newsletter_subscriptions",
                          "feedback"};
  for (const char* table : tables) {
    // The new account must not have left rows here either, so the count is over the whole table. A
    // table name cannot be a bound parameter, so it is joined into the text.
    EXPECT_EQ(SqlInt(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
}

TEST_F(TrackingCalls, BlockListsGrowAsAUnionAndComeBackAtTheNextLogin) {
  EXPECT_EQ(Code("SaveBlocklistCall", {{"name", "Quiz0.db"}, {"played_challenges", "3,5"}}), 0);
  // 5 is already stored, 9 is new, and "x", the empty entry and "12a" are dropped, which leaves
  // "3,5,9".
  EXPECT_EQ(Code("SaveBlocklistCall", {{"name", "Quiz0.db"}, {"played_challenges", "5,9,x,,12a"}}), 0);
  // The app shortens its list when a database runs out; the server keeps all.
  EXPECT_EQ(Code("SaveBlocklistCall", {{"name", "Quiz0.db"}, {"played_challenges", "9"}}), 0);
  EXPECT_EQ(Code("SaveBlocklistCall", {{"name", "StartingPlayer.db"}, {"played_challenges", "7"}}), 0);
  // An empty list is stored as well, and comes back at login as the third entry.
  EXPECT_EQ(Code("SaveBlocklistCall", {{"name", "SeeIt0.db"}, {"played_challenges", ""}}), 0);
  EXPECT_EQ(SqlText("SELECT challenges FROM blocklists WHERE name = 'Quiz0.db'"), "3,5,9");

  Reply login = Login("spieler@example.de", account_.password);
  // A reference into `login`, which has to stay alive while the lists are read.
  const nlohmann::json& lists = login.json["blocklists"];
  ASSERT_EQ(lists.size(), 3u) << login.body;
  // The lists are keyed "0", "1", "2" in the order they were first saved; by name, SeeIt0.db would
  // come before StartingPlayer.db.
  EXPECT_EQ(lists["0"]["name"], "Quiz0.db");
  EXPECT_EQ(lists["0"]["challenges"], "3,5,9");
  EXPECT_EQ(lists["1"]["name"], "StartingPlayer.db");
  EXPECT_EQ(lists["1"]["challenges"], "7");
  EXPECT_EQ(lists["2"]["challenges"], "");

  // A long list (1,000 five-digit ids, about 6 KB) fits into one request.
  std::string longList;
  for (int id = 10000; id < 11000; ++id) {
    // 1,000 ids and 999 commas make 5,999 characters. Escape turns each comma into "%2c", so the
    // value takes 7,997 bytes in the query string.
    longList += (longList.empty() ? "" : ",") + std::to_string(id);
  }
  EXPECT_EQ(Code("SaveBlocklistCall", {{"name", "Quiz1.db"}, {"played_challenges", longList}}), 0);
  EXPECT_EQ(SqlText("SELECT challenges FROM blocklists WHERE name = 'Quiz1.db'"), longList);

  // Lists belong to their account.
  Created other = CreateAccount("andere@example.de");
  EXPECT_TRUE(Login("andere@example.de", other.password).json["blocklists"].empty());
}

TEST_F(TrackingCalls, SharesNewsletterAndFeedbackAreStoredAndAnswered) {
  EXPECT_EQ(Code("SocialShareClicked", {{"variant", "whatsapp"}}), 0);
  EXPECT_EQ(Code("SocialShareClicked", {{"variant", "other"}}), 0);
  EXPECT_EQ(SqlText("SELECT group_concat(variant) FROM shares"), "whatsapp,other");

  EXPECT_EQ(Code("SubscribeFromPromo", {{"email", "news@example.de"}}), 0);
  // Differs in case alone, so it is answered with success but adds no second row.
  EXPECT_EQ(Code("SubscribeFromPromo", {{"email", "NEWS@example.de"}}), 0);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM newsletter_subscriptions"), 1);
  // The subscribed address is not the account's own; the flag follows the session that made the
  // call.
  EXPECT_EQ(Login("spieler@example.de", account_.password).json["login"]["newsletter"], 1);

  // Asks for one feature version and returns whether a rating and whether a feature choice is
  // stored for it.
  auto state = [&](const char* version) {
    Reply reply = Get("/api/GetFeedback.php",
                      {{"sid", account_.sid}, {"featureversion", version}, {"appversion", "0.1.0"}});
    EXPECT_EQ(reply.json["error_code"], 0);
    return std::pair(reply.json["isRatingSet"].get<bool>(), reply.json["isFeatureSet"].get<bool>());
  };
  EXPECT_EQ(state("2"), std::pair(false, false));
  EXPECT_EQ(Code("SaveFeedback", {{"featureversion", "2"}, {"appversion", "0.1.0"},
                                  {"player_no", "3"}, {"grade", "4"}}),
            0);
  // Feedback without an option counts as a rating and leaves the feature choice open.
  EXPECT_EQ(state("2"), std::pair(true, false));
  // Grade 0 with an option adds the feature choice, and the earlier rating stays. The comment
  // carries a line break, an umlaut and "&" through the query string.
  EXPECT_EQ(Code("SaveFeedback", {{"featureversion", "2"}, {"appversion", "0.1.0"},
                                  {"player_no", "3"}, {"grade", "0"}, {"option", "2"},
                                  {"comment", "Schön!\nGern mehr Fragen & Karten"}}),
            0);
  EXPECT_EQ(state("2"), std::pair(true, true));
  // Answers for version 2 must not count for version 3.
  EXPECT_EQ(state("3"), std::pair(false, false));
  EXPECT_EQ(SqlText("SELECT comment FROM feedback WHERE option = 2"),
            "Schön!\nGern mehr Fragen & Karten");
  // The first feedback came without a comment, which is stored as NULL and not as empty text.
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM feedback WHERE comment IS NULL"), 1);
}

// Eight threads send 25 answers each in one session, so the writes meet in the same game.
TEST_F(TrackingCalls, ConcurrentAnswersAreAllStored) {
  ASSERT_EQ(Code("NewGame", ThreePlayers()), 0);
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        // The ids are distinct across threads, as t * 100 + i runs from 0-24 for the first thread
        // to 700-724 for the last.
        Reply reply = Get("/api/NextTurn.php", {{"sid", account_.sid},
                                                {"challenge_id", std::to_string(t * 100 + i)},
                                                {"game", "Quiz0.db"},
                                                {"successful", "1"},
                                                {"joker", "0"}});
        if (reply.json.is_object() && reply.json["error_code"] == 0) ++ok;
      }
    });
  }
  // Join before reading the store, so that no answer is still on its way.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ok.load(), 200);
  // A lost turn would lower the count, and so would one stored without its game.
  EXPECT_EQ(SqlInt("SELECT COUNT(DISTINCT challenge_id) FROM turns WHERE game_id IS NOT NULL"), 200);
}

// Calls the merge directly, without a server or store, to pin down rules the block list test
// touches briefly.
TEST(MergeIdLists, KeepsStoredOrderAddsNewIdsAndDropsJunk) {
  struct Case {
    const char* stored;
    const char* incoming;
    const char* merged;
  };
  // Stored ids keep their place and new ones follow, so "5,3" with "3,5" stays "5,3". Blanks
  // around an id are ignored, negative ids are kept, and repeated ones are taken once. 2147483647
  // is the largest 32-bit id; one more is dropped as junk.
  const Case cases[] = {
      {"", "", ""},
      {"3,5", "5,9", "3,5,9"},
      {"", "1,1,2", "1,2"},
      {"7, 8", " 8 ,x,,-3", "7,8,-3"},
      {"1", "2147483648,2147483647", "1,2147483647"},
      {"5,3", "3,5", "5,3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeIdLists(c.stored, c.incoming), c.merged) << c.stored << " + " << c.incoming;
  }
}

}  // namespace
}  // namespace spl::server::testing
