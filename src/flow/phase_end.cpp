/*
 * Sums up the phase that has just ended and has a moderator say how the scores stand.
 * PhaseEndModeration turns the players' Score and OldScore into an ordered list of clips, without
 * touching the screen or the players. Start fills in the texts, loads those clips one after
 * another, then stores the scores for the next comparison and fades the screen in. OnNextClick
 * silences the voice and leaves for the next phase's splash.
 */
#include "flow/phase_end.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "content/localized_text.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "flow/board_headline.h"
#include "flow/board_settings.h"
#include "ui/voice_skip_button.h"

namespace spl {

using namespace engine;

namespace {

// The player's Id is the index into the list. A negative Id or one past the end gives an empty
// reference instead of reading outside the list; Start adds only references whose key is valid.
ClipReference ForColour(const std::vector<ClipReference>& clips, const Player& p) {
  return p.Id >= 0 && p.Id < static_cast<int>(clips.size()) ? clips[static_cast<std::size_t>(p.Id)] : ClipReference();
}

// Sorts a copy, so the caller's order survives for the score decrease search. The member pointer
// lets the same code rank by Score or by OldScore.
std::vector<PlayerPtr> OrderedBy(const std::vector<PlayerPtr>& players, int Player::*score) {
  std::vector<PlayerPtr> order = players;
  std::stable_sort(order.begin(), order.end(), [score](const PlayerPtr& a, const PlayerPtr& b) {
    return (*a).*score > (*b).*score;
  });
  return order;
}

}  // namespace

struct PhaseEnd::Layout {
  Node& group;
  Node& headline;
  Node& text;
  VoiceSkipButton& skip;
};

namespace {

PhaseEnd::Layout Build(Scene& scene, PhaseEnd& screen) {
  const BoardSettings& s = BoardSettings::Current();
  Canvas& canvas = CreateSceneCanvas(scene, scenes::PhaseEnd);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  // The score bars of the shared interface stand below this card.
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 840);
  auto col = ui::Column(card, {.padding = 50, .spacing = 30});
  // The 0 only fills the format's argument until Start puts in the number of the ended phase.
  auto head = BoardHeadline(col, ui::Key(s.phaseEndHeadlineKey, {0}));
  Node& text = ui::Label(col, "Text", ui::Key(""), TextStyle::Body).Height(240);
  ui::Spacer(col);
  ui::Button(col, "Next", ui::Key(s.phaseEndNextKey)).OnClick([&screen] { screen.OnNextClick(); });
  return {group, head.headline, text, head.voiceSkip};
}

}  // namespace

std::vector<ClipReference> PhaseEndModeration(const PhaseEndClips& c, const std::vector<PlayerPtr>& players,
                                               int endedPhase) {
  std::vector<ClipReference> out;
  // The code below reads order[1], so fewer than two players give an empty list and no speech.
  if (players.size() < 2) return out;
  const std::vector<PlayerPtr> order = OrderedBy(players, &Player::Score);
  const Player& leader = *order[0];
  if (endedPhase == 1) {
    out.push_back(c.phase1Intro);
    const int lead = leader.Score - order[1]->Score;
    // All level must be tested first, since its lead is 0 as well and would otherwise pass for a
    // plain draw. Scores 7, 3, 1 lead by 4 and count as big; 6, 3, 1 lead by 3 and count as small;
    // 5, 5, 2 is a draw.
    if (leader.Score == order.back()->Score) out.push_back(c.phase1DrawAll);
    else if (lead > 3) out.push_back(ForColour(c.phase1LeadBig, leader));
    else if (lead < 1) out.push_back(c.phase1Draw);
    else out.push_back(ForColour(c.phase1LeadSmall, leader));
    out.push_back(c.phase1Outro);
    return out;
  }
  out.push_back(c.phase2Intro);
  const auto level = std::count_if(players.begin(), players.end(),
                                   [&](const PlayerPtr& p) { return p->Score == leader.Score; });
  // The count includes the leader. Testing for everyone first gives two tied players out of two
  // the draw-all clip rather than the one for a pair at the top.
  if (level == static_cast<long>(players.size())) {
    out.push_back(players.size() == 2 ? c.phase2DrawAll2 : c.phase2DrawAll);
  } else if (level == 2) {
    out.push_back(c.phase2Draw2);
  } else if (level == 3) {
    out.push_back(c.phase2Draw3);
  } else {
    const std::vector<PlayerPtr> old = OrderedBy(players, &Player::OldScore);
    const int oldLead = old[0]->OldScore - old[1]->OldScore;
    // The old lead must be at least 1, because in a tie the first place only reflects the players
    // order. Old scores 5 and 3 with new ones 8 and 4 for the same two players turn a lead of 2
    // into 4, which adds two clips.
    if (oldLead >= 1 && old[0] == order[0]) {
      const int newLead = leader.Score - order[1]->Score;
      if (newLead > oldLead) {
        out.push_back(c.phase2OldLead);
        out.push_back(ForColour(c.phase2OldLeadIncrease, leader));
      } else if (newLead < oldLead) {
        out.push_back(ForColour(c.phase2OldLeadDecrease, leader));
      } else {
        out.push_back(c.phase2OldLead);
      }
    } else {
      out.push_back(ForColour(c.phase2NewLead, leader));
    }
  }
  // Falling from 6 to 4 counts, from 6 to 5 does not. The break keeps it to one such clip even
  // when several players lost points.
  for (const PlayerPtr& p : players)
    if (p->Score - p->OldScore <= -2) {
      out.push_back(ForColour(c.phase2ScoreDecrease, *p));
      break;
    }
  return out;
}

PhaseEnd::PhaseEnd(Scene& scene) : PhaseEnd(scene, Build(scene, *this)) {}

PhaseEnd::PhaseEnd(Scene& scene, Layout&& layout)
    : canvasGroup(layout.group), headline(layout.headline), text(layout.text), voiceSkip(layout.skip) {
  scene.Tasks().Start(Start());
}

Task<> PhaseEnd::Start() {
  GameManager* manager = GameManager::Instance();
  if (!manager) co_return;
  const int ended = manager->Phase() - 1;  // MiniGameNumber already names the next phase's first game
  if (LocalizedText* t = LocalizedTextOf(headline)) t->SetArguments(std::vector<FormatArg>{ended});
  if (LocalizedText* t = LocalizedTextOf(text)) t->SetKey("PhaseEnd.Text" + std::to_string(ended));
  // Awaiting each clip before adding the next keeps the spoken order.
  for (ClipReference clip : PhaseEndModeration(BoardSettings::Current().phaseEnd, manager->Players(), ended))
    if (clip.RuntimeKeyIsValid()) co_await audioSequence.Add(clip);
  // Must come after the verdict, which compares Score with OldScore; done earlier, every change
  // would come out as 0.
  for (const PlayerPtr& p : manager->Players()) p->OldScore = p->Score;
  Fades::Show(canvasGroup);
  audioSequence.Play(0);
  voiceSkip.Speak(audioSequence);
}

void PhaseEnd::OnNextClick() {
  // A second tap must not start another fade and scene switch.
  if (leaving_) return;
  leaving_ = true;
  audioSequence.FadeOut(false);
  voiceSkip.Clear();
  GameManager::Instance()->SwitchActiveScene(scenes::PhaseSplash, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
