// The spoken results: which clips the battle moderations and the victory
// speech choose, read from the shipped audio configuration.
#include <gtest/gtest.h>

#include <fstream>

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"
#include "engine/core/random.h"
#include "minigames/result.h"
#include "minigames/result_moderation.h"
#include "minigames/result_settings.h"

using namespace spl;

namespace {

// Parsed afresh on each call from the source tree. A file that can't be opened makes the parser
// throw, which fails the test.
nlohmann::json Audio() {
  std::ifstream in(std::string(SPL_SOURCE_DIR) + "/data/config/audio.json");
  return nlohmann::json::parse(in);
}

// Index and id both equal the position, and the expected clips tie them to colours: 0 is Rot, 1
// Blau, 2 Gruen, 3 Gelb.
std::vector<PlayerPtr> Players(int n) {
  std::vector<PlayerPtr> players;
  for (int i = 0; i < n; ++i) {
    auto p = std::make_shared<Player>();
    p->Index = p->Id = i;
    players.push_back(p);
  }
  return players;
}

// Reduces clips to their keys and keeps their order, since the order in which they are spoken is
// part of what is tested.
std::vector<std::string> Addresses(const std::vector<engine::ClipReference>& clips) {
  std::vector<std::string> out;
  for (const auto& c : clips) out.push_back(c.RuntimeKey());
  return out;
}

// Parses one section of the audio configuration into a moderation type. "Voice/" is the prefix the
// expected addresses start with. A missing kind or member throws from `at`, while errors found by
// the reader show up in `r.ok` along with their text.
template <typename T>
T Read(const char* kind, const char* member = "resultModeration") {
  std::string error;
  const std::string file = "audio.json";
  ConfigReader r{file, &error};
  ClipConfig clips(r, "Voice/");
  const nlohmann::json audio = Audio();
  T m = T::Parse(clips, audio.at(kind).at(member), std::string(kind) + "." + member);
  EXPECT_TRUE(r.ok) << error;
  return m;
}

const std::string RANKED = "Voice/Battle/Ranked/";

}  // namespace

// A group's rank is one more than the number of players ahead of it: {1, 3}, {0}, {2} gives ranks
// 1, 3 and 4. A lone player at the end gets "Last", a tied group at the end the clip of its rank.
// When all tie, one clip without colours is enough. The intro follows the count of close guesses,
// turning to "CloseAll" once it equals the number of players, or "CloseAll2" for two.
TEST(RankedBattleResultModeration, EachGroupGetsTheClipOfItsRankAndSize) {
  const auto m = Read<RankedBattleResultModeration>("EstimateIt");
  struct Case {
    int players;
    std::vector<std::vector<int>> groups;  // colour ids, in rank order
    int close;
    std::vector<std::string> clips;
  };
  const std::string intro = "Voice/Battle/EstimateIt/Result/";
  const Case cases[] = {
      {3, {{0}, {1}, {2}}, 1,
       {intro + "Close1", RANKED + "Rank1/One/Rot", RANKED + "Rank2Of3/One/Blau", RANKED + "Last/Gruen"}},
      {4, {{2}, {0, 1, 3}}, 0, {intro + "Close0", RANKED + "Rank1/One/Gruen", RANKED + "Rank2/Three/Rot_Blau_Gelb"}},
      // Ties at the top: ranks 1, 1, 3, 4.
      {4, {{1, 3}, {0}, {2}}, 2,
       {intro + "Close2", RANKED + "Rank1/Two/Blau_Gelb", RANKED + "Rank3/One/Rot", RANKED + "Last/Gruen"}},
      // Ranks 1, 2, 2: two share second place of three.
      {3, {{2}, {0, 1}}, 3, {intro + "CloseAll", RANKED + "Rank1/One/Gruen", RANKED + "Rank2Of3/Two/Rot_Blau"}},
      {4, {{0}, {1, 2}, {3}}, 1,
       {intro + "Close1", RANKED + "Rank1/One/Rot", RANKED + "Rank2Of4/Two/Blau_Gruen", RANKED + "Last/Gelb"}},
      {4, {{0, 1}, {2, 3}}, 0, {intro + "Close0", RANKED + "Rank1/Two/Rot_Blau", RANKED + "Rank3/Two/Gruen_Gelb"}},
      {2, {{0, 1}}, 2, {intro + "CloseAll2", RANKED + "Rank1/All2"}},
      {4, {{0, 1, 2, 3}}, 4, {intro + "CloseAll", RANKED + "Rank1/All"}},
      {4, {{0, 1, 3}, {2}}, 0, {intro + "Close0", RANKED + "Rank1/Three/Rot_Blau_Gelb", RANKED + "Last/Gruen"}},
  };
  for (const Case& c : cases) {
    // Four players are made even for smaller games, so that a colour id can be used directly as an
    // index; the real number of players goes to `Choose` separately.
    const auto players = Players(4);
    Grouping grouping;
    for (const auto& ids : c.groups) {
      // Starts an empty group, which the inner loop then fills through `back()`.
      grouping.emplace_back();
      for (int id : ids) grouping.back().push_back(players[static_cast<std::size_t>(id)]);
    }
    EXPECT_EQ(Addresses(m.Choose(c.close, grouping, c.players)), c.clips) << c.clips.back();
  }
}

