/*
 * Runs the extra question from the spoken introduction through the answer and the result panel
 * back to the board. Start restores or draws the question, loads the voice and builds the opening
 * animation; the remaining steps are driven by clicks. The flags `answered_`, `resultShown_` and
 * `closing_` keep these steps in order and make repeated taps harmless. Cancelling is possible
 * only before an answer, and both ways out set `closing_` and unload the scene after the fade.
 */
#include "events/extra_question_event.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "events/event_settings.h"
#include "flow/board_pictures.h"
#include "game/score_changes.h"
#include "minigames/minigame_settings.h"
#include "minigames/score_display_group.h"

namespace spl {

using namespace engine;

namespace {
constexpr float ANSWER_HEIGHT = 170;
constexpr float ANSWER_SPACING = 30;
constexpr float PLACEHOLDER_SIZE = 320;

LocalizedText& LocalizedOf(Text& label) {
  if (LocalizedText* t = LocalizedTextOf(label)) return *t;
  auto& t = label.AddComponent<LocalizedText>();
  t.SetTarget([&label](const std::string& s) { label.SetText(s); });
  return t;
}
}  // namespace

// Hands the nodes from Build to the private constructor, which needs them all at once to bind its
// reference members.
struct ExtraQuestionEvent::Parts {
  Node& group;
  Node& game;
  Node& content;
  Button& cancel;
  Node& nextPanel;
  Button& next;
  Placeholder& placeholder;
  Text& headline;
  Text& question;
};

namespace {
ExtraQuestionEvent::Parts Build(Scene& scene) {
  Canvas& canvas = CreateSceneCanvas(scene, scenes::ExtraQuestionEvent);
  Node& group = ui::Group(canvas, "Screen").Hidden();
  Node& game = ui::Group(group, "Game");
  auto card = ui::Panel(game, "Card").At(ui::Anchor::Top, {0, -150}).Size(960, 820);
  Text& headline = ui::Label(card, "Headline", ui::Key(EventSettings::Current().extraQuestionHeadlineKey, {std::string()}),
                             TextStyle::Headline)
                       .At(ui::Anchor::TopStretch, {0, -50})
                       .Height(120)
                       .Wrap(false)
                       .BestFit(60);
  Text& question = ui::Label(card, "Question", std::string(), TextStyle::Headline)
                       .At(ui::Anchor::Center, {0, -70})
                       .Size(860, 500)
                       .FontSize(68)
                       .Align(TextAlign::MiddleCenter)
                       .BestFit(48);
  // Starts at scale zero and so cannot be seen behind the placeholder; Start scales it up to 1
  // once the placeholder's part of the sequence is over.
  question.SetLocalScale({0, 0});
  Placeholder& placeholder = Placeholder::Add(card, "Placeholder", board::ActionFieldFront());
  placeholder.node.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {PLACEHOLDER_SIZE, PLACEHOLDER_SIZE});
  Node& content = ui::Group(game, "Content");
  // The height fits two answers and the gap between them: 2 * 170 + 30 = 370.
  content.Place({0.5f, 1}, {0.5f, 1}, {0, -1010}, {960, 2 * ANSWER_HEIGHT + ANSWER_SPACING});
  Button& cancel = ui::Button(game, "Cancel", ui::Key("Event.Cancel"), ui::ButtonKind::Quiet)
                       .At(ui::Anchor::Bottom, {0, 110})
                       .Width(520);
  Node& nextPanel = ui::Group(game, "Next").Hidden();
  nextPanel.Place({0.5f, 0}, {0.5f, 0}, {0, 110}, {640, 150});
  Button& next = ui::Button(nextPanel, "Button", ui::Key("Event.Next")).Fill();
  return {group, game, content, cancel, nextPanel, next, placeholder, headline, question};
}
}  // namespace

ExtraQuestionEvent::ExtraQuestionEvent(Scene& s) : ExtraQuestionEvent(s, Build(s)) {}

