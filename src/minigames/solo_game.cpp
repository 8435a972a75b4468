/*
 * Runs one solo question from the spoken task through the verdict and the result screen and, after
 * a wrong first answer, a second pass for the substitute. Buttons and joker signals come in as
 * callbacks, and those that wait for a clip or a fade go on as coroutines. BuildOverlays has to
 * run before play, because the verdict and result steps use the panels it creates without checking
 * them. Private flags let through one verdict per turn and one tap per result. Each voice is
 * stored in its member before its clips load, so a later step can silence it even while loading.
 */
#include "minigames/solo_game.h"

#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "game/block_list_store.h"
#include "minigames/score_display_group.h"

namespace spl {

using namespace engine;

namespace {
// The middle of a node, in world space.
Vec2 WorldCentre(const Node& node) {
  // Corners 0 and 2 are taken as diagonal opposites, so their average is the middle: (0, 0) and
  // (200, 100) give (100, 50).
  Vec2 corners[4];
  node.GetWorldCorners(corners);
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}
}  // namespace

SoloGame::SoloGame(Scene& s, const std::string& sceneName)
    : MiniGameFrame(s, sceneName),
      gameContent(ui::Group(game, "Content")),
      nextButton(ui::Button(game, "Next", ui::Key("MiniGame.Next")).At(ui::Anchor::Bottom, {0, 90}).Hidden()) {
  // The board waits, frozen, until the kind shows it.
  game.SetActive(false);
  game.SetInteractable(false);
  nextButton.onClick.Connect([this] { OnGameNextClick(); });
}

SoloGame::~SoloGame() = default;

void SoloGame::BuildOverlays() {
  miniGameScoreDisplay = &MiniGameScoreDisplay::Add(canvasGroup, manager);
  miniGameScoreDisplay->canvasGroup.SetAlpha(0);
  jokerPanel = SoloJokers::Make(scene, canvasGroup);
  jokerPanel->JokerDialogShown.Connect([this](int id) { OnJokerDialogShown(id); });
  jokerPanel->JokerUsed.Connect([this](int id) { OnJokerUsed(id); });
  // The name is written into the card now, while the first player is still the active one;
  // ActivateSubstitutePlayer comes much later. Without an active player the name is empty.
  const PlayerPtr active = manager.ActivePlayer();
  substitutePlayerDisplay = &SubstitutePlayerDisplay::Add(canvasGroup, active ? active->Name : std::string());
  substitutePlayerDisplay->nextButton.onClick.Connect([this] { OnSubstitutePlayerNextClick(); });
  result = std::make_unique<Result>(scene, canvasGroup);
  result->nextButton.onClick.Connect([this] { OnResultNextClick(); });
}

// --- start -------------------------------------------------------------------

Task<> SoloGame::Start() {
  AudioManager* audio = AudioManager::Instance();
  if (audio) audio->PlayInGameLoop();
  auto sequence = std::make_shared<AudioSequence>();
  questionAudioSequence = sequence;
  co_await sequence->AddMiniGameTask();
  if (manager.IsTutorialEnabled && audio) {
    // The number counts from 1 and the clips from 0, so mini-game 3 takes clip 2. A number outside
    // the list just leaves the instruction out.
    const int index = manager.MiniGameNumber() - 1;
    if (index >= 0 && index < static_cast<int>(audio->instructionClips.size()))
      co_await sequence->Add(audio->instructionClips[static_cast<std::size_t>(index)]);
  }
  // Voice and fade both wait for the clips above, so a slow load delays them together.
  sequence->Play(0);
  Fades::Init(canvasGroup, true);
}

// --- jokers ------------------------------------------------------------------

void SoloGame::OnJokerDialogShown(int) {
  if (questionAudioSequence) questionAudioSequence->FadeOut(false);
}

// Joker 1 gets no branch: here it only sets the flag and is traced. The flag is later reported
// with the first player's answer.
void SoloGame::OnJokerUsed(int jokerId) {
  wasJokerUsed = true;
  const PlayerPtr player = manager.ActivePlayer();
  Trace::Emit("joker", {{"player", player ? nlohmann::json(player->Id) : nlohmann::json(nullptr)}, {"joker", jokerId}});
  if (jokerId == 0) {
    UseEliminationJoker();
  } else if (jokerId == 2) {
    // The order matters: ChangeContent makes the new question current before its first wait, so
    // UseVetoJoker can already build the board from it. If no other question is found, the hook
    // still runs with the old one.
    scene.Tasks().Start(ChangeContent());
    UseVetoJoker();
  }
}

Task<> SoloGame::ChangeContent() {
  MiniGameInfo* info = manager.CurrentMiniGameInfo();
  if (!info) co_return;
  // Nothing has been changed up to the check below, so a failed draw leaves the current question
  // and the block list as they were.
  const ContentChoice choice = DrawOtherQuestion();
  if (!choice.content) {
    Log::Warning("ChangeContent: " + info->Database + " has no other question" +
                 (choice.error.empty() ? std::string() : ": " + choice.error));
    co_return;
  }
  MakeQuestionCurrent(choice);
  manager.SaveBlockList(info->Database,
                        Utility::AddCommaSeperated(BlockListStore::Get(info->Database), choice.content->id));
  auto sequence = std::make_shared<AudioSequence>();
  questionAudioSequence = sequence;
  co_await sequence->AddMiniGameTask();
  // Another sequence may have taken the member while this one was loading; then this one is
  // outdated and stays silent.
  if (questionAudioSequence == sequence) sequence->Play(0);
}

// --- the verdict -------------------------------------------------------------

bool SoloGame::Solve(bool correct, nlohmann::json value) {
  // SubstitutePlayerStart clears the flag, so a question can be judged twice at most in its normal
  // course: once for each player.
  if (isAnswered_) return false;
  isAnswered_ = true;
  isCorrect = correct;
  // Only the content is frozen, not the whole board, because the next button is a sibling inside
  // `game` and must still take the tap that follows.
  gameContent.SetInteractable(false);
  gameContent.SetBlocksRaycasts(false);
  jokerPanel->Hide();
  if (questionAudioSequence) questionAudioSequence->FadeOut(false);
  const PlayerPtr player = manager.ActivePlayer();
  Trace::Emit("answer", {{"n", manager.MiniGameNumber()},
                         {"player", player ? nlohmann::json(player->Id) : nlohmann::json(nullptr)},
                         {"correct", isCorrect},
                         {"substitute", isSubstituteAnswer},
                         {"joker", wasJokerUsed},
                         {"value", std::move(value)}});
  if (!isSubstituteAnswer) manager.TrackAnswer(isCorrect, wasJokerUsed);
  return true;
}

Task<> SoloGame::PlaySolutionAudio() {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) co_return;
  audio->ContinueMainLoop();
  audio->PlaySolutionSound(isCorrect);
  // Taken before the clip loads, so loading counts towards the one-second gap: a load of 0.3 s
  // leaves a delay of 0.7 s. With effects off there is no sound to follow and the delay is 0.
  const double t = Time::Unscaled();
  auto sequence = std::make_shared<AudioSequence>();
  solutionAudioSequence = sequence;
  co_await sequence->Add(audio->GetSolutionClip(isCorrect, isSubstituteAnswer));
  // The voice follows the effect by a second, loading included.
  sequence->Play(audio->IsSfxEnabled() ? t + 1 - Time::Unscaled() : 0);
}

