/*
 * Lets players pair markers with seats before the game goes on. Build creates the static layout,
 * then the Start task adds the seats and markers, connects the drag events, loads the intro and
 * reveals the screen. A pairing is recorded on both sides, in the marker's player anchor and in
 * the seat's Marker, and OnMarkerEndDrag keeps the two in step. Completion and hints are worked
 * out from the markers' side. Both exits go through Switch, whose leaving_ flag blocks later
 * clicks and button or hint updates.
 */
#include "flow/player_anchor_selection.h"

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "engine/device/device_screen.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/flow_settings.h"

namespace spl {

using namespace engine;

// Carries the nodes from Build to the second constructor, which dereferences screen, seats, row
// and next, so Build has to fill all four.
struct PlayerAnchorSelection::Parts {
  Node* screen;
  Node* seats;
  Node* row;
  Node* next;
};

namespace {
PlayerAnchorSelection::Parts Build(Scene& scene, PlayerAnchorSelection& self) {
  PlayerAnchorSelection::Parts p{};
  // The screen is created hidden; Start shows it once the seats, markers and intro clips are in
  // place.
  p.screen = &ui::Group(CreateSceneCanvas(scene, scenes::PlayerAnchorSelection), "Screen").Hidden().Get();
  // Narrow enough to leave the side seats free.
  auto card = ui::Panel(*p.screen, "Card").At(ui::Anchor::Center, {0, 360}).Size(620, 360);
  auto col = ui::Column(card, {.padding = 40, .spacing = 16});
  ui::Label(col, "Headline", ui::Key("PlayerAnchorSelection.Headline"), TextStyle::Headline).Height(100);
  ui::Label(col, "Text", ui::Key("PlayerAnchorSelection.Text")).Height(170).Align(TextAlign::MiddleCenter);
  p.seats = &ui::Group(*p.screen, "Seats").Get();
  p.row = &ui::Group(*p.screen, "Markers").Get();
  auto buttons = ui::Row(*p.screen, {.spacing = 30, .align = TextAlign::MiddleCenter}, "Buttons")
                     .At(ui::Anchor::Center, {0, -500})
                     .Size(900, 150);
  ui::Button(buttons, "Back", ui::Key("PlayerAnchorSelection.Back"), ui::ButtonKind::Quiet).Width(300)
      .OnClick([&self] { self.OnBackClick(); });
  p.next = &ui::Button(buttons, "Next", ui::Key("PlayerAnchorSelection.Next")).Width(460)
                .OnClick([&self] { self.OnNextClick(); })
                .Get();
  return p;
}
}  // namespace

// Build runs before the members are initialised. It may bind self into click handlers but must not
// read or write any member.
PlayerAnchorSelection::PlayerAnchorSelection(Scene& scene) : PlayerAnchorSelection(scene, Build(scene, *this)) {}

PlayerAnchorSelection::PlayerAnchorSelection(Scene& scene, const Parts& p)
    : canvasGroup(*p.screen),
      nextButton(*p.next),
      idleModeration(FlowSettings::Current().playerAnchorSelection.idleClips),
      scene_(scene),
      seats_(*p.seats),
      row_(*p.row) {
  Fades::Init(nextButton, false);
  scene.Tasks().Start(Start());
}

Task<> PlayerAnchorSelection::Start() {
  // Nothing below runs until this scene is the active one, so the device orientation is read and
  // the intro started only then.
  if (SceneManager::Active() != &scene_) co_await WaitUntil([this] { return SceneManager::Active() == &scene_; });
  GameManager& game = *GameManager::Instance();
  const auto& settings = FlowSettings::Current().playerAnchorSelection;
  game.DefaultScreenOrientation = DeviceScreen::Orientation();
  for (std::size_t i = 0; i < settings.playerAnchorInfos.size(); ++i) {
    // Works on a copy because the settings are const. Order is overwritten with the list index, so
    // the sequence in the settings decides the seating order.
    PlayerAnchorInfo info = settings.playerAnchorInfos[i];
    info.Order = static_cast<int>(i);
    PlayerAnchor& seat = PlayerAnchor::Add(seats_, "Seat" + std::to_string(i));
    seat.Init(info);
    playerAnchors.push_back(&seat);
  }
  const int n = static_cast<int>(game.Players().size());
  for (int i = 0; i < n; ++i) {
    PlayerAnchorMarker& marker = PlayerAnchorMarker::Add(row_, "Marker" + std::to_string(i), settings.endDragSound);
    marker.Init(game.Players()[static_cast<std::size_t>(i)]);
    // Centres the row on x = 0 for any player count. With n = 4 the first marker stands at -3 *
    // 181.333 / 2 = -272 and the others at about -90.7, 90.7 and 272; a single marker stands at 0.
    marker.playerMarker.rectTransform.SetAnchoredPosition(
        {(1 - n) * MARKER_SPACING * 0.5f + static_cast<float>(i) * MARKER_SPACING, MARKER_ROW_Y});
    marker.BeginDrag.Connect([this](PlayerAnchorMarker& m) { OnMarkerBeginDrag(m); });
    marker.EndDrag.Connect([this](PlayerAnchorMarker& m) { OnMarkerEndDrag(m); });
    markers.push_back(&marker);
  }
  if (game.IsTutorialEnabled) {
    co_await audioSequence.Add(settings.tutorialAudioClip);
  } else {
    co_await audioSequence.Add(settings.introAudioClip1);
    const int index = std::clamp(n - 2, 0, static_cast<int>(settings.introAudioClips2.size()) - 1);
    if (!settings.introAudioClips2.empty())
      co_await audioSequence.Add(settings.introAudioClips2[static_cast<std::size_t>(index)]);
    // Comes after the awaited Adds because Length() has to cover the intro clips. The tutorial
    // branch starts no idle moderation.
    idleModeration.Play(audioSequence.Length());
  }
  audioSequence.Play(0);
  Fades::Show(canvasGroup);
  ShowHint(5);
}

void PlayerAnchorSelection::OnMarkerBeginDrag(PlayerAnchorMarker&) { hintCoroutine_.Stop(); }

// Reseats the dropped marker and, if its new seat was taken, the marker it pushes out. The order
// matters: if A leaves seat 0 for seat 2, where B sits, seat 0 is freed first, A takes seat 2, and
// B's search can then find seat 0.
void PlayerAnchorSelection::OnMarkerEndDrag(PlayerAnchorMarker& marker) {
  if (PlayerAnchor* left = marker.GetPlayerAnchor()) left->Marker = nullptr;
  PlayerAnchor* seat = marker.FindClosestPlayerAnchor(playerAnchors);
  if (!seat) return;
  // Read before seat->Marker is overwritten, or the previous holder would be lost. A marker
  // dropped back on its own seat finds null here, as its link was cleared above.
  PlayerAnchorMarker* displaced = seat->Marker;
  marker.SetPlayerAnchor(seat);
  seat->Marker = &marker;
  if (displaced && displaced != &marker) {
    PlayerAnchor* other = displaced->FindClosestFreePlayerAnchor(playerAnchors);
    displaced->SetPlayerAnchor(other);
    // Without a free seat the displaced marker gets no seat link.
    if (other) other->Marker = displaced;
  }
  // While the screen is leaving, the pairing above is still updated, but no button fade or hint
  // starts any more.
  if (leaving_) return;
  if (IsSelectionComplete()) {
    Fades::Show(nextButton);
  } else {
    Fades::Hide(nextButton);
    ShowHint(5);
  }
}

// Looks at the markers alone, so seats may stay empty when there are more seats than players. An
// empty marker list counts as complete.
bool PlayerAnchorSelection::IsSelectionComplete() const {
  for (const PlayerAnchorMarker* m : markers)
    if (!m->GetPlayerAnchor()) return false;
  return true;
}

bool PlayerAnchorSelection::IsAnyMarkerDragged() const {
  for (const PlayerAnchorMarker* m : markers)
    if (m->IsDragged()) return true;
  return false;
}

// Picks the first unseated marker in players order. Null means either that a marker is being
// dragged or that all are seated; both keep ShowHint from starting and end the loop in Hint.
PlayerAnchorMarker* PlayerAnchorSelection::GetHintMarker() const {
  if (IsAnyMarkerDragged()) return nullptr;
  for (PlayerAnchorMarker* m : markers)
    if (!m->GetPlayerAnchor()) return m;
  return nullptr;
}

// Restarts the wait from the beginning. The old task is stopped first so that two hint loops never
// run side by side; with nothing to hint at, the method returns without touching the handle.
void PlayerAnchorSelection::ShowHint(double delay) {
  if (!GetHintMarker()) return;
  hintCoroutine_.Stop();
  hintCoroutine_ = scene_.Tasks().Start(Hint(delay));
}

Task<> PlayerAnchorSelection::Hint(double delay) {
  for (PlayerAnchorMarker* marker = GetHintMarker(); marker; marker = GetHintMarker()) {
    // The marker is chosen before the wait. It is still the right one afterwards, since
    // OnMarkerBeginDrag stops this task before any seat can change.
    co_await WaitForSeconds(delay);
    co_await marker->ShowHint();
    // The caller's delay applies to the first hint; the following rounds wait 2 s.
    delay = 2;
  }
}

void PlayerAnchorSelection::OnNextClick() {
  // Completeness is checked again here, so the button's visibility alone doesn't decide whether
  // the game can go on.
  if (leaving_ || !IsSelectionComplete()) return;
  GameManager& game = *GameManager::Instance();
  game.InitExtraMarkerPlayers();
  Switch(game.IsTutorialEnabled ? scenes::GameSetup : scenes::StartingPlayer, true);
}

void PlayerAnchorSelection::OnBackClick() {
  if (leaving_) return;
  Switch(GameManager::Instance()->IsTutorialEnabled ? scenes::DevicePlacing : scenes::PlayerSetup, false);
}

// Callers test leaving_ before they call; this method just sets it. The fade-out's completion is
// handed to the scene switch, so the screen can fade while the next scene is being prepared.
void PlayerAnchorSelection::Switch(const std::string& sceneToLoad, bool isForwards) {
  leaving_ = true;
  hintCoroutine_.Stop();
  audioSequence.FadeOut(false);
  idleModeration.FadeOut();
  canvasGroup.SetInteractable(false);
  GameManager::Instance()->SwitchActiveScene(sceneToLoad, isForwards, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