ExtraQuestionEvent::ExtraQuestionEvent(Scene& s, Parts&& p)
    : scene(s),
      canvasGroup(p.group),
      game(p.game),
      gameContent(p.content),
      cancelButton(p.cancel),
      nextButtonCanvasGroup(p.nextPanel),
      nextButton(p.next),
      placeholder(p.placeholder),
      text(LocalizedOf(p.headline)),
      question(p.question) {
  const auto& letters = MiniGameSettings::Current().answerEnumerations;
  const Color neutral = GameManager::Instance() ? GameManager::Instance()->Config().neutralColor : Color::Hex(0x9A8C7A);
  auto list = ui::Column(gameContent, {.spacing = ANSWER_SPACING}, "Answers");
  for (std::size_t i = 0; i < answers.size(); ++i) {
    Node& slot = ui::Group(list, "Slot" + std::to_string(i)).Size(960, ANSWER_HEIGHT);
    // Falls back to letters counted from 'A' when the settings list too few, so index 1 becomes
    // "B".
    const std::string letter = i < letters.size() ? letters[i] : std::string(1, static_cast<char>('A' + i));
    AnswerButton& a = AnswerButton::Add(slot, "Answer" + std::to_string(i), letter, neutral);
    // `a` is a reference, so the handler captures the button itself and not a variable that ends
    // with this loop pass.
    a.button.onClick.Connect([this, &a] { OnAnswerClick(a); });
    // The slots keep their place in the column but stay inactive until the opening sequence turns
    // them on one by one.
    slot.SetActive(false);
    answers[i] = &a;
  }
  cancelButton.onClick.Connect([this] { OnCancelClick(); });
  // `isCorrect_` is read when the button is clicked, by which time OnAnswerClick has set it.
  nextButton.onClick.Connect([this] { OnAnswerNextClick(isCorrect_); });
  result = std::make_unique<Result>(scene, canvasGroup);
  result->nextButton.onClick.Connect([this] { OnResultNextClick(); });
}

ExtraQuestionEvent::~ExtraQuestionEvent() = default;

// --- start -------------------------------------------------------------------

Task<> ExtraQuestionEvent::Start() {
  GameManager* manager = GameManager::Instance();
  AudioManager* audio = AudioManager::Instance();
  player = manager ? manager->ActivePlayer() : nullptr;
  if (!player) co_return;
  // Holds a value only if this event was already opened and stored its Parameters; an empty or
  // differently typed value gives null and leads to a new draw.
  if (const auto* stored = std::any_cast<Parameters>(&player->RandomEventParameters)) {
    content = stored->content;
    moderation = stored->moderation;
  } else {
    std::string error;
    auto drawn = ReadExtraQuestion(*manager, &error);
    if (!drawn) {
      Log::Error("ExtraQuestionEvent: " + error);
      Trace::Emit("error", {{"where", "ExtraQuestionEvent"}, {"message", error}});
      // Makes the click handlers ignore taps while the scene waits to be unloaded.
      closing_ = true;
      // The overlay is made active after its start begins; what unloads is the active scene.
      Scene* self = &scene;
      co_await WaitUntil([self] { return SceneManager::Active() == self; });
      manager->UnloadActiveScene();
      co_return;
    }
    content = std::move(*drawn);
    if (audio) moderation = audio->GetExtraQuestionModeration();
    // Kept on the player so that reopening after a cancel shows the same question.
    // ReadExtraQuestion has already put its id on the block list, so drawing again would use up
    // another one.
    player->RandomEventParameters = Parameters{content, moderation};
  }

  text.SetArguments(std::vector<FormatArg>{player->Name});
  question.SetText(content.task);
  answers[0]->text.SetText(content.item1);
  answers[1]->text.SetText(content.item2);

  co_await questionAudioSequence.Add(moderation.introClip1);
  // Must be read before the next two clips are added, since it is meant to cover the first one
  // alone. An introduction of 2 s gives 2.25 s, so the question appears about when its own
  // recording begins.
  const double placeholderDuration = questionAudioSequence.Length() + 0.25;
  co_await questionAudioSequence.Add(manager->ExtraQuestionAssetBundleName, std::to_string(content.id));
  co_await questionAudioSequence.Add(moderation.introClip2);
  if (closing_) co_return;  // cancelled while the voice loaded

  questionAudioSequence.Play(0);
  Sequence s = ui::Sequence(canvasGroup);
  s.Insert(0, Fades::Show(canvasGroup));
  s.Join(placeholder.Hide(placeholderDuration));
  s.Append(DoScale(question, 1.0f, 0.4).SetEase(Ease::OutBack));
  // Taken once before the loop, because each insertion below can lengthen the sequence. The first
  // answer starts at `d`, the second at `d` + 0.25.
  const double d = s.Duration(false);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    AnswerButton& a = *answers[i];
    // The solution counts from 1 and the array from 0: solution 2 marks answers[1] as correct.
    a.IsCorrect = content.solution == static_cast<int>(i) + 1;
    a.SetColor(player->Color);
    Node* slot = a.rectTransform.Parent();
    const double at = d + 0.25 * static_cast<double>(i);
    // The slot is switched on at the same moment as its button's animation starts, so the button
    // is not seen earlier in its final state.
    s.InsertCallback(at, [slot] { slot->SetActive(true); });
    s.Insert(at, a.Show());
  }
}

// --- cancel ------------------------------------------------------------------

