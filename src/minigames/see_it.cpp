/*
 * Runs a picture question that the players answer one after another and that is scored for all at
 * the end. Start finds a question whose pictures load, prepares answers and voices and activates
 * the first player. Collapsing the task opens a turn, a tap chooses, and Confirm stores the choice
 * and moves on to the next player or to Solve. Choices and markers lie in vectors indexed like
 * Players(), with activePlayerIndex as the cursor; turnOpen_ and solved_ reject input outside a
 * turn. Solve scores, plays the reveal and starts loading the result's voice, which leaving waits
 * for.
 */
#include "minigames/see_it.h"

#include <algorithm>

#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "content/localized_text.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/ui/ui.h"
#include "minigames/bundle_sprites.h"
#include "minigames/result_moderation.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
constexpr float BOARD_HEIGHT = 1130;
constexpr float PICTURE = 940;  // the picture's square below the header
constexpr float ANSWER_HEIGHT = 130, ANSWER_SPACING = 18;
constexpr float ANSWERS_BOTTOM = 545;  // from the screen's foot: the answers lie over the picture's lower part
constexpr float MARKER = 96;

// Without an audio engine the clock stands at 0, so the first turn waits for the full time
// computed in ActivatePlayer.
double AudioNow() {
  const AudioEngine* audio = AudioEngine::Current();
  return audio ? audio->DspTime() : 0;
}

// Both parameters are taken by value, so the coroutine keeps its own hold on them while it is
// suspended.
engine::Task<> LoadModeration(std::shared_ptr<AudioSequence> sequence, ScoreChanges deltaScores) {
  co_await MiniGameSettings::Current().seeItModeration.Load(*sequence, deltaScores);
}
}  // namespace

// Later initialisers build on earlier ones, as the pictures do on board, so the declaration order
// must match. fullView is added after detailView and so lies over it, which the dissolve in Solve
// relies on.
SeeIt::SeeIt(Scene& s)
    : BattleGame(s, "SeeIt", MiniGameSettings::Current().seeIt),
      board(ui::Panel(game, "Board").At(ui::Anchor::Top, {0, -280}).Size(960, BOARD_HEIGHT).Clip()),
      detailView(ui::Box(board, "DetailView", Color::Hex(0xFFFFFF))
                     .At(ui::Anchor::Bottom, {0, 10})
                     .Size(PICTURE, PICTURE)
                     .KeepAspect()),
      fullView(ui::Box(board, "FullView", Color::Hex(0xFFFFFF))
                   .At(ui::Anchor::Bottom, {0, 10})
                   .Size(PICTURE, PICTURE)
                   .KeepAspect()),
      emojis(ui::Box(board, "Emojis", Color::Hex(0xFFFFFF))
                 .At(ui::Anchor::Top, {0, -Task::HEADER_HEIGHT - 30})
                 .Size(900, 290)
                 .KeepAspect()),
      answerGroup(ui::Group(game, "Answers")),
      answerGroupToggle(ui::Checkbox(game, "AnswerToggle", ui::Key("SeeIt.ShowAnswers"))
                            .At(ui::Anchor::Top, {0, -280 - BOARD_HEIGHT - 16})
                            .Size(700, 100)),
      confirmButton(ui::Button(game, "Confirm", ui::Key("SeeIt.Confirm")).At(ui::Anchor::Bottom, {0, 150}).Hidden()),
      nextButton(ui::Button(game, "Next", ui::Key("MiniGame.Next")).At(ui::Anchor::Top, {0, -80}).Size(520, 150).Hidden()) {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  detailView.SetActive(false);
  fullView.SetActive(false);
  emojis.SetActive(false);
  // May be null here, and Start reads the content again for every question it tries, so this text
  // is provisional.
  content = std::dynamic_pointer_cast<QuizContent>(manager.CurrentMiniGameContent());
  task = &Task::Add(board, content ? content->task : std::string(), manager.Config().neutralColor);
  task->expandSound = settings.taskExpandSound;
  task->collapseSound = settings.taskCollapseSound;
  if (LocalizedText* info = LocalizedTextOf(*task->info)) info->SetKey("SeeIt.Info");

  // Four rows and three gaps make 4 * 130 + 3 * 18 = 574.
  const float height = 4 * ANSWER_HEIGHT + 3 * ANSWER_SPACING;
  answerGroup.Place({0.5f, 0}, {0.5f, 0}, {0, ANSWERS_BOTTOM}, {900, height});
  auto list = ui::Column(answerGroup, {.spacing = ANSWER_SPACING});
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // Each button gets a slot of its own, so that a turn can switch the slot on and off while the
    // button runs its own animation.
    Node& slot = ui::Group(list, "Slot" + std::to_string(i)).Size(900, ANSWER_HEIGHT);
    AnswerButton& a = AnswerButton::Add(slot, "Answer" + std::to_string(i), settings.answerEnumerations[i],
                                        manager.Config().neutralColor);
    const int index = static_cast<int>(i);
    a.button.onClick.Connect([this, index] { OnAnswerClick(index); });
    answers[i] = &a;
  }
  Fades::Init(answerGroup, false);
  answerGroupToggle.SetIsOnWithoutNotify(false);
  // Locked until the answers of a turn have finished appearing; OnPlayerStarted unlocks it.
  answerGroupToggle.SetInteractable(false);
  answerGroupToggle.onValueChanged.Connect([this](bool on) { OnAnswerGroupToggleValueChanged(on); });
  confirmButton.onClick.Connect([this] { OnConfirmClick(); });
  nextButton.onClick.Connect([this] { OnGameNextClick(); });
  playerResultDisplayGroup = std::make_unique<PlayerResultDisplayGroup>(game);
  playerResultDisplayGroup->PointerDown.Connect([this](int i) { OnPlayerResultPointerDown(i); });
  playerResultDisplayGroup->PointerUp.Connect([this](int i) { OnPlayerResultPointerUp(i); });
}