// The button turns transparent at once but becomes active only when the tween starts. A kind can
// therefore place the tween late in a sequence without an invisible button taking taps.
Tween SoloGame::ShowNextButton() {
  nextButton.SetAlpha(0);
  return DoFade(nextButton, 1, 0.25).SetEase(Ease::Linear).OnStart([this] {
    nextButton.SetActive(true);
    nextButton.SetInteractable(true);
  });
}

// --- next buttons ------------------------------------------------------------

void SoloGame::OnGameNextClick() {
  // Blocks a second tap, which would start the result twice; ShowNextButton enables the button
  // again for the substitute's turn.
  nextButton.SetInteractable(false);
  scene.Tasks().Start(OnGameNextClickInternal());
}

Task<> SoloGame::OnGameNextClickInternal() {
  game.SetInteractable(false);
  const PlayerPtr p = manager.ActivePlayer();
  const PlayerPtr original = manager.OriginalPlayer();
  const int score = manager.GetMiniGameScore(isCorrect, isSubstituteAnswer);
  // Starts empty each time, so changes from the first player's result are not counted again in the
  // substitute's.
  deltaScores = ScoreChanges();
  if (score != 0 && p) deltaScores.Add(p, score);
  const std::string name = p ? p->Name : std::string();
  const std::string originalName = original ? original->Name : std::string();
  // The text follows the verdict, then whose turn it is, then the score. A wrong first answer has
  // two texts, depending on whether it changes the score; a wrong substitute answer has one for
  // both cases.
  if (isCorrect && !isSubstituteAnswer) result->localizedResultText.Set("Result.Correct", {{name}});
  else if (isCorrect) result->localizedResultText.Set("Result.SubstitutePlayer.Correct", {{name, originalName}});
  else if (isSubstituteAnswer) result->localizedResultText.Set("Result.SubstitutePlayer.Incorrect", {{name, originalName}});
  else if (score != 0) result->localizedResultText.Set("Result.Incorrect2", {{name}});
  else result->localizedResultText.Set("Result.Incorrect1", {{name}});

  if (solutionAudioSequence) solutionAudioSequence->FadeOut(false);
  // The fade runs while the clip loads and is awaited afterwards, so the two overlap: a load of
  // 0.1 s still waits out the 0.25 s fade, a load of 0.4 s adds no fade time.
  Tween fade = DoFade(game, 0, 0.25).SetEase(Ease::Linear).OnComplete([this] { game.SetActive(false); });
  auto sequence = std::make_shared<AudioSequence>();
  resultAudioSequence = sequence;
  if (AudioManager* audio = AudioManager::Instance()) co_await sequence->Add(audio->GetResultClip(score, isSubstituteAnswer));
  co_await fade;
  sequence->Play(0);
  const ResultBadge badge{miniGameScoreDisplay->rectTransform, miniGameScoreDisplay->score};
  result->Show(true, &badge, deltaScores);
  // Set last, so a tap on the result's button counts only once the result has been shown.
  isResultShown_ = true;
}

