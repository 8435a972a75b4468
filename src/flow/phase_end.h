// phase_end.h — "PhaseEnd": the summary after a phase's battle game. A
// headline with the phase's number, its text, and the moderator's verdict
// on who leads, by how much and how the lead has changed. The score bars of
// the battle game's result stay on screen below.
//
// The verdict (PhaseEndModeration), with the players ordered by Score
// (descending; ties keep the players order) and the leader first:
//   after phase 1   phase1Intro; then all level: phase1DrawAll; lead over
//                   the second > 3: phase1LeadBig[leader]; lead 0:
//                   phase1Draw; else phase1LeadSmall[leader]; phase1Outro
//   later phases    phase2Intro; then by k, the number of players level
//                   with the leader: k = all: phase2DrawAll2 (two players)
//                   or phase2DrawAll; k = 2: phase2Draw2; k = 3:
//                   phase2Draw3; a single leader who also led before (by
//                   OldScore, by at least 1): a grown lead phase2OldLead +
//                   phase2OldLeadIncrease[leader], a shrunk one
//                   phase2OldLeadDecrease[leader], the same phase2OldLead;
//                   any other single leader phase2NewLead[leader]; and then
//                   the first player (players order) who lost 2 or more in
//                   the phase: phase2ScoreDecrease[that player]
// ([p] is the clip of p's colour id.) Afterwards every OldScore becomes the
// Score. The next button leads to "PhaseSplash".
#pragma once
#include <vector>

#include "audio/audio_sequence.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"
#include "game/player.h"

namespace spl {

struct PhaseEndClips;
class VoiceSkipButton;

// The verdict after phase `endedPhase` (1, 2, ...) for the players in players order.
std::vector<engine::ClipReference> PhaseEndModeration(const PhaseEndClips& clips, const std::vector<PlayerPtr>& players,
                                                      int endedPhase);

class PhaseEnd {
 public:
  explicit PhaseEnd(engine::Scene& scene);

  engine::Node& canvasGroup;
  engine::Node& headline;
  engine::Node& text;
  VoiceSkipButton& voiceSkip;
  AudioSequence audioSequence;

  void OnNextClick();

  struct Layout;  // the built nodes

 private:
  PhaseEnd(engine::Scene& scene, Layout&& layout);
  engine::Task<> Start();
  bool leaving_ = false;
};

}  // namespace spl
