/*
 * Turns the outcome of a battle into an ordered list of spoken clips and adds them to an audio
 * sequence. The three structs work alike: Parse fills the fields from JSON, Choose maps an outcome
 * to clips without loading anything, and Load runs Choose with the current game's players and
 * hands the list to AddClips. Both ranked variants walk the groups with a running rank, and the
 * order of their tests decides which clip wins. Chosen clips pass through Push, so an absent one
 * shortens the speech instead of stopping it.
 */
#include "minigames/result_moderation.h"

#include "app/game_manager.h"
#include "app/shared/utility.h"
#include "audio/audio_sequence.h"
#include "audio/clip_config.h"

namespace spl {

using engine::ClipReference;

namespace {
// The number of ways to pick one, two or three of four colours: 4, 6 and 4. A full set of four has
// no list, which is why the "All" clips exist.
constexpr int SET_OF_1 = 4, SET_OF_2 = 6, SET_OF_3 = 4;

// The entry of a list by player set; empty when the list is too short for it.
ClipReference ForSet(const std::vector<ClipReference>& list, const std::vector<PlayerPtr>& set) {
  // The index is checked before the lookup, and in signed 64-bit, so a negative index is rejected
  // rather than turned into a huge unsigned one.
  const auto index = Utility::PlayerSetIndex(set);
  if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return {};
  return Utility::ElementForPlayers(list, set);
}

// Drops a reference without a valid key, so the lists from Choose hold playable keys only and
// callers need not test each field.
void Push(std::vector<ClipReference>& out, const ClipReference& clip) {
  if (clip.RuntimeKeyIsValid()) out.push_back(clip);
}

// Without a GameManager the list is empty, so the Load methods then choose with n = 0.
std::vector<PlayerPtr> GamePlayers() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->Players() : std::vector<PlayerPtr>{};
}
}  // namespace

// `clips` is taken by value because the coroutine frame must own it: the callers pass a temporary
// that is gone before the task ends. `sequence` is only referenced and must outlive the task.
engine::Task<> AddClips(AudioSequence& sequence, std::vector<ClipReference> clips) {
  for (ClipReference& clip : clips) co_await sequence.Add(clip);
}

// ---------------------------------------------------------------------------

BattleResultModeration BattleResultModeration::Parse(ClipConfig& c, const nlohmann::json& o, const std::string& p) {
  // An object comes back even when a field was bad. The problems are recorded through `c`, so the
  // caller has to check there before using the result.
  BattleResultModeration m;
  m.resultClips0 = c.Clips(o, "resultClips0", p);
  // The exact counts match the indexing in ForSet, where each possible set of that size has its
  // own entry.
  m.resultClips1 = c.Clips(o, "resultClips1", p, ClipCount::Exactly(SET_OF_1));
  m.resultClips2 = c.Clips(o, "resultClips2", p, ClipCount::Exactly(SET_OF_2));
  m.resultClips3 = c.Clips(o, "resultClips3", p, ClipCount::Exactly(SET_OF_3));
  m.resultClipAll = c.Clip(o, "resultClipAll", p);
  m.resultClipAll2 = c.Clip(o, "resultClipAll2", p);
  m.nonScoringClips1 = c.Clips(o, "nonScoringClips1", p, ClipCount::Exactly(SET_OF_1));
  m.nonScoringClipMultiple = c.Clip(o, "nonScoringClipMultiple", p);
  return m;
}

// Relies on Size() being the number of players with a nonzero change, since k picks the list and
// the split below picks the set. With n = 4 and k = 3, resultClips3 speaks for the scorers and
// nonScoringClips1 for the one left over; with k = 1, resultClips1 is followed by
// nonScoringClipMultiple.
BattleResultModeration::Clips BattleResultModeration::Choose(const ScoreChanges& deltaScores,
                                                             const std::vector<PlayerPtr>& players) const {
  Clips out;
  const std::size_t k = deltaScores.Size(), n = players.size();
  // Tested before k >= n, which would also hold for k = 0 when there are no players.
  if (k == 0) {
    if (!resultClips0.empty()) Push(out, Utility::RandomElement(resultClips0));
    return out;
  }
  // Nobody is left without points here, so no second clip follows.
  if (k >= n) {
    Push(out, k == 2 ? resultClipAll2 : resultClipAll);
    return out;
  }
  std::vector<PlayerPtr> scorers, others;
  for (const PlayerPtr& p : players) (deltaScores.Get(*p) != 0 ? scorers : others).push_back(p);
  if (k == 1) Push(out, ForSet(resultClips1, scorers));
  if (k == 2) Push(out, ForSet(resultClips2, scorers));
  if (k == 3) Push(out, ForSet(resultClips3, scorers));
  Push(out, others.size() == 1 ? ForSet(nonScoringClips1, others) : nonScoringClipMultiple);
  return out;
}

// This is not a coroutine itself: Choose runs during the call, so `deltaScores` and this object
// are no longer needed once the task is returned. Only `audioSequence` must live on.
engine::Task<> BattleResultModeration::Load(AudioSequence& audioSequence, const ScoreChanges& deltaScores) const {
  return AddClips(audioSequence, Choose(deltaScores, GamePlayers()));
}