// Returns an empty string on success, else the reason for failure. The nodes are touched only
// after both sprites have proved valid, so a failed question leaves no half-changed picture.
// content must be set before the call.
engine::Task<std::string> SeeIt::LoadPictures() {
  const MiniGameInfo* info = manager.CurrentMiniGameInfo();
  if (!info) co_return "no mini-game";
  const std::string id = std::to_string(content->id);
  if (variant == SeeItVariant::Emoji) {
    BundleSprites background = co_await LoadBundleSprites(info->AssetBundleName, "Background");
    if (!background.error.empty()) co_return background.error;
    BundleSprites row = co_await LoadBundleSprites(info->AssetBundleName, id);
    if (!row.error.empty()) co_return row.error;
    const Sprite back = background.Get("Background"), emoji = row.Get(id);
    if (!back.Valid() || !emoji.Valid()) co_return info->AssetBundleName + ":" + id + ": no emoji row or background";
    detailView.SetSprite(back);
    // The background covers the whole board, under the header.
    detailView.SetPreserveAspect(false);
    detailView.FillParent();
    emojis.SetSprite(emoji);
    emojis.SetActive(true);
  } else {
    // Only this branch gives fullView a sprite, and Solve tests for that sprite to decide whether
    // there is a dissolve. The full photo stays inactive until then, so that it doesn't give the
    // solution away.
    BundleSprites photo = co_await LoadBundleSprites(info->AssetBundleName, id);
    if (!photo.error.empty()) co_return photo.error;
    const Sprite detail = photo.Get("DetailView"), full = photo.Get("FullView");
    if (!detail.Valid() || !full.Valid()) co_return info->AssetBundleName + ":" + id + ": no DetailView or FullView";
    detailView.SetSprite(detail);
    fullView.SetSprite(full);
  }
  detailView.SetActive(true);
  co_return std::string();
}

void SeeIt::InitAnswers() {
  const std::string* items[] = {&content->item1, &content->item2, &content->item3, &content->item4};
  correctAnswer = nullptr;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    AnswerButton& a = *answers[i];
    a.text.SetText(*items[i]);
    // solution counts from 1, so 3 marks answers[2]. A value outside 1 to 4 leaves correctAnswer
    // null, which the reveal in Solve allows for.
    a.IsCorrect = content->solution == static_cast<int>(i) + 1;
    if (a.IsCorrect) correctAnswer = &a;
  }
}

