/*
 * Closes the tutorial with a spoken comment that depends on the scores. Start picks the clip
 * through SoleLeader, waits for it to be added, then speaks and fades the card in. The next button
 * leads to OnNextClick, which stops the voice, hides the card and passes control to GameManager
 * once.
 */
#include "flow/round4_end.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "flow/board_headline.h"
#include "flow/board_settings.h"
#include "ui/voice_skip_button.h"

namespace spl {

using namespace engine;

PlayerPtr SoleLeader(const std::vector<PlayerPtr>& players) {
  PlayerPtr holder;
  // Starting below 0 lets a score of 0 lead. Scores 5, 7, 7 give null, 7, 7, 9 give the player
  // with 9, and an empty list gives null.
  int best = -1;
  for (const PlayerPtr& p : players) {
    if (p->Score > best) {
      best = p->Score;
      holder = p;
    } else if (p->Score == best) {
      holder = nullptr;  // an equal score: nobody leads alone (until someone passes both)
    }
  }
  return holder;
}

struct Round4End::Layout {
  Node& group;
  VoiceSkipButton& skip;
};

namespace {
// The screen is not constructed yet when this runs, so its reference may only be stored for the
// click, not used here.
Round4End::Layout Build(Scene& scene, Round4End& screen) {
  const BoardSettings& s = BoardSettings::Current();
  Canvas& canvas = CreateSceneCanvas(scene, scenes::Round4End);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  // The score bars of the shared interface stand below this card.
  auto card = ui::Panel(group, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 840);
  auto col = ui::Column(card, {.padding = 50, .spacing = 30});
  auto head = BoardHeadline(col, ui::Key(s.round4EndHeadlineKey));
  ui::Label(col, "Text", ui::Key(s.round4EndTextKey)).Height(240);
  ui::Spacer(col);
  ui::Button(col, "Next", ui::Key(s.round4EndNextKey)).Width(760).OnClick([&screen] { screen.OnNextClick(); });
  return {group, head.voiceSkip};
}
}  // namespace

Round4End::Round4End(Scene& scene) : Round4End(scene, Build(scene, *this)) {}

Round4End::Round4End(Scene& scene, Layout&& layout) : canvasGroup(layout.group), voiceSkip(layout.skip) {
  scene.Tasks().Start(Start());
}

Task<> Round4End::Start() {
  GameManager* manager = GameManager::Instance();
  const BoardSettings& s = BoardSettings::Current();
  // The general clip stays in use for a shared top score, without a manager, or when the leader's
  // Id has no clip.
  ClipReference clip = s.round4EndAudioClip;
  if (PlayerPtr leader = manager ? SoleLeader(manager->Players()) : nullptr)
    if (leader->Id >= 0 && leader->Id < static_cast<int>(s.round4EndWinnerAudioClips.size()))
      clip = s.round4EndWinnerAudioClips[static_cast<std::size_t>(leader->Id)];
  if (clip.RuntimeKeyIsValid()) co_await audioSequence.Add(clip);
  audioSequence.Play(0);
  voiceSkip.Speak(audioSequence);
  Fades::Show(canvasGroup);
}

void Round4End::OnNextClick() {
  if (leaving_) return;
  leaving_ = true;
  audioSequence.FadeOut(false);
  voiceSkip.Clear();
  Fades::Hide(canvasGroup);
  GameManager* manager = GameManager::Instance();
  // EndTutorial receives what hiding the score bars returns, or null when no such function is set.
  manager->EndTutorial(manager->hideScoreDisplays ? manager->hideScoreDisplays() : nullptr);
}

}  // namespace spl
