/*
 * Shows one bar per player with a rank or a tick or cross, and lets a held bar stand alone. The
 * group's Init builds the bars from the manager's players; each bar then needs InitRank or
 * InitCorrect before the group's Show raises them in turn. Pressing a bar fades the others out and
 * releasing it fades them back in, while the group passes the bar's index on through its own
 * signals.
 */
#include "minigames/result_display.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "ui/result_icon.h"
#include "minigames/result_settings.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
constexpr float MARK = 150;  // the white disc that holds the rank or the icon
}

// Builds two nested nodes: the slot keeps a fixed size in the row and takes the touches, while the
// bar inside it changes height and alpha. The row therefore does not shift while a bar grows or
// fades.
PlayerResultDisplay& PlayerResultDisplay::Add(Node& row) {
  const Theme& theme = Theme::Default();
  Node& slot = ui::Group(row, "Result");
  slot.SetAnchors({0, 0}, {0, 0});
  slot.SetSizeDelta({WIDTH, HEIGHT});
  slot.Layout().preferredWidth = WIDTH;
  slot.Layout().preferredHeight = HEIGHT;
  Node& content = ui::Group(slot, "Bar");
  // Anchor and pivot both lie at the bottom centre, so a change of height makes the bar grow
  // upwards from its foot.
  content.Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {WIDTH, HEIGHT});
  // Hides the parts of the badge and the mark that would stick out while the bar is still low.
  content.SetClipChildren(true);
  Fades::Init(content, false);
  Image& fill = ui::Box(content, "Fill", theme.track).Rounded(36).Fill();
  fill.SetRaycastTarget(true);  // takes the finger that holds the bar
  Image& markNode = ui::Box(content, "Mark", theme.panel).Sprite(Shapes::Disc(MARK));
  markNode.SetType(ImageType::Sliced);
  markNode.Place({0.5f, 0}, {0.5f, 0.5f}, {0, MARK / 2 + 24}, {MARK, MARK});
  auto& display = slot.AddComponent<PlayerResultDisplay>(slot, content);
  display.playerColorGraphics.push_back(&fill);
  Node& rank = ui::Group(markNode, "Rank").Active(false);
  display.rankIcon = &rank;
  display.rankText = &ui::Label(rank, "Text", std::string(""), TextStyle::Headline).Fill().Wrap(false)
                          .Align(TextAlign::MiddleCenter).Get();
  display.correctIcon = &ResultIcon::Add(markNode, "CorrectIcon", ResultIcon::Kind::Tick, MARK * 0.8f);
  display.incorrectIcon = &ResultIcon::Add(markNode, "IncorrectIcon", ResultIcon::Kind::Cross, MARK * 0.8f);
  display.correctSound = ResultSettings::Current().correctSound;
  display.incorrectSound = ResultSettings::Current().incorrectSound;
  slot.Events().down.Connect([&display](PointerEvent& e) { display.PointerDown.Emit(e); });
  slot.Events().up.Connect([&display](PointerEvent& e) { display.PointerUp.Emit(e); });
  return display;
}

PlayerResultDisplay::PlayerResultDisplay(Node& bar, Node& content) : rectTransform(bar), canvasGroup(content) {}

PlayerResultDisplay::~PlayerResultDisplay() { Tweens::Kill(this); }

// Needs a player that is not null and is meant to run once per bar, since each call adds another
// badge node.
void PlayerResultDisplay::Init(PlayerPtr player) {
  Player = std::move(player);
  const PlayerLook& look = PlayerLooks::Of(Player->Id);
  for (Graphic* g : playerColorGraphics) g->SetColor(look.color);
  correctIcon->Init(look.color);
  incorrectIcon->Init(look.color);
  // The badge on a white disc, so that it stands out from a bar of its own colour.
  Image& ring = ui::Box(canvasGroup, "Badge", Theme::Default().panel).Sprite(Shapes::Disc(124)).NoHit();
  ring.SetType(ImageType::Sliced);
  ring.Place({0.5f, 1}, {0.5f, 1}, {0, -14}, {124, 124});
  ui::Ref<Image>(PlayerBadge(ring, "Badge", look, 110)).At(ui::Anchor::Center).NoHit();
  rectTransform.SetName("Result" + std::to_string(Player->Index));
}

// Each rank, not only the first, uses the sound for a correct answer; rank 2 is shown as "2.".
void PlayerResultDisplay::InitRank(int rank) {
  rankIcon->SetActive(true);
  rankText->SetText(std::to_string(rank) + ".");
  sound = correctSound;
}

