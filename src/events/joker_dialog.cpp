/*
 * Builds the nodes of one joker's dialog and moves the player through its steps. Show resets the
 * steps and starts Showing, which slides the dialog in and starts the voice. Yes runs Confirming,
 * which swaps the question for the player's board; the use button then records the joker in
 * OnNextClick before the subclass's Use does its part. The coroutines share audioSequence_, the
 * current voice, which a later step fades out and replaces. Showing and Hide share `sequence`, the
 * running slide, and kill it before starting their own.
 */
#include "events/joker_dialog.h"

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "audio/audio_manager.h"
#include "engine/ui/ui.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

// Carries the nodes from Build to the private constructor, which binds the dialog's reference
// members to them. The markers are in joker id order.
struct JokerDialogParts {
  Node* root;
  Node* step1;
  Node* step2;
  Node* step3;
  Node* board;
  Text* name;
  std::vector<Node*> markers;
  Button* yes;
  Button* no;
  Button* use;
  Button* close;
  Text* tip;
};

namespace {
// Anchors of the parked dialog: full width and one parent height tall, directly below the parent.
// Sliding to (0,0)-(1,1) therefore covers the parent whatever its size in pixels.
constexpr Vec2 HIDDEN_MIN{0, -1}, HIDDEN_MAX{1, 0};

// Builds the tree inactive and parked, with Step2 and Step3 hidden; Step1 gets its state from
// Show.
JokerDialogParts Build(Node& screen, int jokerId) {
  const Theme& theme = Theme::Default();
  JokerDialogParts p{};
  const std::string id = std::to_string(jokerId);
  Node& root = ui::Group(screen, "JokerDialog" + id).Active(false);
  root.SetAnchors(HIDDEN_MIN, HIDDEN_MAX);
  p.root = &root;
  // The veil takes raycasts, so that a tap beside the card does not reach the controls underneath.
  ui::Box(root, "Veil", Color{0.23f, 0.17f, 0.13f, 0.45f}).Fill().With([](Image& i) { i.SetRaycastTarget(true); });
  auto card = ui::Panel(root, "Card").At(ui::Anchor::Center).Size(960, 1380);
  ui::Label(card, "Headline", ui::Key("Joker.Name" + id), TextStyle::Headline).At(ui::Anchor::Top, {0, -60}).Size(860, 110);
  Button& token = JokerButton(card, "Token", jokerId);
  ui::Ref<Button>(token).At(ui::Anchor::Top, {0, -200});
  // The token is only a picture here: it takes no taps, and its own name is hidden because the
  // headline already shows it.
  token.SetInteractable(false);
  if (Node* name = token.Find("Name")) name->SetActive(false);

  const auto step = [&card](const char* name) -> Node& {
    Node& s = ui::Group(card, name);
    s.FillParent(0, 0, 0, 420);
    return s;
  };
  Node& s1 = step("Step1");
  ui::Label(s1, "Text", ui::Key("Joker.Question" + id)).At(ui::Anchor::Top, {0, -20}).Size(860, 330);
  p.yes = &ui::Button(s1, "Yes", ui::Key("Joker.Yes")).At(ui::Anchor::Bottom, {0, 240}).Get();
  p.no = &ui::Button(s1, "No", ui::Key("Joker.No"), ui::ButtonKind::Quiet).At(ui::Anchor::Bottom, {0, 60}).Get();
  p.step1 = &s1;

  Node& s2 = step("Step2");
  ui::Label(s2, "Text", ui::Key("Joker.TakeToken")).At(ui::Anchor::Top, {0, -10}).Size(860, 180);
  auto board = ui::Box(s2, "Board", theme.track).Rounded(theme.radius).At(ui::Anchor::Top, {0, -230}).Size(860, 360);
  p.name = &ui::Label(board, "Name", std::string(), TextStyle::Subhead).At(ui::Anchor::Top, {0, -16}).Size(800, 80).Wrap(false).BestFit(44).Get();
  // Marker k stands for joker k, which Confirming relies on when it indexes the markers. The
  // offsets are -250, 0 and 250, so the middle one is centred.
  for (int k = 0; k < 3; ++k) {
    Button& marker = JokerButton(board, "Marker" + std::to_string(k), k);
    marker.SetInteractable(false);
    ui::Ref<Button>(marker).At(ui::Anchor::Bottom, {static_cast<float>(k - 1) * 250, 24});
    p.markers.push_back(&marker);
  }
  p.board = &board.Get();
  p.use = &ui::Button(s2, "Use", ui::Key("Joker.Use")).At(ui::Anchor::Bottom, {0, 60}).Get();
  Fades::Init(s2, false);
  p.step2 = &s2;

  Node& s3 = step("Step3");
  ui::Label(s3, "Headline", ui::Key("Joker.TipHeadline"), TextStyle::Subhead).At(ui::Anchor::Top, {0, -20}).Size(860, 90);
  p.tip = &ui::Label(s3, "Tip", std::string(), TextStyle::Body).At(ui::Anchor::Top, {0, -130}).Size(860, 520).FontSize(56).BestFit(44).Get();
  p.close = &ui::Button(s3, "Close", ui::Key("Joker.Close")).At(ui::Anchor::Bottom, {0, 60}).Get();
  Fades::Init(s3, false);
  p.step3 = &s3;
  return p;
}

AudioManager* Audio() { return AudioManager::Instance(); }
}  // namespace

