#include <set>

#include "audio/audio_manager.h"
#include "audio/daytime_audio_clip_collection.h"
#include "audio_world.h"
#include "game/game_state.h"

using namespace spl;
using namespace audiotest;
using engine::ClipReference;

namespace {

class VoiceChoice : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    for (int id = 0; id < 4; ++id) {
      auto p = std::make_shared<Player>();
      p->Index = id;
      p->Id = id;
      players.push_back(p);
    }
    game.SetPlayers(players);
    game.SetActivePlayer(players[2]);
  }
  static std::set<std::string> Keys(const std::vector<ClipReference>& list) {
    std::set<std::string> out;
    for (const auto& r : list) out.insert(r.RuntimeKey());
    return out;
  }
  // Every address `choose` gives in many draws.
  template <typename F>
  static std::set<std::string> Draws(F choose, int n = 200) {
    std::set<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(choose().RuntimeKey());
    return out;
  }
  std::vector<PlayerPtr> players;
};

}  // namespace

TEST_F(VoiceChoice, TheTutorialSpeaksItsScriptByMiniGame) {
  game.IsTutorialEnabled = true;
  AudioManager& m = *manager;
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    game.SetMiniGameNumber(n);
    const std::size_t i = static_cast<std::size_t>(n - 1);
    struct Case {
      ClipReference got;
      const std::vector<ClipReference>& script;
    };
    const std::vector<Case> cases = {
        {m.GetSolutionClip(true, false), m.correctClipsTutorial},
        {m.GetSolutionClip(true, true), m.correctClipsTutorialSubstitute},
        {m.GetSolutionClip(false, false), m.incorrectClipsTutorial},
        {m.GetSolutionClip(false, true), m.incorrectClipsTutorialSubstitute},
        {m.GetResultClip(0, false), m.resultClips0Tutorial},
        {m.GetResultClip(3, false), m.resultClips3Tutorial},
        {m.GetResultClip(0, true), m.resultClipsSubstitute0Tutorial},
        {m.GetResultClip(2, true), m.resultClipsSubstitute2Tutorial},
        {m.GetSubstitutePlayerClip(*players[1]), m.substitutePlayerClipsTutorial},
    };
    for (std::size_t c = 0; c < cases.size(); ++c)
      EXPECT_EQ(cases[c].got.RuntimeKey(), cases[c].script[i].RuntimeKey()) << "case " << c;
    for (int score : {-2, -1, 4, 5}) EXPECT_FALSE(m.GetResultClip(score, false).RuntimeKeyIsValid()) << score;
    EXPECT_FALSE(m.GetResultClip(3, true).RuntimeKeyIsValid());
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(m.GetActionEventClip().RuntimeKey(), m.actionEventClipTutorial.RuntimeKey());
    EXPECT_EQ(m.GetCardEventClip().RuntimeKey(), m.cardEventClipTutorial.RuntimeKey());
    EXPECT_EQ(m.GetMoveEventClip().RuntimeKey(), m.moveEventClipTutorial.RuntimeKey());
    EXPECT_EQ(m.GetExtraQuestionModeration().introClip1.RuntimeKey(),
              m.extraQuestionModerationTutorial.introClip1.RuntimeKey());
    for (int joker = 0; joker < 3; ++joker)
      EXPECT_EQ(m.GetJokerEventClip(joker).RuntimeKey(), m.jokerEventClipsTutorial[joker].RuntimeKey());
  }
  // The tutorial leaves the pools' cursors alone.
  EXPECT_EQ(m.actionEventClips.index, 0);
}

TEST_F(VoiceChoice, TheFirstNegativeResultsExplainThenTheOrdinaryPoolAnswersUntilANewGame) {
  AudioManager& m = *manager;
  game.SetMiniGameNumber(2);
  m.Init();
  const auto first1 = Keys(m.resultClipsNegative1First), pool1 = Keys(m.resultClipsNegative1);
  const auto first2 = Keys(m.resultClipsNegative2First), pool2 = Keys(m.resultClipsNegative2);
  EXPECT_TRUE(first1.count(m.GetResultClip(-1, false).RuntimeKey()));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(pool1.count(m.GetResultClip(-1, false).RuntimeKey()));
  // -2 keeps its own flag.
  EXPECT_TRUE(first2.count(m.GetResultClip(-2, false).RuntimeKey()));
  EXPECT_TRUE(pool2.count(m.GetResultClip(-2, false).RuntimeKey()));
  m.Init();
  EXPECT_TRUE(first2.count(m.GetResultClip(-2, false).RuntimeKey()));
  EXPECT_TRUE(first1.count(m.GetResultClip(-1, false).RuntimeKey()));
}

