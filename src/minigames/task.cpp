/*
 * Lays out a header and a sliding card on the board, then wires both to one component that keeps
 * the expanded state. Add creates the nodes first and fills the component's pointers afterwards,
 * so the other methods rely on a Task made through Add. SetPlayer and the two buttons all go
 * through Expand and Collapse, which switch the state at once and return the slide as a tween. The
 * Expanded and Collapsed signals follow from the start of that tween.
 */
#include "minigames/task.h"

#include "audio/audio_manager.h"
#include "content/localized_text.h"
#include "engine/ui/ui.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
constexpr float BAND_HEIGHT = 180;
constexpr float ICON_SIZE = 130;
}  // namespace

Task& Task::Add(Node& board, const std::string& question, Color neutral) {
  const Theme& theme = Theme::Default();
  // The header: the question stays readable while the card is away.
  auto header = ui::Panel(board, "Header").At(ui::Anchor::TopStretch).Height(HEADER_HEIGHT);
  Text& headerTask = ui::Label(header, "Question", question, TextStyle::Body)
                         .Fill(40, 16, 190, 16)
                         .Bold()
                         .Align(TextAlign::MiddleLeft)
                         .BestFit(44);
  Button& expand = ui::IconButton(header, "Expand", "?", ui::ButtonKind::Secondary).At(ui::Anchor::Right, {-30, 0});

  // The card over the board; clipped, so it is out of sight when collapsed.
  Node& group = ui::Group(board, "Task").Clip();
  auto card = ui::Panel(group, "Content").Fill();
  Image& band = ui::Box(card, "Band", neutral).Rounded(theme.radius).At(ui::Anchor::TopStretch).Height(BAND_HEIGHT);
  // The icon's centre lies at 40 + 130 / 2 = 105, so it spans 40 to 170. The name below starts at
  // 40 + 130 + 30 = 200, which leaves a gap of 30. Change ICON_SIZE and both move together.
  Node& iconContainer = ui::Group(band, "Icon").With([](Node& n) {
    n.Place({0, 0.5f}, {0.5f, 0.5f}, {40 + ICON_SIZE / 2, 0}, {ICON_SIZE, ICON_SIZE});
  });
  Text& name = ui::Label(band, "Name", ui::Key("Task.PlayerTurn", {std::string()}), TextStyle::Subhead)
                   .Fill(40 + ICON_SIZE + 30, 10, 40, 10)
                   .Align(TextAlign::MiddleLeft)
                   .Wrap(false)
                   .BestFit(44)
                   .Tint(theme.accentText);
  Text& info = ui::Label(card, "Info", ui::Key("Task.Info"), TextStyle::Caption)
                   .At(ui::Anchor::Top, {0, -BAND_HEIGHT - 40})
                   .Size(860, 70);
  Text& cardTask = ui::Label(card, "Question", question, TextStyle::Headline)
                       .At(ui::Anchor::Center, {0, 60})
                       .Size(860, 560)
                       .BestFit(56);
  Button& collapse = ui::Button(card, "Collapse", ui::Key("Task.Start")).At(ui::Anchor::Bottom, {0, 70});

  Task& task = group.AddComponent<Task>(group, card.Get(), header.Get());
  task.fill = &band;
  // The expand button is listed as an image too, so the header shows the player's colour even
  // while the card is away.
  task.playerColorImages = {&band, &expand};
  task.playerIconContainer = &iconContainer;
  task.playerName = &name;
  task.task = &cardTask;
  task.headerTask = &headerTask;
  task.info = &info;
  task.collapseButton = &collapse;
  task.expandButton = &expand;
  task.neutralColor = neutral;
  // The handlers keep a reference to the component. The expand button sits in the header, outside
  // the group that carries the component, so header and group have to be removed together.
  collapse.onClick.Connect([&task] { task.OnCollpaseClick(); });
  expand.onClick.Connect([&task] { task.OnExpandClick(); });
  return task;
}

Task::Task(Node& group, Node& c, Node& h) : canvasGroup(group), content(c), header(h) {}

void Task::SetQuestion(const std::string& question) {
  if (task) task->SetText(question);
  if (headerTask) headerTask->SetText(question);
}

// Expand or Collapse runs inside this call, so isExpanded is already switched when the sequence is
// returned. No sound plays here, as the sounds belong to the click handlers.
Sequence Task::SetPlayer(const PlayerPtr& player) {
  Sequence s = ui::Sequence(canvasGroup);
  Color color = neutralColor;
  if (player) {
    color = player->Color;
    // Removes the previous player's badge before the new one is added. Counting down keeps the
    // remaining indexes valid while children go: three children are visited as 2, 1, 0, and none
    // at all skips the loop.
    for (std::size_t i = playerIconContainer->ChildCount(); i-- > 0;) playerIconContainer->Child(i)->Destroy();
    playerIcon = &PlayerBadge(*playerIconContainer, "Badge", PlayerLooks::Of(player->Id), ICON_SIZE);
    ui::Ref<Image>(static_cast<Image&>(*playerIcon)).Fill();
    playerIconContainer->SetActive(true);
    playerName->SetActive(true);
    info->SetActive(true);
    if (LocalizedText* text = LocalizedTextOf(*playerName)) text->SetArguments(std::vector<FormatArg>{player->Name});
    s.Join(Expand());
  } else {
    playerIconContainer->SetActive(false);
    playerName->SetActive(false);
    info->SetActive(false);
    s.Join(Collapse());
  }
  // The tint runs for both cases, in the player's colour or the neutral one. At 0.25 it is shorter
  // than the slide's 0.4.
  for (Image* image : playerColorImages) s.Join(DoColor(*image, color, 0.25).SetEase(Ease::Linear));
  return s;
}

Tween Task::Expand() {
  collapseButton->SetActive(true);
  isExpanded = true;
  return DoAnchorPosY(content, 0, SLIDE).OnStart([this] { Expanded.Emit(); });
}

Tween Task::Collapse() {
  collapseButton->SetActive(false);
  isExpanded = false;
  // The height is read at each call, so the card moves by exactly the group's present height and
  // ends just below its clipped area.
  const float height = canvasGroup.Size().y;
  return DoAnchorPosY(content, -height, SLIDE).SetEase(Ease::InQuad).OnStart([this] { Collapsed.Emit(); });
}

void Task::OnExpandClick() {
  // The flag changes when a slide begins, not when it ends, so a second click during the slide is
  // ignored.
  if (isExpanded) return;
  Expand();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(expandSound);
}

void Task::OnCollpaseClick() {
  if (!isExpanded) return;
  Collapse();
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(collapseSound);
}

}  // namespace spl
