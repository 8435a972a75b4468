// Which random events a player can draw: every rule that can withhold a
// kind, the draw among the rest, and the configuration check that keeps the
// draw from coming up empty.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/random.h"
#include "events/event_settings.h"
#include "events/random_event_info.h"
#include "game/game_catalog.h"
#include "game/game_state.h"

using namespace spl;

namespace {

// Checks the rules without an app or a screen. The fixture loads the project's own game catalogue
// and event settings and seats three bare players; the tests then vary the game state and compare
// what AvailableRandomEvents and DrawRandomEvent return. The card event's availability is a static
// flag shared by all tests, so it is set back both before and after each one. The configuration
// test feeds EventSettings::Parse small JSON texts of its own instead of the loaded settings.
class RandomEventRules : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto catalog = GameCatalog::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/game.json", &error);
    ASSERT_TRUE(catalog) << error;
    GameCatalog::Install(std::move(*catalog));
    auto settings = EventSettings::LoadFolder(std::string(SPL_SOURCE_DIR) + "/data/config", &error);
    ASSERT_TRUE(settings) << error;
    // The list shares ownership of its entries, so the raw pointers handed out by Kind stay valid
    // after the local settings are gone.
    kinds = settings->randomEvents;
    std::vector<PlayerPtr> players;
    for (int i = 0; i < 3; ++i) {
      auto p = std::make_shared<Player>();
      p->Index = p->Id = i;
      players.push_back(p);
    }
    game.SetPlayers(players);
    CardEventInfo::isAvailable = true;
  }
  void TearDown() override { CardEventInfo::isAvailable = true; }

  const RandomEventInfo* Kind(const std::string& scene) const {
    for (const auto& k : kinds)
      if (k->sceneName == scene) return k.get();
    return nullptr;
  }
  // Returns scene names instead of pointers, so a failed comparison prints which kinds differ.
  std::set<std::string> Available(const Player& p) const {
    std::set<std::string> out;
    for (const RandomEventInfo* k : AvailableRandomEvents(kinds, p, game)) out.insert(k->sceneName);
    return out;
  }
  Player& P(int i) { return *game.Players()[static_cast<std::size_t>(i)]; }

  GameState game;
  RandomEventInfoList kinds;
};

}  // namespace

TEST_F(RandomEventRules, EachRuleWithholdsItsKindAndOnlyThat) {
  const std::set<std::string> all = {"ExtraQuestionEvent", "ActionEvent", "CardEvent", "JokerEvent", "MoveEvent"};
  // Taken from the game and not written as a number, so the two end-of-game cases follow the
  // configured count.
  const int last = game.MiniGameCount();
  struct Case {
    const char* what;
    int next;              // MiniGameNumber on the move screen: the mini-game about to be played
    bool usedJoker;
    bool cardCompleted;    // by somebody, earlier in this game
    bool otherHoldsCard;   // another player drew the card event in this interval
    std::set<std::string> expected;
  };
  // Each row after the first changes one condition of the first, so a difference in the expected
  // set comes from that condition alone.
  for (const Case& c : {
           Case{"everything possible", 3, true, false, false, all},
           Case{"no joker used", 3, false, false, false, {"ExtraQuestionEvent", "ActionEvent", "CardEvent", "MoveEvent"}},
           Case{"card event completed", 3, true, true, false, {"ExtraQuestionEvent", "ActionEvent", "JokerEvent", "MoveEvent"}},
           Case{"card event held by another", 3, true, false, true,
                {"ExtraQuestionEvent", "ActionEvent", "JokerEvent", "MoveEvent"}},
           Case{"the interval before the second last", last - 1, true, false, false, all},
           Case{"the interval before the last", last, true, false, false, {"ExtraQuestionEvent"}},
       }) {
    SCOPED_TRACE(c.what);
    game.SetMiniGameNumber(c.next);
    P(0).UsedJokers = c.usedJoker ? std::set<int>{1} : std::set<int>{};
    CardEventInfo::isAvailable = !c.cardCompleted;
    // Every input is set anew for each case, including back to null here, so nothing carries over
    // from the case before.
    P(1).RandomEventInfo = c.otherHoldsCard ? Kind("CardEvent") : nullptr;
    EXPECT_EQ(Available(P(0)), c.expected);
  }
}

