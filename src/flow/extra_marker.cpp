/*
 * Shows who holds the extra marker and leads on to the next scene. The constructor builds the
 * nodes and starts the Start task, which fills in the holder's name and badge, waits for the voice
 * clip, connects the shared buttons and then shows the step. Both buttons end in Leave, which runs
 * once and hands the step's hide sequence to the scene switch. The tutorial changes the clip, the
 * text, the marker's place, the navigation and the neighbouring scenes.
 */
#include "flow/extra_marker.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "audio/audio_manager.h"
#include "content/localized_text.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/ui/ui.h"
#include "flow/board_pictures.h"
#include "flow/board_settings.h"
#include "flow/move.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

namespace {
constexpr float MARKER_Y = -180;  // the marker's place in the card, from its centre
}

// ---------------------------------------------------------------------------

ExtraMarker1::ExtraMarker1(Node& group) : canvasGroup(group) {}

// Picks the clip and waits until it has been added. In the tutorial mini-game 2 takes entry 0 and
// mini-game 3 entry 1; mini-game 1 would give -1 and so has no clip. Otherwise the solo index
// wraps round the list. With no match the clip stays invalid and the step is silent.
Task<> ExtraMarker1::Init() {
  GameManager* manager = GameManager::Instance();
  if (!manager) co_return;
  const BoardSettings& s = BoardSettings::Current();
  const int n = manager->MiniGameNumber();
  ClipReference clip;
  if (manager->IsTutorialEnabled) {
    if (n - 2 >= 0 && n - 2 < static_cast<int>(s.extraMarkerTutorialAudioClips.size()))
      clip = s.extraMarkerTutorialAudioClips[static_cast<std::size_t>(n - 2)];
  } else if (!s.extraMarkerAudioClips.empty()) {
    clip = Utility::ElementAtWrapped(s.extraMarkerAudioClips, SoloIndex(n, manager->Catalog().miniGameCountPerPhase));
  }
  if (clip.RuntimeKeyIsValid()) co_await audioSequence.Add(clip);
  co_await NextFrame();
}

// Navigation, card and voice all start at SHOW_DELAY. The callback captures this, so the step has
// to outlive the sequence.
Sequence ExtraMarker1::Show(bool) {
  const bool tutorial = GameManager::Instance() && GameManager::Instance()->IsTutorialEnabled;
  Sequence s = ui::Sequence(canvasGroup);
  if (!tutorial)
    if (GlobalUi* g = GlobalUi::Instance()) s.Insert(SHOW_DELAY, g->ShowNavigation());
  s.Insert(SHOW_DELAY, Fades::Show(canvasGroup));
  s.InsertCallback(SHOW_DELAY, [this] { audioSequence.Play(0); });
  return s;
}

Sequence ExtraMarker1::Hide(bool isForwards) {
  const bool tutorial = GameManager::Instance() && GameManager::Instance()->IsTutorialEnabled;
  Sequence s = ui::Sequence(canvasGroup);
  if (!tutorial) {
    if (GlobalUi* g = GlobalUi::Instance()) s.Insert(0, g->HideNavigation());
    // The loop starts as soon as Hide is called, not as part of the returned sequence, and not
    // when going back.
    if (isForwards)
      if (AudioManager* audio = AudioManager::Instance()) audio->PlayPreGameLoop();
  }
  s.Insert(0, Fades::Hide(canvasGroup));
  s.Insert(0, audioSequence.FadeOut(false));
  return s;
}

// ---------------------------------------------------------------------------

struct ExtraMarker::Layout {
  Node& step;
  Text& text;
  Node& marker;
  Image& badge;
  Text& symbol;
};

namespace {
ExtraMarker::Layout Build(Scene& scene) {
  const BoardSettings& s = BoardSettings::Current();
  Canvas& canvas = CreateSceneCanvas(scene, scenes::ExtraMarker);
  // Hidden from the start, so the card does not appear while Start is still waiting for the clip.
  Node& step = ui::Group(canvas, "ExtraMarker1").Hidden();
  // Above the shared back and next buttons at the foot of the screen.
  auto card = ui::Panel(step, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 1250);
  ui::Label(card, "Headline", ui::Key(s.extraMarkerHeadlineKey), TextStyle::Headline)
      .At(ui::Anchor::TopStretch, {0, -50})
      .Height(210);
  Text& text = ui::Label(card, "Text", ui::Key(""), TextStyle::Subhead).At(ui::Anchor::TopStretch, {0, -280})
                   .Height(300);
  // Sets just the side margins and keeps the vertical offsets made above: 70 on both sides leaves
  // 820 of the card's 960.
  text.SetOffsetMin({70, text.OffsetMin().y});
  text.SetOffsetMax({-70, text.OffsetMax().y});
  Node& marker = ui::Group(card, "Marker");
  marker.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, MARKER_Y}, {420, 420});
  ui::Picture(marker, "Coin", board::ExtraMarker()).At(ui::Anchor::Center).Size(340, 340);
  Image& badge = PlayerBadge(marker, "PlayerIcon", PlayerLooks::Of(0), 170);
  ui::Ref<Image>(badge).At(ui::Anchor::BottomRight);
  Text* symbol = dynamic_cast<Text*>(badge.Find("Symbol"));
  return {step, text, marker, badge, *symbol};
}
}  // namespace