void ExtraQuestionEvent::OnCancelClick() {
  // Once an answer is given the event counts as used, so cancelling has no effect from then on.
  if (answered_ || closing_) return;
  closing_ = true;
  questionAudioSequence.FadeOut(false);
  if (GameManager* manager = GameManager::Instance()) manager->UnloadActiveScene(Fades::Done(Fades::Hide(canvasGroup)));
}

// --- the answer ----------------------------------------------------------------

void ExtraQuestionEvent::OnAnswerClick(AnswerButton& selected) {
  if (answered_ || closing_ || !player) return;
  // Set before anything else so that a second tap, on this or the other button, cannot change the
  // answer. The player's flag is set here too, not when the result is shown.
  answered_ = true;
  isCorrect_ = selected.IsCorrect;
  player->HasTriggeredRandomEvent = true;
  gameContent.SetInteractable(false);
  questionAudioSequence.FadeOut(false);
  Fades::Hide(cancelButton);
  Fades::Show(nextButtonCanvasGroup);
  int item = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    // Each button is told whether it was the chosen one, and the index of the chosen one plus 1
    // becomes the traced value, matching how solutions are numbered.
    answers[i]->Solve(answers[i] == &selected, true, player->Color);
    if (answers[i] == &selected) item = static_cast<int>(i) + 1;
  }
  Trace::Emit("answer", {{"n", 0},
                         {"kind", "ExtraQuestion"},
                         {"player", player->Id},
                         {"correct", isCorrect_},
                         {"substitute", false},
                         {"joker", false},
                         {"value", item}});
  scene.Tasks().Start(PlaySolution(isCorrect_));
}

Task<> ExtraQuestionEvent::PlaySolution(bool isCorrect) {
  AudioManager* audio = AudioManager::Instance();
  if (!audio) co_return;
  // Taken before the sound and the loading so that loading time is deducted from the pause: if the
  // clip takes 0.3 s to load, the voice waits another 0.7 s. With sound effects off there is
  // nothing to wait for and the delay is 0.
  const double t = Time::Unscaled();
  audio->PlaySolutionSound(isCorrect);
  co_await solutionAudioSequence.Add(isCorrect ? moderation.correctClip : moderation.incorrectClip);
  // The voice follows the sound by a second, loading included.
  solutionAudioSequence.Play(audio->IsSfxEnabled() ? t + 1 - Time::Unscaled() : 0);
}

void ExtraQuestionEvent::OnAnswerNextClick(bool isCorrect) {
  // The result can be opened once, and only after an answer. ShowResult then relies on `player`,
  // which OnAnswerClick has checked.
  if (!answered_ || resultShown_ || closing_) return;
  resultShown_ = true;
  scene.Tasks().Start(ShowResult(isCorrect));
}

Task<> ExtraQuestionEvent::ShowResult(bool isCorrect) {
  solutionAudioSequence.FadeOut(false);
  // The fade starts now and is awaited further down, so it runs while the clip loads and the
  // result appears only when both are finished.
  Tween hidden = Fades::Hide(game);
  // Stays empty for a wrong answer, so the result panel is then shown without a score change.
  ScoreChanges changes;
  if (isCorrect) {
    result->localizedResultText.Set("Result.ExtraQuestion.Correct", {{player->Name}});
    changes.Add(player, SCORE);
    co_await resultAudioSequence.Add(moderation.result2Clip);
  } else {
    result->localizedResultText.Set("Result.ExtraQuestion.Incorrect", {{player->Name}});
    co_await resultAudioSequence.Add(moderation.result0Clip);
  }
  co_await hidden;
  resultAudioSequence.Play(0);
  result->Show(false, nullptr, changes);
}

// --- back to the board -------------------------------------------------------------

void ExtraQuestionEvent::OnResultNextClick() {
  if (!resultShown_ || closing_) return;
  Close();
}

// Fades out the panel and, if present, the score bars, and lets the unloading wait for both.
void ExtraQuestionEvent::Close() {
  closing_ = true;
  resultAudioSequence.FadeOut(false);
  Tween panel = Fades::Hide(canvasGroup);
  WaitFor done = Fades::Done(panel);
  if (PlayerScoreDisplayGroup* bars = PlayerScoreDisplayGroup::Instance()) {
    auto barsDone = Fades::Done(bars->Hide());
    // The new condition holds a copy of the old one, so assigning it back to `done` does not make
    // it call itself. The bars are asked only once the panel has finished.
    done = [done, barsDone]() mutable { return done() && barsDone(); };
  }
  if (GameManager* manager = GameManager::Instance()) manager->UnloadActiveScene(std::move(done));
}

}  // namespace spl