void PlayerResultDisplay::InitCorrect(bool isCorrect) {
  ResultIcon* icon = isCorrect ? correctIcon : incorrectIcon;
  sound = isCorrect ? correctSound : incorrectSound;
  icon->Show().Complete();  // fully drawn, no animation
}

// Copies the sound while the sequence is built, so InitRank or InitCorrect must have run before.
// The height runs from 0 to HEIGHT in 0.75 s and overshoots briefly because of the OutBack curve.
Sequence PlayerResultDisplay::ShowResult() {
  Sequence s = Tweens::NewSequence();
  Node* bar = &canvasGroup;
  s.AppendCallback([bar, clip = sound] {
    Fades::Init(*bar, true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
  });
  s.Join(Tweens::FromTo([bar] { return bar->SizeDelta().y; }, [bar](float h) { bar->SetSizeDelta({WIDTH, h}); }, 0.0f,
                        HEIGHT, 0.75)
             .SetEase(Ease::OutBack)
             .SetTarget(bar, TWEEN_SIZE));
  return s;
}

Tween PlayerResultDisplay::Show() {
  rectTransform.SetBlocksRaycasts(true);
  return DoFade(canvasGroup, 1, 0.25).SetEase(Ease::Linear);
}

// Touches are refused as soon as the fade starts, so a second finger cannot press a bar that is
// disappearing. Show reverses both steps.
Tween PlayerResultDisplay::Hide() {
  rectTransform.SetBlocksRaycasts(false);
  return DoFade(canvasGroup, 0, 0.25).SetEase(Ease::Linear);
}

// ---------------------------------------------------------------------------

namespace {
HorizontalLayoutGroup& ResultRow(Node& parent) {
  auto& row = parent.Add<HorizontalLayoutGroup>("PlayerResultDisplayGroup");
  row.Place({0.5f, 0}, {0.5f, 0}, {0, 40}, {1080, PlayerResultDisplay::HEIGHT});
  row.childAlignment = TextAlign::LowerCenter;
  row.spacing = 40;
  return row;
}
}  // namespace

PlayerResultDisplayGroup::PlayerResultDisplayGroup(Node& parent) : row(ResultRow(parent)) {}

// Can be called again: the old bars are destroyed before new ones are made. Without a game manager
// the row stays empty.
void PlayerResultDisplayGroup::Init() {
  for (PlayerResultDisplay* d : PlayerResultDisplays) d->rectTransform.Destroy();
  PlayerResultDisplays.clear();
  GameManager* manager = GameManager::Instance();
  if (!manager) return;
  for (const PlayerPtr& p : manager->Players()) {
    PlayerResultDisplay& d = PlayerResultDisplay::Add(row);
    d.Init(p);
    // Read before the bar is appended, so it equals the bar's position in the list. The signals
    // report this position, not the player's own Index.
    const int i = static_cast<int>(PlayerResultDisplays.size());
    // The bars die with the scene's canvas, the group with its controller:
    // both go together, so the bars' signals need no disconnecting.
    d.PointerDown.Connect([this, i](PointerEvent&) { OnPlayerResultDisplayPointerDown(i); });
    d.PointerUp.Connect([this, i](PointerEvent&) { OnPlayerResultDisplayPointerUp(i); });
    PlayerResultDisplays.push_back(&d);
  }
}

Sequence PlayerResultDisplayGroup::Show() {
  Sequence s = ui::Sequence(row);
  // Starts are 0.5 s apart and each growth takes 0.75 s, so the second bar sets off 0.25 s before
  // the first has finished.
  for (std::size_t i = 0; i < PlayerResultDisplays.size(); ++i)
    s.Insert(0.5 * static_cast<double>(i), PlayerResultDisplays[i]->ShowResult());
  return s;
}

// The held bar is left out of the loop and keeps its touches, which lets it receive the release
// that brings the others back.
void PlayerResultDisplayGroup::OnPlayerResultDisplayPointerDown(int index) {
  for (std::size_t i = 0; i < PlayerResultDisplays.size(); ++i)
    if (static_cast<int>(i) != index) PlayerResultDisplays[i]->Hide();
  PointerDown.Emit(index);
}

void PlayerResultDisplayGroup::OnPlayerResultDisplayPointerUp(int index) {
  for (std::size_t i = 0; i < PlayerResultDisplays.size(); ++i)
    if (static_cast<int>(i) != index) PlayerResultDisplays[i]->Show();
  PointerUp.Emit(index);
}

}  // namespace spl