// ---------------------------------------------------------------------------

RankedBattleResultModeration RankedBattleResultModeration::Parse(ClipConfig& c, const nlohmann::json& o,
                                                                 const std::string& p) {
  RankedBattleResultModeration m;
  // Indexed by the close count, where a count of n is served by the "All" clips. Four players
  // therefore need entries 0 to 3.
  m.introClips = c.Clips(o, "introClips", p, ClipCount::AtLeast(4));
  m.introClipAll = c.Clip(o, "introClipAll", p);
  m.introClipAll2 = c.Clip(o, "introClipAll2", p);
  m.rank1Clips1 = c.Clips(o, "rank1Clips1", p, ClipCount::Exactly(SET_OF_1));
  m.rank1Clips2 = c.Clips(o, "rank1Clips2", p, ClipCount::Exactly(SET_OF_2));
  m.rank1Clips3 = c.Clips(o, "rank1Clips3", p, ClipCount::Exactly(SET_OF_3));
  m.rank1ClipAll = c.Clip(o, "rank1ClipAll", p);
  m.rank1ClipAll2 = c.Clip(o, "rank1ClipAll2", p);
  m.rank2Of3Clips1 = c.Clips(o, "rank2Of3Clips1", p, ClipCount::Exactly(SET_OF_1));
  m.rank2Of3Clips2 = c.Clips(o, "rank2Of3Clips2", p, ClipCount::Exactly(SET_OF_2));
  m.rank2Of4Clips1 = c.Clips(o, "rank2Of4Clips1", p, ClipCount::Exactly(SET_OF_1));
  m.rank2Of4Clips2 = c.Clips(o, "rank2Of4Clips2", p, ClipCount::Exactly(SET_OF_2));
  m.rank2Clips3 = c.Clips(o, "rank2Clips3", p, ClipCount::Exactly(SET_OF_3));
  // With three players rank 3 is the last rank and takes rankLastClips, so these lists serve
  // larger games, such as four players grouped 2, 2 or 2, 1, 1.
  m.rank3Clips1 = c.Clips(o, "rank3Clips1", p, ClipCount::Exactly(SET_OF_1));
  m.rank3Clips2 = c.Clips(o, "rank3Clips2", p, ClipCount::Exactly(SET_OF_2));
  // One player per entry is enough: rank n is reached only after n - 1 players, which leaves a
  // single one.
  m.rankLastClips = c.Clips(o, "rankLastClips", p, ClipCount::Exactly(SET_OF_1));
  return m;
}

// Example with n = 4 and groups of 1, 2 and 1: the ranks are 1, 2 and 4, giving rank1Clips1,
// rank2Of4Clips2 and rankLastClips after the intro.
RankedBattleResultModeration::Clips RankedBattleResultModeration::Choose(int closePlayerCount,
                                                                         const Grouping& groupings,
                                                                         int playerCount) const {
  Clips out;
  const int n = playerCount;
  // The full count comes first, so three close players of three get introClipAll although
  // introClips[3] exists. A count outside the list adds no intro.
  if (closePlayerCount == n)
    Push(out, n == 2 ? introClipAll2 : introClipAll);
  else if (closePlayerCount >= 0 && closePlayerCount < static_cast<int>(introClips.size()))
    Push(out, introClips[static_cast<std::size_t>(closePlayerCount)]);
  int rank = 1;
  for (const auto& g : groupings) {
    const int c = static_cast<int>(g.size());
    if (rank == 1) {
      // Must precede the test for c == 3, or a tie of all three players would take rank1Clips3.
      if (c == n) Push(out, c == 2 ? rank1ClipAll2 : rank1ClipAll);
      else if (c == 3) Push(out, ForSet(rank1Clips3, g));
      else if (c == 2) Push(out, ForSet(rank1Clips2, g));
      else if (c == 1) Push(out, ForSet(rank1Clips1, g));
    } else if (rank == n) {
      // Tested before ranks 3 and 2, so the second of two players and the third of three count as
      // last.
      Push(out, ForSet(rankLastClips, g));
    } else if (rank == 3) {
      if (c == 2) Push(out, ForSet(rank3Clips2, g));
      else if (c == 1) Push(out, ForSet(rank3Clips1, g));
    } else if (rank == 2) {
      // Three players sharing rank 2 imply at least four in the game, so this case needs no
      // variant for three.
      if (c == 3) Push(out, ForSet(rank2Clips3, g));
      else if (c == 2) Push(out, ForSet(n == 3 ? rank2Of3Clips2 : rank2Of4Clips2, g));
      else if (c == 1) Push(out, ForSet(n == 3 ? rank2Of3Clips1 : rank2Of4Clips1, g));
    }
    // A shared rank uses up the following ones: after two players on rank 1 the next group has
    // rank 3.
    rank += c;
  }
  return out;
}

engine::Task<> RankedBattleResultModeration::Load(AudioSequence& audioSequence, int closePlayerCount,
                                                  const Grouping& groupings) const {
  // n comes from the running game while the groups come from the caller. Both must cover the same
  // players, or the tests against n pick the wrong clips.
  return AddClips(audioSequence,
                  Choose(closePlayerCount, groupings, static_cast<int>(GamePlayers().size())));
}