// Builds the nodes first and then delegates, since reference members can only be bound in an
// initializer list.
JokerDialog::JokerDialog(Scene& s, Node& screen, int id, Button& button)
    : JokerDialog(s, Build(screen, id), id, button) {}

JokerDialog::JokerDialog(Scene& s, const JokerDialogParts& p, int id, Button& button)
    : scene(s), rectTransform(*p.root), canvasGroup(*p.root), step1(*p.step1), step2(*p.step2), step3(*p.step3),
      playerBoard(*p.board), playerName(*p.name), jokerMarkers(p.markers), jokerButton(button), useButton(*p.use),
      jokerId(id), tipText_(p.tip) {
  p.yes->onClick.Connect([this] { OnYesClick(); });
  p.no->onClick.Connect([this] { Hide(); });
  p.close->onClick.Connect([this] { Hide(); });
  // The button is disabled first, so a second tap cannot use the joker again; Show enables it for
  // the next opening. OnNextClick must precede Use, so that the joker is already recorded and
  // announced when the subclass acts.
  useButton.onClick.Connect([this] {
    useButton.SetInteractable(false);
    OnNextClick();
    Use();
  });
}

JokerDialog::~JokerDialog() = default;

// Clearing the flag makes Showing skip drawing a moderation and play this sequence instead.
void JokerDialog::SetAudioSequence(std::shared_ptr<AudioSequence> s) {
  audioSequence_ = std::move(s);
  useRandomAudioSequence = false;
}

void JokerDialog::Show() {
  rectTransform.SetActive(true);
  canvasGroup.SetInteractable(true);
  // Each showing starts at its first step (the tip, once it was given).
  Fades::Init(step1, !isTipShown_);
  Fades::Init(step2, false);
  Fades::Init(step3, isTipShown_);
  useButton.SetInteractable(true);
  scene.Tasks().Start(Showing());
  Shown.Emit(jokerId);
}

// Starts the slide before loading the voice, so a slow clip delays the sounds but not the dialog.
Task<> JokerDialog::Showing() {
  // A closing slide from Hide may still be running. Left alive, it would keep pulling the anchors
  // down and finally deactivate the reopened dialog.
  sequence.Kill();
  sequence = ui::Sequence(rectTransform);
  sequence.Join(DoAnchorMin(rectTransform, {0, 0}, 0.5)).Join(DoAnchorMax(rectTransform, {1, 1}, 0.5));
  if (useRandomAudioSequence) {
    const JokerSettings& settings = JokerSettings::Current();
    const GameManager* manager = GameManager::Instance();
    // An id without an entry in the settings leaves `moderation` as it was. The tutorial uses its
    // one fixed moderation, other games a random one.
    if (jokerId < static_cast<int>(settings.jokers.size())) {
      const JokerSettings::Joker& joker = settings.jokers[static_cast<std::size_t>(jokerId)];
      moderation = manager && manager->IsTutorialEnabled ? joker.moderationTutorial
                                                         : Utility::RandomElement(joker.moderations);
    }
    auto voice = std::make_shared<AudioSequence>();
    audioSequence_ = voice;
    // Only the first clip is loaded here; Confirming loads clip2 of the same moderation, so
    // question and follow-up belong together.
    co_await voice->Add(moderation.clip1);
  }
  if (AudioManager* audio = Audio()) audio->PlaySound(JokerSettings::Current().showSound);
  if (audioSequence_) audioSequence_->Play(0.3);
}

void JokerDialog::OnYesClick() {
  if (!step1.Interactable()) return;
  scene.Tasks().Start(Confirming());
}