TEST_F(RandomEventRules, TheDrawIsUniformAmongTheAvailableKindsAndEmptyWhenThereAreNone) {
  game.SetMiniGameNumber(3);
  // A fixed seed makes the 400 draws repeatable.
  engine::Random::Seed(5);
  std::map<std::string, int> drawn;
  for (int i = 0; i < 400; ++i) drawn[DrawRandomEvent(kinds, P(0), game)->sceneName]++;
  ASSERT_EQ(drawn.size(), 4u) << "no joker used: four kinds";
  EXPECT_EQ(drawn.count("JokerEvent"), 0u);
  // Four kinds share 400 draws. The bound of 60 lies more than four standard deviations (about 8.7
  // each) below the expected 100, so an even draw clears it easily while a clear bias does not.
  for (const auto& [kind, n] : drawn) EXPECT_GT(n, 60) << kind;  // 100 expected each

  // Kinds that all have a further condition, and none of them met.
  auto card = std::make_shared<CardEventInfo>();
  auto joker = std::make_shared<JokerEventInfo>();
  // Opens both kinds for the last round, so only their own conditions withhold them: the flag
  // below for the card, and for the joker that player 0 has used none.
  card->isAvailableInLastRound = joker->isAvailableInLastRound = true;
  CardEventInfo::isAvailable = false;
  EXPECT_EQ(DrawRandomEvent({card, joker}, P(0), game), nullptr);
}

TEST_F(RandomEventRules, TheConfigurationMustOfferAKindThatIsAlwaysPossible) {
  // Wraps the given kinds in otherwise complete settings, so an error can only come from the list
  // under test. The result is "ok" or the error message.
  auto parse = [](const std::string& kinds) {
    const std::string text = R"({"RandomEventTrigger": {"randomEvents": [)" + kinds + R"(]},
      "ExtraQuestionEvent": {"headlineLocalizationKey": "A"}, "ActionEvent": {"headlineLocalizationKey": "B"},
      "CardEvent": {"headlineLocalizationKey": "C"}, "MoveEvent": {"headlineLocalizationKey": "D", "spaceCount": 3},
      "JokerEvent": {"headlineLocalizationKey": "E", "jokerInfos": [{"localizationKey": "J0"},
        {"localizationKey": "J1"}, {"localizationKey": "J2"}]}})";
    std::string error;
    const bool ok = EventSettings::Parse(nlohmann::json::parse(text), "events.json", &error).has_value();
    return ok ? std::string("ok") : error;
  };
  struct Case {
    const char* kinds;
    const char* error;  // the start of the message, or "ok"
  };
  // An accepted list needs a kind that has no condition of its own and is allowed in the last
  // round. The second case lacks the last-round flag; the third has it, but a card event can be
  // used up. The remaining cases break a single entry, and the index in the message names it: the
  // repeated MoveEvent is reported at [1], not [0].
  for (const Case& c : {
           Case{R"({"sceneName": "ActionEvent", "info": "RandomEventInfo", "isAvailableInLastRound": true})", "ok"},
           Case{R"({"sceneName": "ActionEvent", "info": "RandomEventInfo"})",
                "events.json: RandomEventTrigger.randomEvents: needs a kind"},
           Case{R"({"sceneName": "CardEvent", "info": "CardEventInfo", "isAvailableInLastRound": true})",
                "events.json: RandomEventTrigger.randomEvents: needs a kind"},
           Case{R"({"sceneName": "Quiz", "info": "RandomEventInfo", "isAvailableInLastRound": true})",
                "events.json: RandomEventTrigger.randomEvents[0].sceneName: is not an event scene"},
           Case{R"({"sceneName": "MoveEvent", "info": "MoveEventInfo", "isAvailableInLastRound": true})",
                "events.json: RandomEventTrigger.randomEvents[0].info: must be"},
           Case{R"({"sceneName": "MoveEvent", "info": "RandomEventInfo", "isAvailableInLastRound": true},
                   {"sceneName": "MoveEvent", "info": "RandomEventInfo"})",
                "events.json: RandomEventTrigger.randomEvents[1].sceneName: is listed twice"},
       }) {
    SCOPED_TRACE(c.kinds);
    // rfind with position 0 can match only at the very start, so this is a prefix test and the
    // rest of the message may change freely.
    EXPECT_EQ(parse(c.kinds).rfind(c.error, 0), 0u) << parse(c.kinds);
  }
}