engine::Task<> SeeIt::Start() {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  for (ClipReference clip : {settings.taskExpandSound, settings.taskCollapseSound})
    if (clip.RuntimeKeyIsValid()) clip.LoadAsync();
  variant = manager.SelectedExpansion.seeItVariant;
  if (variant == SeeItVariant::Emoji) {
    answerDelay = 0.4;
    isAnswerToggleInteractable = false;
    answerGroupToggle.SetActive(false);  // nothing lies under the answers
    solutionClips = settings.seeItSolutionClipsShort;
  } else {
    answerDelay = 2;
    isAnswerToggleInteractable = true;
  }
  // The callback fetches the content afresh on each call, since the current question may differ
  // from the one the constructor saw. A non-empty string means that this question can't be shown.
  const bool shown = co_await TakeShowableQuestion([this]() -> engine::Task<std::string> {
    content = std::dynamic_pointer_cast<QuizContent>(manager.CurrentMiniGameContent());
    std::string problem = !content ? "not a picture question" : content->Problem();
    if (problem.empty()) problem = co_await LoadPictures();
    co_return problem;
  });
  if (!shown) co_return;
  task->SetQuestion(content->task);
  InitAnswers();
  const std::size_t n = Players().size();
  // One entry per player; null means that the player has not chosen yet. This has to precede the
  // first turn, as the click handlers index these vectors without a bounds check.
  playerAnswers.assign(n, nullptr);
  playerAnswerMarkers.assign(n, nullptr);
  co_await LoadAudio();
  auto spoken = std::make_shared<AudioSequence>();
  answersAudioSequence = spoken;
  if (const MiniGameInfo* info = manager.CurrentMiniGameInfo())
    co_await spoken->Add(info->AssetBundleName, "Assets/Data/Content/" + info->name + manager.SelectedExpansion.id +
                                                    "/Answers/" + std::to_string(content->id) + ".mp3");
  co_await spoken->Add(settings.seeItAnswersInstructionsClip);
  // These two stay connected for the whole game, unlike the handler that ActivatePlayer connects
  // for a single collapse.
  task->Expanded.Connect([this] { OnTaskExpanded(); });
  task->Collapsed.Connect([this] { OnTaskCollapsed(); });
  // The canvas is still hidden, so the first player's change is jumped to its end; later turns let
  // it play.
  ActivatePlayer().Complete();
  Fades::Show(canvasGroup);
}

// Both go through the toggle rather than fading the answers directly, so the checkbox agrees with
// what is on screen.
void SeeIt::OnTaskExpanded() { answerGroupToggle.SetIsOn(false); }
void SeeIt::OnTaskCollapsed() { answerGroupToggle.SetIsOn(true); }

void SeeIt::OnAnswerGroupToggleValueChanged(bool isOn) {
  if (isOn) Fades::Show(answerGroup);
  else Fades::Hide(answerGroup);
}

Sequence SeeIt::ActivatePlayer() {
  const std::size_t i = static_cast<std::size_t>(activePlayerIndex);
  if (i < playerAudioSequences.size()) {
    playerAudioSequences[i]->Play(0.5);
    // The voice starts after 0.5 s, which leaves a gap of 0.25 s behind it: a voice of 3 s ends at
    // 3.5 s, and the answers may start at 3.75 s.
    if (i == 0) minAnswersStartTime = AudioNow() + playerAudioSequences[i]->Length() + 0.75;
  }
  // Drops a handler left from an earlier activation, so that one collapse can't open a turn twice.
  if (startedId_) task->Collapsed.Disconnect(startedId_);
  startedId_ = task->Collapsed.Connect([this] { OnPlayerStarted(); });
  return task->SetPlayer(Players()[i]);
}

void SeeIt::OnPlayerStarted() {
  // Works once per turn: the player may expand and collapse the task again, and that must neither
  // restart the answers nor clear a choice.
  task->Collapsed.Disconnect(startedId_);
  startedId_ = 0;
  if (solved_) return;
  turnOpen_ = true;
  Fades::Init(confirmButton, false);
  const PlayerPtr player = Players()[static_cast<std::size_t>(activePlayerIndex)];
  Sequence s = ui::Sequence(canvasGroup);
  double a = answerDelay;
  if (activePlayerIndex == 0) {
    // Whichever is later wins. With a delay of 2 and a voice that needs 3.75 s, collapsing after 1
    // s waits another 2.75 s; collapsing after 5 s waits the plain 2 s.
    a = std::max(answerDelay, minAnswersStartTime - AudioNow());
    if (answersAudioSequence) answersAudioSequence->Play(a);
  }
  answerGroup.SetInteractable(true);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    AnswerButton* b = answers[i];
    Node* slot = b->rectTransform.Parent();
    b->SetColor(player->Color);
    b->DoReset();
    // The slots vanish at once and return 0.25 s apart: with a delay of 2 they appear at 2, 2.25,
    // 2.5 and 2.75 s.
    slot->SetActive(false);
    const double at = a + 0.25 * static_cast<double>(i);
    s.InsertCallback(at, [slot] { slot->SetActive(true); });
    s.Insert(at, b->Show());
  }
  s.OnComplete([this] { answerGroupToggle.SetInteractable(isAnswerToggleInteractable); });
}