// Prepares the board while it is still hidden, then lets the fade-out of Step1 and the loading of
// the clip overlap. Step2 appears once both are done.
Task<> JokerDialog::Confirming() {
  const GameManager* manager = GameManager::Instance();
  const PlayerPtr player = manager ? manager->ActivePlayer() : nullptr;
  if (player) {
    playerBoard.SetActive(true);
    if (auto* board = dynamic_cast<Image*>(&playerBoard)) board->SetColor(player->Color.WithAlpha(0.22f));
    playerName.SetText(player->Name);
    // The scale is reset because an earlier confirmation may have shrunk a marker to 0. This
    // dialog's joker is not in UsedJokers yet, so its marker still shows: with {0} used and
    // jokerId 2, markers 1 and 2 appear, then 2 shrinks away.
    for (std::size_t k = 0; k < jokerMarkers.size(); ++k) {
      jokerMarkers[k]->SetLocalScale({1, 1});
      jokerMarkers[k]->SetActive(!player->UsedJokers.count(static_cast<int>(k)));
    }
  }
  Tween hide = Fades::Hide(step1);
  if (audioSequence_) audioSequence_->FadeOut(true);
  auto voice = std::make_shared<AudioSequence>();
  audioSequence_ = voice;
  co_await voice->Add(moderation.clip2);
  co_await hide;
  Sequence s = ui::Sequence(rectTransform);
  s.Append(Fades::Show(step2));
  if (jokerId < static_cast<int>(jokerMarkers.size()))
    s.Append(DoScale(*jokerMarkers[static_cast<std::size_t>(jokerId)], 0.0f, 0.4).SetEase(Ease::InBack));
  // Not awaiting the sequence lets the voice start along with the fade-in of Step2.
  voice->Play(0);
}

// Records the joker before emitting, so listeners such as a panel refresh already find it in
// UsedJokers. The signal is raised even without an active player.
void JokerDialog::OnNextClick() {
  if (GameManager* manager = GameManager::Instance())
    if (const PlayerPtr player = manager->ActivePlayer()) player->UsedJokers.insert(jokerId);
  JokerUsed.Emit(jokerId);
}

// Input is cut at once, but the node stays active until the slide ends, because deactivating it
// earlier would make the dialog vanish instead of slide.
void JokerDialog::Hide() {
  sequence.Kill();
  canvasGroup.SetInteractable(false);
  sequence = ui::Sequence(rectTransform);
  sequence.Join(DoAnchorMin(rectTransform, HIDDEN_MIN, 0.5).SetEase(Ease::InQuad))
      .Join(DoAnchorMax(rectTransform, HIDDEN_MAX, 0.5).SetEase(Ease::InQuad));
  sequence.OnComplete([this] { rectTransform.SetActive(false); });
  if (AudioManager* audio = Audio()) audio->PlaySound(JokerSettings::Current().hideSound);
  if (audioSequence_) audioSequence_->FadeOut(useRandomAudioSequence);
}

void DefaultJoker::Use() {
  jokerButton.SetActive(false);
  Hide();
}

// The id is fixed at 1, the position at which JokerPanel creates this class. `tip` can bind to
// *tipText_ because the base constructor has already set it.
TipJoker::TipJoker(Scene& s, Node& screen, Button& button) : JokerDialog(s, screen, 1, button), tip(*tipText_) {}

void TipJoker::Use() { scene.Tasks().Start(ShowTip()); }

// Swaps Step2 for the tip and makes its recording the dialog's lasting voice through
// SetAudioSequence. Without content the text is empty and no clip is added, but Step3 still opens.
Task<> TipJoker::ShowTip() {
  GameManager* manager = GameManager::Instance();
  const MiniGameContentPtr content = manager ? manager->CurrentMiniGameContent() : nullptr;
  const MiniGameInfo* info = manager ? manager->CurrentMiniGameInfo() : nullptr;
  tip.SetText(content ? content->hint : std::string());
  if (manager)
    if (Image* fill = dynamic_cast<Image*>(jokerButton.Find("Disc"))) fill->SetColor(manager->Config().neutralColor);
  Tween hide = Fades::Hide(step2);
  if (audioSequence_) audioSequence_->FadeOut(true);
  auto voice = std::make_shared<AudioSequence>();
  SetAudioSequence(voice);
  // The expansion id follows the game's name without a separator: name "Quiz", expansion "2" and
  // content 7 give "Assets/Data/Content/Quiz2/Tips/7.mp3".
  if (info && content && manager)
    co_await voice->Add(info->AssetBundleName, "Assets/Data/Content/" + info->name + manager->SelectedExpansion.id +
                                                   "/Tips/" + std::to_string(content->id) + ".mp3");
  co_await hide;
  // From now on Show opens at Step3 instead of asking again.
  isTipShown_ = true;
  Fades::Show(step3);
  voice->Play(0);
}

}  // namespace spl