TEST_F(VoiceChoice, ResultClipsFollowTheScoreAndTheMiniGame) {
  AudioManager& m = *manager;
  struct Case {
    int n, score;
    bool substitute;
    const std::vector<ClipReference>* pool;  // null: no clip
  };
  const std::vector<Case> cases = {
      {2, 0, false, &m.resultClips0},          {2, 3, false, &m.resultClips3},
      {5, 4, false, &m.resultClips4},          {9, 5, false, &m.resultClips5},
      {1, 0, false, &m.resultClips0First},     {1, 4, false, nullptr},
      {1, -1, false, nullptr},                 {2, 1, false, nullptr},
      {2, 2, false, nullptr},                  {2, 2, true, &m.resultClipsSubstitute2},
      {1, 0, true, &m.resultClipsSubstitute0}, {2, 3, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mini-game " + std::to_string(c.n) + ", score " + std::to_string(c.score) +
                 (c.substitute ? ", substitute" : ""));
    game.SetMiniGameNumber(c.n);
    const auto got = Draws([&] { return m.GetResultClip(c.score, c.substitute); }, 40);
    if (!c.pool) {
      EXPECT_EQ(got, std::set<std::string>{""});
    } else {
      EXPECT_EQ(got, Keys(*c.pool));  // every element, and only those
    }
  }
}

TEST_F(VoiceChoice, ACorrectFirstAnswerIsPraisedWithTheActivePlayersOwnClip) {
  AudioManager& m = *manager;
  game.SetMiniGameNumber(1);
  for (int id = 0; id < 4; ++id) {
    game.SetActivePlayer(players[static_cast<std::size_t>(id)]);
    std::set<std::string> expected;
    for (const auto& c : m.resultClips3First) expected.insert(c.assetReferences[static_cast<std::size_t>(id)].RuntimeKey());
    EXPECT_EQ(Draws([&] { return m.GetResultClip(3, false); }, 40), expected) << id;
  }
  // A collection with a single clip serves every player.
  m.resultClips3First = {AssetReferenceCollection({ClipReference("Voice/Alle")})};
  for (const auto& p : players) {
    game.SetActivePlayer(p);
    EXPECT_EQ(m.GetResultClip(3, false).RuntimeKey(), "Voice/Alle");
  }
}

TEST_F(VoiceChoice, SolutionAndSubstituteClipsOutsideTheTutorial) {
  AudioManager& m = *manager;
  game.SetMiniGameNumber(3);
  EXPECT_EQ(Draws([&] { return m.GetSolutionClip(true, true); }), Keys(m.correctClips));
  EXPECT_EQ(Draws([&] { return m.GetSolutionClip(true, false); }), Keys(m.correctClips));
  EXPECT_EQ(Draws([&] { return m.GetSolutionClip(false, true); }), Keys(m.incorrectClips));
  std::set<std::string> own;
  for (const auto& c : m.substitutePlayerClips) own.insert(c.GetAssetReference(*players[3]).RuntimeKey());
  EXPECT_EQ(Draws([&] { return m.GetSubstitutePlayerClip(*players[3]); }), own);
}

TEST_F(VoiceChoice, EventPoolsHandOutEveryClipOnceBeforeAnyRepeats) {
  AudioManager& m = *manager;
  m.ShuffleRandomEventClips();
  const std::size_t n = m.actionEventClips.values.size();
  std::set<std::string> round;
  for (std::size_t i = 0; i < n; ++i) round.insert(m.GetActionEventClip().RuntimeKey());
  EXPECT_EQ(round, Keys(m.actionEventClips.values));
  // A reshuffle keeps the cursor running.
  m.GetActionEventClip();
  const int cursor = m.actionEventClips.index;
  m.ShuffleRandomEventClips();
  EXPECT_EQ(m.actionEventClips.index, cursor);
  EXPECT_EQ(m.GetActionEventClip().RuntimeKey(), m.actionEventClips.values[cursor].RuntimeKey());

  // Joker events: the next collection, then its clip for the joker.
  const int jc = m.jokerEventClips.index;
  const AssetReferenceCollection expected = m.jokerEventClips.values[static_cast<std::size_t>(jc)];
  EXPECT_EQ(m.GetJokerEventClip(1).RuntimeKey(), expected.assetReferences[1].RuntimeKey());
  std::set<std::string> sets;
  for (std::size_t i = 0; i < m.extraQuestionModerations.values.size(); ++i)
    sets.insert(m.GetExtraQuestionModeration().introClip1.RuntimeKey());
  EXPECT_EQ(sets.size(), m.extraQuestionModerations.values.size());
}

TEST(Daytime, GreetingsChangeAtTheHoursOfTheDay) {
  DaytimeAudioClipCollection d;
  d.morningClip = ClipReference("morning");
  d.noonClip = ClipReference("noon");
  d.afternoonClip = ClipReference("afternoon");
  d.eveningClip = ClipReference("evening");
  d.nightClip = ClipReference("night");
  struct Case {
    int h, m, s;
    const char* clip;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, "night"},       {3, 59, 59, "night"},    {4, 0, 0, "morning"}, {10, 59, 0, "morning"},
      {11, 0, 0, "noon"},       {12, 59, 59, "noon"},    {13, 0, 0, "afternoon"}, {16, 59, 0, "afternoon"},
      {17, 0, 0, "evening"},    {21, 59, 59, "evening"}, {22, 0, 0, "night"},  {23, 59, 0, "night"},
  };
  for (const Case& c : cases) {
    engine::LocalDateTime t{2025, 6, 1, c.h, c.m, c.s};
    EXPECT_EQ(d.GetAudioClip(t).RuntimeKey(), c.clip) << c.h << ":" << c.m << ":" << c.s;
  }
}