void SeeIt::OnAnswerClick(int index) {
  if (!turnOpen_ || solved_ || index < 0 || index >= static_cast<int>(answers.size())) return;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (static_cast<int>(i) == index) answers[i]->Select();
    else answers[i]->Deselect();
  }
  // Overwritten by each tap, so a player can change his mind until he confirms.
  playerAnswers[static_cast<std::size_t>(activePlayerIndex)] = answers[static_cast<std::size_t>(index)];
  Fades::Show(confirmButton);
}

void SeeIt::OnConfirmClick() {
  const std::size_t i = static_cast<std::size_t>(activePlayerIndex);
  if (!turnOpen_ || solved_ || !playerAnswers[i]) return;
  // Cleared before anything else, so that a second tap on the fading button can't confirm for the
  // next player.
  turnOpen_ = false;
  answerGroupToggle.SetInteractable(false);
  Fades::Hide(answerGroup);
  Fades::Hide(confirmButton);
  if (i < playerAudioSequences.size()) playerAudioSequences[i]->FadeOut(false);
  if (answersAudioSequence) answersAudioSequence->FadeOut(false);
  // The player's badge on his choice, shown while his result bar is held.
  const PlayerPtr player = Players()[i];
  AnswerButton& chosen = *playerAnswers[i];
  Image& marker = PlayerBadge(chosen.rectTransform, "Marker" + std::to_string(i), PlayerLooks::Of(player->Id), MARKER);
  marker.Place({1, 0.5f}, {0.5f, 0.5f}, {-30 - AnswerButton::ICON_SIZE - 40 - MARKER / 2, 0}, {MARKER, MARKER});
  // Kept hidden so that the next players can't see what was chosen.
  marker.SetActive(false);
  playerAnswerMarkers[i] = &marker;
  // After the last player the index equals the player count and is no longer a valid position; the
  // handlers therefore test turnOpen_ and solved_ before they use it.
  ++activePlayerIndex;
  if (activePlayerIndex >= static_cast<int>(Players().size())) Solve();
  else ActivatePlayer();
}

Color SeeIt::SolvedColor(const AnswerButton& a) const {
  return a.IsCorrect ? Theme::Default().positive : manager.Config().neutralColor;
}

