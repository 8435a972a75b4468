/*
 * Puts up a question with four answer buttons and judges the tapped one at once. The constructor
 * builds the card and the buttons; Start then fills them through Init and plays the entrance with
 * Show. A tap goes to OnAnswerClick, which draws the verdict on the buttons before it hands the
 * outcome to SoloGame. The veto joker and the substitute player reuse the same buttons, so both
 * paths must undo what a joker or an earlier answer left on them.
 */
#include "minigames/quiz.h"

#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "minigames/minigame_settings.h"

namespace spl {

using namespace engine;

namespace {
constexpr float ANSWER_HEIGHT = 170;
constexpr float ANSWER_SPACING = 30;

Node& QuestionCard(Node& game, const MiniGameInfo* info) {
  auto card = ui::Panel(game, "Question").At(ui::Anchor::Top, {0, -290}).Size(960, 520);
  if (info) ui::Label(card, "Kind", ui::Key(info->nameLocalizationKey), TextStyle::Caption).At(ui::Anchor::Top, {0, -36}).Size(860, 64);
  return card;
}
}  // namespace

Quiz::Quiz(Scene& s)
    : SoloGame(s, "Quiz"),
      questionCanvasGroup(QuestionCard(game, manager.CurrentMiniGameInfo())),
      question(ui::Label(questionCanvasGroup, "Text", std::string(), TextStyle::Headline)
                   .At(ui::Anchor::Center, {0, -24})
                   .Size(880, 400)
                   .FontSize(68)
                   .BestFit(48)) {
  const MiniGameSettings& settings = MiniGameSettings::Current();
  // Four answers of 170 and three gaps of 30 give 770, the height the column needs.
  const float height = 4 * ANSWER_HEIGHT + 3 * ANSWER_SPACING;
  gameContent.Place({0.5f, 1}, {0.5f, 1}, {0, -850}, {960, height});
  auto list = ui::Column(gameContent, {.spacing = ANSWER_SPACING}, "Answers");
  for (std::size_t i = 0; i < answers.size(); ++i) {
    Node& slot = ui::Group(list, "Slot" + std::to_string(i)).Size(960, ANSWER_HEIGHT);
    AnswerButton& a = AnswerButton::Add(slot, "Answer" + std::to_string(i), settings.answerEnumerations[i],
                                        manager.Config().neutralColor);
    // The captured reference names the component itself, not the loop variable, so the handler
    // stays valid after the loop.
    a.button.onClick.Connect([this, &a] { OnAnswerClick(a); });
    answers[i] = &a;
  }
  Fades::Init(questionCanvasGroup, false);
}

Task<> Quiz::Start() {
  co_await SoloGame::Start();
  Init();
  Show();
}

// Content of another type is logged and leaves the board as it was.
void Quiz::Init() {
  const auto content = std::dynamic_pointer_cast<QuizContent>(manager.CurrentMiniGameContent());
  if (!content) {
    Log::Error("Quiz: the current question is not a quiz question");
    return;
  }
  question.SetText(content->task);
  const std::string* items[] = {&content->item1, &content->item2, &content->item3, &content->item4};
  const PlayerPtr player = manager.ActivePlayer();
  for (std::size_t i = 0; i < answers.size(); ++i) {
    AnswerButton& a = *answers[i];
    a.text.SetText(*items[i]);
    // The solution counts from 1, the index from 0: solution 3 marks answers[2].
    a.IsCorrect = content->solution == static_cast<int>(i) + 1;
    if (player) a.SetColor(player->Color);
    // Brings back an answer that the elimination joker switched off.
    a.rectTransform.SetActive(true);
  }
}

// Question and score fade in from 0 to 0.25 s, the answers start at 0.25, 0.5, 0.75 and 1.0 s, and
// the jokers follow at 1.25 s.
Sequence Quiz::Show() {
  Sequence s = ui::Sequence(canvasGroup);
  s.AppendCallback([this] { game.SetActive(true); });
  for (Node* panel : {&questionCanvasGroup, &miniGameScoreDisplay->canvasGroup}) {
    panel->SetActive(true);
    panel->SetAlpha(0);
    s.Insert(0, DoFade(*panel, 1, 0.25).SetEase(Ease::Linear));
  }
  const double d = 0.25;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    AnswerButton& a = *answers[i];
    // The entrance switches the slot while the elimination joker switches the button inside it, so
    // neither overrides the other.
    Node* slot = a.rectTransform.Parent();
    slot->SetActive(false);
    const double at = d + 0.25 * static_cast<double>(i);
    s.InsertCallback(at, [slot] { slot->SetActive(true); });
    s.Insert(at, a.Show());
  }
  s.Insert(d + 0.25 * static_cast<double>(answers.size()), jokerPanel->Show(isSubstituteAnswer));
  s.OnComplete([this] { game.SetInteractable(true); });
  return s;
}

// Once an answer is judged, further taps do nothing. The item passed on counts from 1, as in the
// content, so a tap on answers[0] reports 1.
void Quiz::OnAnswerClick(AnswerButton& selected) {
  if (IsAnswered()) return;
  selectedAnswer = &selected;
  const PlayerPtr player = manager.ActivePlayer();
  const Color reveal = player ? player->Color : manager.Config().neutralColor;
  int item = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    answers[i]->Solve(answers[i] == &selected, isSubstituteAnswer, reveal);
    if (answers[i] == &selected) item = static_cast<int>(i) + 1;
  }
  Solve(selected.IsCorrect, item);
  ShowNextButton();
  scene.Tasks().Start(PlaySolutionAudio());
}

void Quiz::UseEliminationJoker() {
  std::vector<AnswerButton*> wrong;
  for (AnswerButton* a : answers)
    if (!a->IsCorrect) wrong.push_back(a);
  if (wrong.empty()) return;
  Utility::RandomElement(wrong)->rectTransform.SetActive(false);
}

// Init reads the manager's current content again, so the new question must be in place there
// before this runs.
void Quiz::UseVetoJoker() {
  Init();
  jokerPanel->Refresh();
}

// Does not call Init: texts and solution stay, while the mark on the chosen answer, the colours
// and a removed answer are reset before the entrance plays again.
void Quiz::SubstitutePlayerStart() {
  SoloGame::SubstitutePlayerStart();
  if (selectedAnswer) selectedAnswer->DoReset();
  const PlayerPtr player = manager.ActivePlayer();
  for (AnswerButton* a : answers) {
    if (player) a->SetColor(player->Color);
    a->rectTransform.SetActive(true);
  }
  nextButton.SetActive(false);
  Show();
}

}  // namespace spl