// ---------------------------------------------------------------------------

RankedBattleResultModerationTutorial RankedBattleResultModerationTutorial::Parse(ClipConfig& c,
                                                                                 const nlohmann::json& o,
                                                                                 const std::string& p) {
  RankedBattleResultModerationTutorial m;
  m.rank1Clips1 = c.Clips(o, "rank1Clips1", p, ClipCount::Exactly(SET_OF_1));
  m.rank1IntroClip2 = c.Clip(o, "rank1IntroClip2", p);
  m.rank1Clips2 = c.Clips(o, "rank1Clips2", p, ClipCount::Exactly(SET_OF_2));
  m.rank1IntroClip3 = c.Clip(o, "rank1IntroClip3", p);
  m.rank1Clips3 = c.Clips(o, "rank1Clips3", p, ClipCount::Exactly(SET_OF_3));
  m.rank1IntroClipAll = c.Clip(o, "rank1IntroClipAll", p);
  m.rank1IntroClipAll2 = c.Clip(o, "rank1IntroClipAll2", p);
  m.rank1ClipAll = c.Clip(o, "rank1ClipAll", p);
  m.rank2IntroClips1 = c.Clips(o, "rank2IntroClips1", p, ClipCount::Exactly(SET_OF_1));
  m.rank2Of3Clip1 = c.Clip(o, "rank2Of3Clip1", p);
  m.rank2Of4Clip1 = c.Clip(o, "rank2Of4Clip1", p);
  m.rank2IntroClips2 = c.Clips(o, "rank2IntroClips2", p, ClipCount::Exactly(SET_OF_2));
  m.rank2Of3Clip2 = c.Clip(o, "rank2Of3Clip2", p);
  m.rank2Of4Clip2 = c.Clip(o, "rank2Of4Clip2", p);
  m.rank2Clip3 = c.Clip(o, "rank2Clip3", p);
  m.rank3IntroClips1 = c.Clips(o, "rank3IntroClips1", p, ClipCount::Exactly(SET_OF_1));
  m.rank3Clip1 = c.Clip(o, "rank3Clip1", p);
  m.rank3IntroClips2 = c.Clips(o, "rank3IntroClips2", p, ClipCount::Exactly(SET_OF_2));
  m.rank3Clip2 = c.Clip(o, "rank3Clip2", p);
  m.rankLastClips = c.Clips(o, "rankLastClips", p, ClipCount::Exactly(SET_OF_1));
  return m;
}

// At rank 1 a general lead-in comes before the clip for the set; at ranks 2 and 3 the clip for the
// set comes first and a general one follows. Four players in groups of 2 and 2 give
// rank1IntroClip2, rank1Clips2, rank3IntroClips2 and rank3Clip2.
RankedBattleResultModerationTutorial::Clips RankedBattleResultModerationTutorial::Choose(const Grouping& groupings,
                                                                                         int playerCount) const {
  Clips out;
  const int n = playerCount;
  int rank = 1;
  for (const auto& g : groupings) {
    const int c = static_cast<int>(g.size());
    if (rank == 1) {
      if (c == n) {
        // Only the lead-in differs for two players; rank1ClipAll follows for every n.
        Push(out, c == 2 ? rank1IntroClipAll2 : rank1IntroClipAll);
        Push(out, rank1ClipAll);
      } else if (c == 3) {
        Push(out, rank1IntroClip3);
        Push(out, ForSet(rank1Clips3, g));
      } else if (c == 2) {
        Push(out, rank1IntroClip2);
        Push(out, ForSet(rank1Clips2, g));
      } else if (c == 1) {
        Push(out, ForSet(rank1Clips1, g));
      }
    } else if (rank == n) {
      Push(out, ForSet(rankLastClips, g));
    } else if (rank == 3) {
      if (c == 2) {
        Push(out, ForSet(rank3IntroClips2, g));
        Push(out, rank3Clip2);
      } else if (c == 1) {
        Push(out, ForSet(rank3IntroClips1, g));
        Push(out, rank3Clip1);
      }
    } else if (rank == 2) {
      if (c == 1) {
        Push(out, ForSet(rank2IntroClips1, g));
        Push(out, n == 3 ? rank2Of3Clip1 : rank2Of4Clip1);
      } else if (c == 2) {
        Push(out, ForSet(rank2IntroClips2, g));
        Push(out, n == 3 ? rank2Of3Clip2 : rank2Of4Clip2);
      } else {
        // Reached with groups of 1 and 3, for example. One clip serves whichever three players
        // share the rank, so no set lookup is needed.
        Push(out, rank2Clip3);
      }
    }
    rank += c;
  }
  return out;
}

engine::Task<> RankedBattleResultModerationTutorial::Load(AudioSequence& audioSequence,
                                                          const Grouping& groupings) const {
  return AddClips(audioSequence, Choose(groupings, static_cast<int>(GamePlayers().size())));
}

}  // namespace spl
