// The tracking and saving calls of GameManager against the real server, as
// a game makes them; block lists across devices; feedback state.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "e2e_online/online_test.h"
#include "engine/device/device_info.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"
#include "game/block_list_store.h"
#include "online/account_calls.h"
#include "online/user_session.h"

using namespace spl;

namespace e2e {
namespace {

// The tests call GameManager directly, let the requests finish with Settle, then compare the
// server's tables with what the app holds.
class Tracking : public OnlineTest {
 protected:
  GameManager& gm() { return *app->manager; }
  // Every reply since the log was cleared reported success.
  void ExpectAllSucceeded() {
    const auto results = app->LogLines("Result: ");
    // Without this check an empty log would pass, since the loop below would have nothing to test.
    EXPECT_FALSE(results.empty());
    for (const auto& line : results) EXPECT_NE(line.find("\"error_code\":0"), std::string::npos) << line;
  }
};

TEST_F(Tracking, AGameIsReportedCallByCall) {
  SignUp("hanna@example.org");
  // Drops the lines from start-up and sign-up, so that ExpectAllSucceeded at the end judges only
  // the replies to the game's own calls.
  app->log.clear();
  StartGame({{"Anna Lena", 2}, {"Jörg Weiß", 0}, {"Bo", 3}});
  app->Settle();
  EXPECT_EQ(SqlText("SELECT player_count || '|' || app_version || '|' || variant FROM games"),
            "3|" + engine::DeviceInfo::AppVersion() + "|0");
  // The ids 2, 0, 3 are deliberately out of order: the rows must follow the seating order, with
  // each colour kept beside its name.
  EXPECT_EQ(SqlText("SELECT group_concat(name || ':' || color, '|') FROM "
                    "(SELECT name, color FROM game_players ORDER BY position) AS p"),
            "Anna Lena:2|Jörg Weiß:0|Bo:3");
  // Mini-game 1 became current: its question is blocked here and there.
  const std::string firstDb = gm().CurrentMiniGameInfo()->Database;
  // Read before the game moves on, because CurrentMiniGameContent() follows the current mini-game
  // and the turns check below still needs this id.
  const int firstId = gm().CurrentMiniGameContent()->id;
  EXPECT_EQ(SqlText("SELECT challenges FROM blocklists WHERE name = ?", {firstDb}), std::to_string(firstId));

  gm().TrackAnswer(true, false);
  // Letting the first answer finish before the second is sent keeps the turns in order, which the
  // ORDER BY id below relies on.
  app->Settle();
  gm().SetMiniGameNumber(2);
  const std::string secondDb = gm().CurrentMiniGameInfo()->Database;
  const int secondId = gm().CurrentMiniGameContent()->id;
  gm().TrackAnswer(false, true);
  app->Settle();
  // The two flags are joined without a separator: TrackAnswer(true, false) reads as "10" and
  // TrackAnswer(false, true) as "01".
  EXPECT_EQ(SqlText("SELECT group_concat(challenge_id || ':' || database_name || ':' || successful || joker, '|') "
                    "FROM (SELECT * FROM turns WHERE game_id = (SELECT id FROM games) ORDER BY id) AS t"),
            std::to_string(firstId) + ":" + firstDb + ":10|" + std::to_string(secondId) + ":" + secondDb + ":01");
  // Compared with the local store rather than a fixed id, so it also holds if both mini-games draw
  // on the same database and the list has two entries.
  EXPECT_EQ(SqlText("SELECT challenges FROM blocklists WHERE name = ?", {secondDb}),
            BlockListStore::Get(secondDb));

  gm().TrackSocialShare("whatsapp");
  gm().SubscribeFromPromo("hanna+news@example.org");
  app->Settle();
  // No option and an empty comment must be stored as NULL: COALESCE turns each into "-", giving
  // "4:-:-" for this row, while the next one gives "5:2:" and its text.
  gm().SaveFeedback(4, std::nullopt, "");
  app->Settle();
  gm().SaveFeedback(5, 2, "Sehr schön, weiter so!");
  app->Settle();
  gm().TrackGameEnd();
  app->Settle();
  EXPECT_EQ(SqlText("SELECT variant FROM shares"), "whatsapp");
  EXPECT_EQ(SqlText("SELECT email FROM newsletter_subscriptions"), "hanna+news@example.org");
  EXPECT_EQ(SqlText("SELECT group_concat(grade || ':' || COALESCE(CAST(option AS TEXT), '-') || ':' || COALESCE(comment, '-') || ':' || "
                    "player_count || ':' || feature_version || ':' || app_version, '|') "
                    "FROM (SELECT * FROM feedback ORDER BY id) AS f"),
            "4:-:-:3:1:" + engine::DeviceInfo::AppVersion() + "|5:2:Sehr schön, weiter so!:3:1:" +
                engine::DeviceInfo::AppVersion());
  EXPECT_NE(SqlText("SELECT finished_at FROM games"), "<null>");
  ExpectAllSucceeded();
}

TEST_F(Tracking, WithoutAUserNothingIsSent) {
  StartGame({{"Anna", 0}, {"Bo", 1}});
  EXPECT_GT(gm().GameStartTime(), 0);  // recorded all the same
  gm().TrackAnswer(true, true);
  gm().TrackSocialShare("other");
  gm().SubscribeFromPromo("a@example.org");
  gm().SaveFeedback(3, 1, "gut");
  gm().SaveBlockList("KnowIt.db", "4,2");
  gm().TrackGameEnd();
  // Checked before Settle, while a request that had been started could still be active; the
  // server's access log then confirms that none arrived.
  EXPECT_EQ(engine::Http::ActiveCount(), 0u);
  app->Settle();
  // The descriptor fetched at start-up does not count, since "/api.json" does not contain "/api/".
  EXPECT_EQ(ApiCallsSeen(), 0u);
  EXPECT_EQ(BlockListStore::Get("KnowIt.db"), "4,2");  // kept here all the same
}

TEST_F(Tracking, BlockListsFollowTheAccountToAnotherDevice) {
  const std::string password = SignUp("ida@example.org");
  gm().SaveBlockList("KnowIt.db", "3,5");
  gm().SaveBlockList("PinIt.db", "7");
  app->Settle();
  EXPECT_EQ(SqlText("SELECT challenges FROM blocklists WHERE name = 'KnowIt.db'"), "3,5");

  // A second device with a list of its own logs in: the lists merge there...
  app->SwitchPreferences("second-device.sqlite");
  // Written straight to the local store, so the server does not learn of this list before the
  // login merges it.
  BlockListStore::Set("KnowIt.db", "1,3");
  UserSession::Clear();
  ASSERT_EQ(app->Await(account::Login("ida@example.org", password)), 0);
  // The account's 3,5 and the device's 1,3 give 1,3,5: the shared 3 appears once. PinIt.db has no
  // local list and is taken over as it is.
  EXPECT_EQ(BlockListStore::Get("KnowIt.db"), "1,3,5");
  EXPECT_EQ(BlockListStore::Get("PinIt.db"), "7");
  // ...and what it sends next merges on the server.
  gm().SaveBlockList("KnowIt.db", "1,3,5,8");
  app->Settle();
  // The server keeps its own order and appends what is new: 3,5 followed by 1 and 8 from the list
  // 1,3,5,8.
  EXPECT_EQ(SqlText("SELECT challenges FROM blocklists WHERE name = 'KnowIt.db'"), "3,5,1,8");
}

TEST_F(Tracking, SwitchToFeedbackAsksTheServer) {
  SignUp("jan@example.org");
  gm().SwitchToFeedback();
  app->Settle();
  EXPECT_EQ(engine::SceneManager::Active()->Name(), "Feedback");
  // A new account has given no feedback, so both flags come back false.
  EXPECT_FALSE(gm().feedbackState.isRatingSet);
  EXPECT_FALSE(gm().feedbackState.isFeatureSet);

  // Grade and option are both given here, so a single call sets both the rating flag and the
  // feature flag.
  gm().SaveFeedback(3, 1, "");
  app->Settle();
  gm().SwitchToFeedback();
  app->Settle();
  EXPECT_EQ(engine::SceneManager::Active()->Name(), "Feedback");
  EXPECT_TRUE(gm().feedbackState.isRatingSet);
  EXPECT_TRUE(gm().feedbackState.isFeatureSet);
  EXPECT_EQ(app->gameControlsHidden, 0);

  // Without a user: straight to the credits, the game controls hidden.
  UserSession::Clear();
  // The earlier calls are already in the access log, so the check compares with this count instead
  // of zero.
  const std::size_t seen = ApiCallsSeen();
  gm().SwitchToFeedback();
  app->Settle();
  EXPECT_EQ(engine::SceneManager::Active()->Name(), "Credits");
  EXPECT_EQ(app->gameControlsHidden, 1);
  EXPECT_EQ(ApiCallsSeen(), seen);
}

}  // namespace
}  // namespace e2e