void SoloGame::OnResultNextClick() {
  // Once per result: a second tap while the result goes is nothing.
  if (isLeaving_ || !isResultShown_) return;
  isResultShown_ = false;
  scene.Tasks().Start(OnResultNextClickInternal());
}

Task<> SoloGame::OnResultNextClickInternal() {
  if (resultAudioSequence) resultAudioSequence->FadeOut(false);
  // A substitute's answer ends the mini-game whether right or wrong, which keeps the question from
  // being passed on a second time.
  if (isCorrect || isSubstituteAnswer) {
    isLeaving_ = true;
    manager.EndMiniGame(canvasGroup);
    co_return;
  }
  PlayerPtr substitute = manager.SubstitutePlayer() ? manager.ActivateSubstitutePlayer() : nullptr;
  if (!substitute) {  // nobody to take over (a game needs two players)
    isLeaving_ = true;
    manager.EndMiniGame(canvasGroup);
    co_return;
  }
  // Must be set before the substitute plays: it selects his score, texts and voice clips, and
  // keeps his answer out of TrackAnswer.
  isSubstituteAnswer = true;
  result->Hide();
  co_await ShowSubstitute(std::move(substitute));
}

Task<> SoloGame::ShowSubstitute(PlayerPtr substitute) {
  Vec2 start = WorldCentre(canvasGroup);
  start.y -= canvasGroup.Size().y / 2;  // without score bars: from the foot of the screen
  if (PlayerScoreDisplayGroup* bars = PlayerScoreDisplayGroup::Instance())
    if (PlayerScoreDisplay* bar = bars->DisplayOf(*substitute)) start = WorldCentre(bar->icon);
  // The card is started before the voice loads and is not awaited, so a slow clip does not hold it
  // back.
  substitutePlayerDisplay->Show(*substitute, start);
  auto sequence = std::make_shared<AudioSequence>();
  substitutePlayerAudioSequence = sequence;
  if (AudioManager* audio = AudioManager::Instance()) co_await sequence->Add(audio->GetSubstitutePlayerClip(*substitute));
  sequence->Play(0);
}

void SoloGame::OnSubstitutePlayerNextClick() {
  substitutePlayerDisplay->nextButton.SetInteractable(false);
  Sequence s = ui::Sequence(canvasGroup);
  s.Append(substitutePlayerDisplay->Hide());
  // Runs when the whole of Hide is over, including the badge's 0.5 s shrink, so the question does
  // not open beneath the card.
  s.AppendCallback([this] {
    substitutePlayerDisplay->nextButton.SetInteractable(true);
    SubstitutePlayerStart();
  });
  if (substitutePlayerAudioSequence) substitutePlayerAudioSequence->FadeOut(false);
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->PlayBreak();
    audio->PlayInGameLoop();
  }
}

// Reopens what Solve froze. Activating `game` and making it interactable again, both switched off
// by OnGameNextClickInternal, is left to the kind's override.
void SoloGame::SubstitutePlayerStart() {
  const PlayerPtr player = manager.ActivePlayer();
  if (player) Layout::SetScreenOrientation(*player);
  Node& badge = miniGameScoreDisplay->rectTransform;
  badge.SetActive(true);
  // Asks for the score of a right substitute answer, since the badge shows what he can win and not
  // what has been scored.
  miniGameScoreDisplay->Set(manager.GetMiniGameScore(true, true));
  const float y = badge.AnchoredPosition().y;
  // From() makes the given value the starting point, so the badge drops in from SIZE + 60 above
  // and ends at the y it had before.
  DoAnchorPosY(badge, y + MiniGameScoreDisplay::SIZE + 60, 0.25).From();
  gameContent.SetInteractable(true);
  gameContent.SetBlocksRaycasts(true);
  game.SetAlpha(1);
  // From here on Solve accepts an answer again.
  isAnswered_ = false;
  // Reuses the sequence left by Start or by the veto joker, so the substitute hears the current
  // question without another load.
  if (questionAudioSequence) questionAudioSequence->Play(0, 0, 1);
}

}  // namespace spl