// Here a rank may take two clips, a lead-in and the rank itself. Four single players give six
// clips: one for first place, two each for second and third, one for last. Where the colours are
// spoken varies: a shared first place names them after its lead-in, second place within it, and
// three sharing second place get a single clip without names.
TEST(RankedBattleResultModerationTutorial, EachGroupGetsItsLeadInAndNames) {
  const auto m = Read<RankedBattleResultModerationTutorial>("PinIt", "resultModerationTutorial");
  const std::string t = "Voice/Battle/PinIt/ResultTutorial/";
  struct Case {
    int players;
    std::vector<std::vector<int>> groups;  // colour ids, in rank order
    std::vector<std::string> clips;
  };
  const Case cases[] = {
      {4, {{0}, {1}, {2}, {3}},
       {t + "Rank1/One/Rot", t + "Rank2/IntroOne/Blau", t + "Rank2Of4/One", t + "Rank3/IntroOne/Gruen",
        t + "Rank3/One", t + "Last/Gelb"}},
      {3, {{1, 2}, {0}}, {t + "Rank1/IntroTwo", t + "Rank1/Two/Blau_Gruen", t + "Last/Rot"}},
      {3, {{0}, {1, 2}}, {t + "Rank1/One/Rot", t + "Rank2/IntroTwo/Blau_Gruen", t + "Rank2Of3/Two"}},
      {4, {{0}, {1, 2, 3}}, {t + "Rank1/One/Rot", t + "Rank2/Three"}},
      {2, {{0, 1}}, {t + "Rank1/IntroAll2", t + "Rank1/All"}},
  };
  for (const Case& c : cases) {
    const auto players = Players(4);
    Grouping grouping;
    for (const auto& ids : c.groups) {
      grouping.emplace_back();
      for (int id : ids) grouping.back().push_back(players[static_cast<std::size_t>(id)]);
    }
    EXPECT_EQ(Addresses(m.Choose(grouping, c.players)), c.clips) << c.clips.back();
  }
}

// The first clip names the scorers, the second those who missed. With scorer 1 of three, two
// missed and share "NonScoringMultiple"; with 0 and 2, the only one left is named as Blau. If
// everybody scored, there is no second clip.
TEST(BattleResultModeration, NamesTheScorersAndThoseWhoMissed) {
  const auto m = Read<BattleResultModeration>("SeeIt");
  const std::string seeIt = "Voice/Battle/SeeIt/Result/";
  struct Case {
    int players;
    std::vector<int> scorers;
    std::vector<std::string> clips;
  };
  const Case cases[] = {
      {3, {1}, {seeIt + "One/Blau", seeIt + "NonScoringMultiple"}},
      {3, {0, 2}, {seeIt + "Two/Rot_Gruen", seeIt + "NonScoringOne/Blau"}},
      {4, {0, 1, 3}, {seeIt + "Three/Rot_Blau_Gelb", seeIt + "NonScoringOne/Gruen"}},
      {2, {0, 1}, {seeIt + "All2"}},
      {4, {0, 1, 2, 3}, {seeIt + "All"}},
  };
  for (const Case& c : cases) {
    // Unlike the ranked tests, this list must have the exact size of the game, because whoever is
    // in it without a score change counts as having missed.
    const auto players = Players(c.players);
    ScoreChanges changes;
    for (int id : c.scorers) changes.Add(players[static_cast<std::size_t>(id)], 3);
    EXPECT_EQ(Addresses(m.Choose(changes, players)), c.clips) << c.clips.front();
  }
  // Nobody scored: one of the "nobody" clips, drawn at random.
  engine::Random::Seed(3);
  // The seed makes the draw repeatable. An empty set of changes stands for a round in which nobody
  // scored.
  const auto nobody = Addresses(m.Choose(ScoreChanges{}, Players(3)));
  ASSERT_EQ(nobody.size(), 1u);
  // `rfind` with position 0 tests for a prefix, so any clip of the "Nobody" folder will do.
  EXPECT_EQ(nobody[0].rfind(seeIt + "Nobody/", 0), 0u) << nobody[0];
}