// The members are bound to nodes that must exist first, so Build runs before the delegated
// constructor.
ExtraMarker::ExtraMarker(Scene& s) : ExtraMarker(s, Build(s)) {}

ExtraMarker::ExtraMarker(Scene& s, Layout&& layout)
    : step(layout.step),
      text(layout.text),
      extraMarker(layout.marker),
      playerIconBackground(layout.badge),
      playerIcon(layout.symbol) {
  // Started in the body, once the members that Start uses have been initialised.
  s.Tasks().Start(Start());
}

bool ExtraMarker::IsTutorialIntroduction() {
  GameManager* m = GameManager::Instance();
  return m && m->IsTutorialEnabled && m->MiniGameNumber() == 2;
}

Task<> ExtraMarker::Start() {
  const BoardSettings& s = BoardSettings::Current();
  std::string key = s.extraMarkerTextKey;
  if (IsTutorialIntroduction()) {
    key = s.extraMarkerTutorialTextKey;
    // The setting is an offset from the normal place, not a position: its default of -168 puts the
    // marker at -180 - 168 = -348.
    extraMarker.SetAnchoredPosition({extraMarker.AnchoredPosition().x, MARKER_Y + s.extraMarkerTutorialY});
  }
  GameManager* manager = GameManager::Instance();
  // Without a holder the text and the badge keep what Build gave them.
  if (PlayerPtr holder = manager ? manager->ExtraMarkerPlayer() : nullptr) {
    if (LocalizedText* t = LocalizedTextOf(text)) t->Set(key, std::vector<FormatArg>{holder->Name});
    const PlayerLook& look = PlayerLooks::Of(holder->Id);
    playerIconBackground.SetColor(look.color);
    playerIcon.SetText(look.symbol);
    playerIcon.SetColor(ReadableOn(look.color));
  }
  // The buttons are connected after this wait, so a click cannot reach Leave before the clip is
  // ready. No suspension lies between connecting them and storing transition_, which Leave needs.
  co_await step.Init();
  if (GlobalUi* ui = GlobalUi::Instance()) {
    back_ = Connection(ui->backButton.onClick, [this] { OnBackClick(); });
    next_ = Connection(ui->nextButton.onClick, [this] { OnNextClick(); });
  }
  transition_ = step.Show(manager ? manager->IsForwardsSwitch() : true);
}

void ExtraMarker::OnNextClick() { Leave(NextSceneName(), true); }
void ExtraMarker::OnBackClick() { Leave(PreviousSceneName(), false); }

void ExtraMarker::Leave(const std::string& scene, bool isForwards) {
  // A second click during the fade must not start another scene switch.
  if (leaving_) return;
  leaving_ = true;
  if (GlobalUi* ui = GlobalUi::Instance()) ui->RemoveNavigationListeners();
  back_.Reset();
  next_.Reset();
  // Ends a show that is still running, so that it does not work against the hide on the same node.
  transition_.Complete();
  GameManager::Instance()->SwitchActiveScene(scene, isForwards, Fades::Done(step.Hide(isForwards)));
}

std::string ExtraMarker::PreviousSceneName() const {
  GameManager* m = GameManager::Instance();
  return m && m->IsTutorialEnabled ? scenes::Discarding : scenes::Move;
}

std::string ExtraMarker::NextSceneName() const {
  GameManager* m = GameManager::Instance();
  // The marker follows the round just played: mini-game 2 leads to "Round1End", mini-game 5 to
  // "Round4End". The built name has to match a registered scene.
  if (m && m->IsTutorialEnabled) return "Round" + std::to_string(m->MiniGameNumber() - 1) + "End";
  return scenes::MiniGameSplash;
}

}  // namespace spl