void SeeIt::Solve() {
  solved_ = true;
  for (AnswerButton* a : answers) a->button.SetInteractable(false);
  AudioManager* audio = AudioManager::Instance();
  if (audio) audio->StopMusic();
  if (solutionAudioSequence) solutionAudioSequence->Play(0);
  playerResultDisplayGroup->Init();

  const std::vector<PlayerPtr>& players = Players();
  const int points = manager.GetMiniGameScore(true, false);
  deltaScores = ScoreChanges();
  for (std::size_t i = 0; i < players.size(); ++i) {
    AnswerButton* chosen = playerAnswers[i];
    // A player without a choice counts as wrong.
    const bool right = chosen && chosen->IsCorrect;
    if (i < playerResultDisplayGroup->PlayerResultDisplays.size())
      playerResultDisplayGroup->PlayerResultDisplays[i]->InitCorrect(right);
    if (right) deltaScores.Add(players[i], points);
    // Reported from 1, like the content's solution; 0 stands for no choice.
    int item = 0;
    for (std::size_t k = 0; k < answers.size(); ++k)
      if (answers[k] == chosen) item = static_cast<int>(k) + 1;
    Trace::Emit("answer", {{"n", manager.MiniGameNumber()},
                           {"player", players[i]->Id},
                           {"correct", right},
                           {"substitute", false},
                           {"joker", false},
                           {"value", item}});
  }
  // One answer is tracked for the whole group: it counts as right as soon as deltaScores has an
  // entry.
  manager.TrackAnswer(!deltaScores.Empty(), false);
  auto sequence = std::make_shared<AudioSequence>();
  resultAudioSequence = sequence;
  // Loading starts now and runs behind the reveal, which shortens or removes the wait after Next.
  // The local pointer and the member share one sequence, so the member is filled when the task
  // ends.
  resultModerationLoadCoroutine = scene.Tasks().Start(LoadModeration(sequence, deltaScores));

  const double solutionLength = solutionAudioSequence ? solutionAudioSequence->Length() : 0;
  Sequence s = ui::Sequence(canvasGroup);
  s.Insert(0, Fades::Hide(task->header));
  if (fullView.GetSprite().Valid()) {
    // The close-up dissolves into the whole photo during the solution voice.
    fullView.SetAlpha(0);
    s.InsertCallback(0, [this] { fullView.SetActive(true); });
    // The photo fades in over the length of the voice, but for at least 0.25 s. The close-up is
    // switched off only once it is fully covered, so no gap shows between the two.
    s.Insert(0, DoFade(fullView, 1, std::max(solutionLength, 0.25)).SetEase(Ease::Linear).OnComplete([this] {
      detailView.SetActive(false);
    }));
  }
  // The answers return after the voice and the picture, whichever ends later: with a voice of 4 s
  // the dissolve takes 4 s too, and this is 4.
  const double a = std::max(s.Duration(), solutionLength);
  s.InsertCallback(a, [this] {
    // Removes the last player's colour and switches every slot on, so the reveal doesn't depend on
    // how far the last turn's animation had come.
    for (AnswerButton* b : answers) {
      b->SetColor(manager.Config().neutralColor);
      b->rectTransform.Parent()->SetActive(true);
    }
    Fades::Init(confirmButton, false);
    answerGroup.SetActive(true);
    answerGroup.SetInteractable(true);
  });
  s.Insert(a, DoFade(answerGroup, 1, 0.25).SetEase(Ease::Linear));
  s.AppendCallback([this] {
    if (!correctAnswer) return;
    correctAnswer->SetColor(SolvedColor(*correctAnswer));
    correctAnswer->Solve(true, true, correctAnswer->color);
  });
  s.AppendInterval(0.5);
  s.Append(playerResultDisplayGroup->Show());
  s.AppendCallback([this] {
    // Done while the header is hidden, so it comes back without a player and nobody sees the
    // change.
    task->SetPlayer(nullptr).Complete();
    Fades::Show(task->header);
    if (AudioManager* a = AudioManager::Instance()) a->ContinueMainLoop();
  });
  s.Append(Fades::Show(nextButton));
  // Comes last, so the toggle can't interfere with the reveal. In the emoji variant the flag is
  // false and the toggle stays locked.
  s.AppendCallback([this] { answerGroupToggle.SetInteractable(isAnswerToggleInteractable); });
}

void SeeIt::OnPlayerResultPointerDown(int index) {
  // The fades come before the index check here and in the release handler, so letting go restores
  // the header and the button whatever the index was.
  Fades::Hide(task->header);
  Fades::Hide(nextButton);
  if (index < 0 || index >= static_cast<int>(playerAnswers.size())) return;
  AnswerButton* chosen = playerAnswers[static_cast<std::size_t>(index)];
  Node* marker = playerAnswerMarkers[static_cast<std::size_t>(index)];
  if (!chosen || !marker) return;
  chosen->Colorize(Players()[static_cast<std::size_t>(index)]->Color);
  // Players who chose the same answer have their markers on the same spot, so the held one must
  // come to the front.
  marker->SetAsLastSibling();
  marker->SetActive(true);
}

void SeeIt::OnPlayerResultPointerUp(int index) {
  Fades::Show(task->header);
  Fades::Show(nextButton);
  if (index < 0 || index >= static_cast<int>(playerAnswers.size())) return;
  AnswerButton* chosen = playerAnswers[static_cast<std::size_t>(index)];
  Node* marker = playerAnswerMarkers[static_cast<std::size_t>(index)];
  // Returns the answer from the player's colour to its solved one: positive if correct, neutral if
  // not.
  if (chosen) chosen->Colorize(SolvedColor(*chosen));
  if (marker) marker->SetActive(false);
}

void SeeIt::OnGameNextClick() {
  // leaving_ is never cleared here, so repeated taps start the exit only once.
  if (leaving_) return;
  leaving_ = true;
  nextButton.SetInteractable(false);
  scene.Tasks().Start(OnGameNextClickInternal());
}

engine::Task<> SeeIt::OnGameNextClickInternal() {
  // The fade is started before the wait, so both run side by side. The result is shown only when
  // the voice has loaded and the game has faded out, whichever takes longer.
  Tween hide = Fades::Hide(game);
  co_await resultModerationLoadCoroutine;
  co_await hide;
  ShowResult(deltaScores);
}

}  // namespace spl