// The speech runs intro, winners, losers, closing line. A single winner is named at once, while
// two or three get a lead-in first. One loser is named, several share "DefeatMultiple": 3, 9, 2, 9
// has winners 1 and 3 and two losers. If all tie, the defeat part is left out and the closing line
// is "Rematch" instead of "DefeatRematch".
TEST(VictorySpeech, FollowsTheNumberOfWinnersAndLosers) {
  std::string error;
  // The settings are parsed from two documents, so a small display group is supplied inline; this
  // test uses only the victory part of the result.
  auto settings = ResultSettings::Parse(Audio(), "audio.json", nlohmann::json::parse(R"({"PlayerScoreDisplayGroup":
      {"spacing": 40, "maxWidth": 1000, "barWidth": 200, "bottom": 40}})"), "result.json", &error);
  ASSERT_TRUE(settings) << error;
  const std::string v = "Voice/Victory/";
  struct Case {
    std::vector<int> scores;  // colour ids 0.. in player order
    std::vector<std::string> clips;
  };
  const Case cases[] = {
      {{9, 4, 7}, {v + "Intro", v + "One/Rot", v + "DefeatMultiple", v + "DefeatRematch"}},
      {{5, 9}, {v + "Intro", v + "One/Blau", v + "Defeat/Rot", v + "DefeatRematch"}},
      {{3, 9, 2, 9}, {v + "Intro", v + "TwoIntro", v + "Two/Blau_Gelb", v + "DefeatMultiple", v + "DefeatRematch"}},
      {{8, 8, 1, 8}, {v + "Intro", v + "ThreeIntro", v + "Three/Rot_Blau_Gelb", v + "Defeat/Gruen", v + "DefeatRematch"}},
      {{6, 6}, {v + "Intro", v + "AllIntro", v + "All2", v + "Rematch"}},
      {{4, 4, 4}, {v + "Intro", v + "AllIntro", v + "All3", v + "Rematch"}},
      {{0, 0, 0, 0}, {v + "Intro", v + "AllIntro", v + "All", v + "Rematch"}},
  };
  for (const Case& c : cases) {
    auto players = Players(static_cast<int>(c.scores.size()));
    for (std::size_t i = 0; i < players.size(); ++i) players[i]->Score = c.scores[i];
    // Winners and loser are worked out from the scores just set, so the scores must be in place
    // first.
    const auto winners = Winners(players);
    EXPECT_EQ(Addresses(VictorySpeech(settings->victory, winners, Loser(players), static_cast<int>(players.size()))),
              c.clips)
        << c.clips[1];
  }
}

// Scores 2, 7, 5, 7 put players 1 and 3 on top. The loser is player 2 with 5 points, not player 0
// with 2, because the later position in the list decides and not the lower score.
TEST(VictorySpeech, TheLoserIsTheLastPlayerBelowTheTop) {
  auto players = Players(4);
  for (int i = 0; i < 4; ++i) players[static_cast<std::size_t>(i)]->Score = std::vector<int>{2, 7, 5, 7}[static_cast<std::size_t>(i)];
  EXPECT_EQ(Loser(players), players[2]);
  EXPECT_EQ(Winners(players), (std::vector<PlayerPtr>{players[1], players[3]}));
  // With equal scores everyone is at the top, so nobody is left below it and the loser is null.
  for (auto& p : players) p->Score = 3;
  EXPECT_EQ(Loser(players), nullptr);
}
