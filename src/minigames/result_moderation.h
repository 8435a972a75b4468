// result_moderation.h — the spoken result of a battle mini-game.
//
//   co_await settings.resultModeration.Load(sequence, deltaScores);   // judged battles
//   co_await settings.resultModeration.Load(sequence, close, groupings); // ranked battles
//   sequence.Play(0);
//
// Each Load adds its clips to the caller's sequence one after the other
// (each addition awaited) and ends when the last one is loaded; the caller
// plays the sequence. `Choose` gives the same clips without loading them.
//
// Lists "by player set" are indexed with Utility::ElementForPlayers: one
// player by colour id (4 entries), two by their pair (6), three (4).
// Both read their clips from an object of data/config/audio.json with the
// field names below (`Parse`, which records problems through the reader).
//
// Judged battles (BattleResultModeration), k scorers of n players:
//   k = 0          a random clip of resultClips0
//   0 < k < n      resultClips1/2/3 for the scorers (k >= 4: none), then
//                  nonScoringClips1 for the one player who did not score,
//                  or nonScoringClipMultiple
//   k >= n         resultClipAll2 for two players, else resultClipAll
// Ranked battles (RankedBattleResultModeration), a grouping of n players in
// rank order (each group shares one rank; ranks 1, 1, 3, ...):
//   intro          introClipAll2 / introClipAll when all n are close (two /
//                  more players), else introClips[closePlayerCount]
//   each group g of size c at rank r, the first rule that holds:
//     r = 1, c = n     rank1ClipAll2 (c = 2) or rank1ClipAll
//     r = 1, c = 3/2/1 rank1Clips3/2/1 for g;  r = 1 otherwise: none
//     r = n            rankLastClips for g
//     r = 3, c = 2/1   rank3Clips2/1 for g
//     r = 2, c = 3     rank2Clips3 for g
//     r = 2, c = 2/1   rank2Of3Clips2/1 (three players) or rank2Of4Clips2/1
// Ranked battles of the tutorial (RankedBattleResultModerationTutorial): the
// same walk without an intro; a group may get a lead-in and a names clip:
//     r = 1, c = n     rank1IntroClipAll2 (c = 2) or rank1IntroClipAll, rank1ClipAll
//     r = 1, c = 3/2   rank1IntroClip3/2, then rank1Clips3/2 for g
//     r = 1, c = 1     rank1Clips1 for g;  r = 1 otherwise: none
//     r = n            rankLastClips for g
//     r = 3, c = 2/1   rank3IntroClips2/1 for g, rank3Clip2/1
//     r = 2, c = 1/2   rank2IntroClips1/2 for g, rank2Of3Clip1/2 (three
//                      players) or rank2Of4Clip1/2
//     r = 2 otherwise  rank2Clip3
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "game/player.h"
#include "game/score_changes.h"

namespace spl {

class AudioSequence;
class ClipConfig;

// The players' groups in rank order, as the ranked battle games build them.
using Grouping = std::vector<std::vector<PlayerPtr>>;

// Adds `clips` to `sequence` in order, each addition awaited.
engine::Task<> AddClips(AudioSequence& sequence, std::vector<engine::ClipReference> clips);

struct BattleResultModeration {
  using Clip = engine::ClipReference;
  using Clips = std::vector<engine::ClipReference>;
  Clips resultClips0;
  Clips resultClips1, resultClips2, resultClips3;
  Clip resultClipAll, resultClipAll2;
  Clips nonScoringClips1;
  Clip nonScoringClipMultiple;

  static BattleResultModeration Parse(ClipConfig& clips, const nlohmann::json& object, const std::string& path);

  Clips Choose(const ScoreChanges& deltaScores, const std::vector<PlayerPtr>& players) const;
  // With the players of the game in progress.
  engine::Task<> Load(AudioSequence& audioSequence, const ScoreChanges& deltaScores) const;
};

struct RankedBattleResultModeration {
  using Clip = engine::ClipReference;
  using Clips = std::vector<engine::ClipReference>;
  Clips introClips;  // by the number of close players
  Clip introClipAll, introClipAll2;
  Clips rank1Clips1, rank1Clips2, rank1Clips3;
  Clip rank1ClipAll, rank1ClipAll2;
  Clips rank2Of3Clips1, rank2Of3Clips2;
  Clips rank2Of4Clips1, rank2Of4Clips2;
  Clips rank2Clips3;
  Clips rank3Clips1, rank3Clips2;
  Clips rankLastClips;

  static RankedBattleResultModeration Parse(ClipConfig& clips, const nlohmann::json& object,
                                            const std::string& path);

  // `playerCount` is n; the grouping holds all n players.
  Clips Choose(int closePlayerCount, const Grouping& groupings, int playerCount) const;
  // With the number of players of the game in progress.
  engine::Task<> Load(AudioSequence& audioSequence, int closePlayerCount, const Grouping& groupings) const;
};

struct RankedBattleResultModerationTutorial {
  using Clip = engine::ClipReference;
  using Clips = std::vector<engine::ClipReference>;
  Clips rank1Clips1;
  Clip rank1IntroClip2;
  Clips rank1Clips2;
  Clip rank1IntroClip3;
  Clips rank1Clips3;
  Clip rank1IntroClipAll, rank1IntroClipAll2, rank1ClipAll;
  Clips rank2IntroClips1;
  Clip rank2Of3Clip1, rank2Of4Clip1;
  Clips rank2IntroClips2;
  Clip rank2Of3Clip2, rank2Of4Clip2;
  Clip rank2Clip3;
  Clips rank3IntroClips1;
  Clip rank3Clip1;
  Clips rank3IntroClips2;
  Clip rank3Clip2;
  Clips rankLastClips;

  static RankedBattleResultModerationTutorial Parse(ClipConfig& clips, const nlohmann::json& object,
                                                    const std::string& path);

  Clips Choose(const Grouping& groupings, int playerCount) const;
  engine::Task<> Load(AudioSequence& audioSequence, const Grouping& groupings) const;
};

}  // namespace spl
