/*
 * Asks a question that decides who starts, then announces the chosen player. StartingPlayer picks
 * the question into Content and owns the two steps: StartingPlayer1 shows it with one button per
 * player, and a tap or a skip ends in OnPlayerSelected. That hands the player to StartingPlayer2,
 * records them in GameManager and moves on. Content has to be set before the steps' Init, and
 * SetPlayer has to run before the announcement is shown. Both steps return their Show and Hide
 * animations as sequences.
 */
#include "flow/starting_player.h"

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "app/ui_layout.h"
#include "content/localization_manager.h"
#include "engine/core/random.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/flow_pictures.h"
#include "flow/flow_settings.h"

namespace spl {

using namespace engine;

namespace {

const auto& Settings() { return FlowSettings::Current().startingPlayer; }
GameManager& Game() { return *GameManager::Instance(); }

// Gives an empty string when there is no LocalizationManager; the overload with arguments is
// called only when there are some.
std::string Localized(const std::string& key, std::initializer_list<FormatArg> args = {}) {
  const LocalizationManager* texts = LocalizationManager::Instance();
  if (!texts) return {};
  return args.size() ? texts->GetLocalizedString(key, args) : texts->GetLocalizedString(key);
}

std::string QuestionPath(int id) { return "Assets/Data/Content/StartingPlayer/Questions/" + std::to_string(id) + ".mp3"; }
std::string CommentPath(int id) { return "Assets/Data/Content/StartingPlayer/Comments/" + std::to_string(id) + ".mp3"; }

Node& Step(Node& canvas, const char* name) { return ui::Group(canvas, name).Hidden(); }

}  // namespace

// ------------------------------------------------------------- StartingPlayer1

StartingPlayer1::StartingPlayer1(Scene& scene, Node& canvas, StartingPlayer& sp, StartingPlayer2& sp2)
    : canvasGroup(Step(canvas, "Step1")),
      placeholder(Placeholder::Add(ui::Group(ui::Panel(canvasGroup, "Card").At(ui::Anchor::Center, {0, -20})
                                                 .Size(980, 1560),
                                             "Placeholder")
                                       .At(ui::Anchor::Center)
                                       .Size(320, 320),
                                   "Picture", FlowPictures::Placeholder())),
      text(ui::Label(*canvasGroup.Find("Card"), "Text", std::string(), TextStyle::Headline).Size(880, 320)),
      playerButtonGroup(ui::Group(canvasGroup, "Buttons")),
      skipButton(ui::Button(*canvasGroup.Find("Card"), "Skip", ui::Key("StartingPlayer.Skip"), ui::ButtonKind::Secondary)
                     .At(ui::Anchor::Bottom, {0, 60})
                     .Width(520)
                     .OnClick([this] { OnSkipClick(); })),
      backButton(ui::Button(*canvasGroup.Find("Card"), "Back", ui::Key("StartingPlayer.Back"), ui::ButtonKind::Quiet)
                     .At(ui::Anchor::BottomLeft, {40, 240})
                     .Width(300)
                     .Active(false)
                     .OnClick([this] { startingPlayer.OnBackClick(); })),
      voiceSkip(VoiceSkipButton::Add(*canvasGroup.Find("Card"))),
      startingPlayer(sp),
      startingPlayer2(sp2),
      idleModeration(Settings().idleClips),
      scene_(scene) {
  // The card was created by the placeholder's initialiser, and the later ones look it up by name,
  // so the placeholder has to be initialised before them.
  ui::Ref<Button>(voiceSkip.button).At(ui::Anchor::TopRight, {-30, -30});
  // The buttons slide in across the whole width, level with the card's centre.
  playerButtonGroup.SetAnchors({0, 0.5f}, {1, 0.5f});
  playerButtonGroup.SetSizeDelta({0, 0});
  playerButtonGroup.SetAnchoredPosition({0, -20});
  text.SetBestFit(60);
}

// Reads startingPlayer.Content, so it may run only after StartingPlayer::Start has filled it. The
// voice is put together in speaking order: opening clip, question, closing clip; an opening or
// closing clip missing from the settings is left out.
Task<> StartingPlayer1::Init() {
  GameManager& game = Game();
  text.SetText(startingPlayer.Content.task);
  const auto& players = game.Players();
  for (std::size_t i = 0; i < players.size(); ++i) {
    PlayerButton& b = PlayerButton::Add(playerButtonGroup, "Player" + std::to_string(i)).Init(*players[i]);
    // Places the buttons 152 apart downwards: four players get y = 72, -80, -232 and -384.
    b.rectTransform.SetAnchoredPosition({0, 72 - 152 * static_cast<float>(i)});
    // Invisible until Show slides the button in.
    b.rectTransform.SetAlpha(0);
    // The handler keeps its own pointer, so it does not depend on the game's player list staying
    // as it is.
    PlayerPtr player = players[i];
    b.button.onClick.Connect([this, player] { OnPlayerButtonClick(player); });
    playerButtons.push_back(&b);
  }
  backButton.SetActive(game.IsTutorialEnabled);
  skipButton.SetAlpha(0);
  const auto& clips = game.IsTutorialEnabled ? Settings().tutorialAudioClips : Settings().audioClips;
  if (!clips.empty()) co_await audioSequence.Add(clips[0]);
  co_await audioSequence.Add(STARTING_PLAYER_ASSET_BUNDLE_NAME, QuestionPath(startingPlayer.Content.id));
  if (clips.size() > 1) co_await audioSequence.Add(clips[1]);
}

Sequence StartingPlayer1::Show(bool isForwards) {
  const bool tutorial = Game().IsTutorialEnabled;
  Sequence s = ui::Sequence(canvasGroup);
  auto startIdle = [this, tutorial] {
    if (!tutorial) idleModeration.Play(audioSequence.Length());
  };
  // Coming back, the text and buttons are still where the first showing left them, so only the
  // voice and the fade run.
  if (!isForwards) {
    s.InsertCallback(0.25, [this, startIdle] {
      audioSequence.Play(0, 1, static_cast<int>(audioSequence.Count()));
      voiceSkip.Speak(audioSequence);
      startIdle();
    });
    s.Insert(0.25, Fades::Show(canvasGroup));
    return s;
  }
  text.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, text.Size());
  text.SetLocalScale({0, 0});
  // Stays 0 when there is no first clip, so the placeholder's Hide then gets just 0.25.
  const double firstClip = audioSequence.Clips().empty() || !audioSequence.Clips()[0] ? 0
                                                                                     : audioSequence.Clips()[0]->Length();
  s.Insert(0, Fades::Show(canvasGroup));
  s.InsertCallback(0, [this, startIdle] {
    audioSequence.Play(0);
    voiceSkip.Speak(audioSequence);
    if (GlobalUi* ui = GlobalUi::Instance()) Fades::Show(static_cast<Node&>(ui->backgroundLight));
    startIdle();
  });
  s.Insert(0, placeholder.Hide(firstClip + 0.25));
  s.Append(DoScale(text, 1.0f, 0.4).SetEase(Ease::OutBack));
  s.AppendInterval(1.0);
  // From here on the text is measured from the card's top edge. The switch has to precede the
  // move, as -194 counts from these anchors.
  s.AppendCallback([this] {
    Layout::SetAnchors(text, 0.5f, 1, 0.5f, 1);
    Layout::SetPivot(text, 0.5f, 1);
  });
  s.Append(DoAnchorPosY(text, -194, 0.5));
  // Taken before the buttons are inserted, since those lengthen the sequence. The first button
  // thus sets off 0.25 s before the text has arrived.
  const double t = s.Duration() - 0.25;
  for (std::size_t i = 0; i < playerButtons.size(); ++i) {
    Node& b = playerButtons[i]->rectTransform;
    // The group spans the full width, so the anchors travel from -0.4 to 0.5 of it: on a width of
    // 1000, from x = -400 to 500.
    b.SetAnchors({-0.4f, 0.5f}, {-0.4f, 0.5f});  // out of sight on the left
    // With four players the buttons start at t, t + 0.25, t + 0.5 and t + 0.75. The skip button
    // follows at t + 1.0 and is fully shown at t + 1.25, just as the last slide ends.
    const double at = t + 0.25 * static_cast<double>(i);
    // b refers to the node itself and not to a loop variable, so the callback may run long after
    // the loop.
    s.InsertCallback(at, [&b] { b.SetAlpha(1); });
    s.Insert(at, DoAnchorMin(b, {0.5f, 0.5f}, 0.5));
    s.Insert(at, DoAnchorMax(b, {0.5f, 0.5f}, 0.5));
  }
  // The tutorial's voice offers the skip too, so it shows there as well.
  s.Insert(t + 0.25 * static_cast<double>(playerButtons.size()), DoFade(skipButton, 1, 0.25).SetEase(Ease::Linear));
  return s;
}

// Leaves in the same way in both directions, with the fade, the voice and the idle reminder all
// starting at 0.
Sequence StartingPlayer1::Hide(bool) {
  voiceSkip.Clear();
  Sequence s = ui::Sequence(canvasGroup);
  s.Insert(0, Fades::Hide(canvasGroup));
  s.Insert(0, audioSequence.FadeOut(false));
  if (auto idle = idleModeration.FadeOut()) s.Insert(0, *idle);
  return s;
}

void StartingPlayer1::OnPlayerButtonClick(const PlayerPtr& player) { OnPlayerSelected(player, false); }

void StartingPlayer1::OnSkipClick() {
  const auto& players = Game().Players();
  // Without players there is nothing to draw from, so the tap does nothing.
  if (!players.empty()) OnPlayerSelected(Utility::RandomElement(players), true);
}

void StartingPlayer1::OnPlayerSelected(const PlayerPtr& player, bool isRandom) {
  // One choice per visit of the question: a double tap or a tap in the fade chooses nothing more.
  if (startingPlayer.StepIndex() != 0 || !canvasGroup.Interactable() || !player) return;
  // This is what the check above tests, so a second tap fails it even while the step index is
  // still 0.
  canvasGroup.SetInteractable(false);
  // The order matters: the announcement needs its text, and outside the tutorial its voice load
  // started, before OnNextClick moves on to it.
  startingPlayer2.SetPlayer(player, isRandom);
  Game().SetExtraMarkerPlayer(player);
  startingPlayer.OnNextClick();
}

// ------------------------------------------------------------- StartingPlayer2

StartingPlayer2::StartingPlayer2(Scene& scene, Node& canvas, StartingPlayer& sp)
    : canvasGroup(Step(canvas, "Step2")),
      text(ui::Label(ui::Panel(canvasGroup, "Card").At(ui::Anchor::Center, {0, 80}).Size(960, 1180), "Text",
                     std::string(), TextStyle::Headline)
               .At(ui::Anchor::Center, {0, -120})
               .Size(860, 380)),
      playerIcon(PlayerImage::Add(*canvasGroup.Find("Card"), "Icon", 300)),
      voiceSkip(VoiceSkipButton::Add(*canvasGroup.Find("Card"))),
      startingPlayer(sp),
      scene_(scene) {
  // The card was created by the initialiser of text, which therefore has to come before the icon
  // and the voice button.
  Node& card = *canvasGroup.Find("Card");
  ui::Ref<Image>(playerIcon.image).At(ui::Anchor::Top, {0, -110});
  ui::Label(card, "Marker", ui::Key("StartingPlayer.MarkerText"), TextStyle::Subhead)
      .At(ui::Anchor::Bottom, {0, 90})
      .Size(860, 120)
      .Tint(Theme::Default().mutedText);
  ui::Ref<Button>(voiceSkip.button).At(ui::Anchor::TopRight, {-30, -30});
  text.SetBestFit(56);
}

// The tutorial speaks the same clip whoever is chosen, so it is added once here. Otherwise the
// voice depends on the choice and SetPlayer starts loading it.
Task<> StartingPlayer2::Init() {
  if (Game().IsTutorialEnabled) {
    audioSequence = std::make_unique<AudioSequence>();
    co_await audioSequence->Add(Settings().tutorialAudioClip);
  }
  co_await NextFrame();
}

void StartingPlayer2::SetPlayer(const PlayerPtr& player, bool isRandom) {
  if (!player) return;
  if (isRandom) {
    text.SetText(Localized(Settings().randomTextLocalizationKey, {player->Name}));
  } else {
    // The question's info text takes the name as its argument; if it cannot be formatted, the bare
    // name is shown.
    const auto formatted = FormatComposite(startingPlayer.Content.info, {player->Name});
    text.SetText(formatted ? formatted.text : player->Name);
  }
  playerIcon.Init(*player);
  if (!Game().IsTutorialEnabled) loadAudioCoroutine_ = tasks_.Start(LoadAudio(isRandom));
}

Task<> StartingPlayer2::LoadAudio(bool isRandom) {
  const auto& s = Settings();
  auto sequence = std::make_unique<AudioSequence>();
  // Refers to the object itself, which stays in place when the pointer moves into the member
  // below. The member must not be replaced while this routine runs; Hide stops a running load
  // through StopAll.
  AudioSequence& seq = *sequence;
  audioSequence = std::move(sequence);
  if (isRandom) {
    // The comment and the outro are always two different voices.
    const bool male = Random::Value() < 0.5f;
    ClipReference comment = Utility::RandomElement(male ? s.randomClipsMale : s.randomClipsFemale);
    co_await seq.Add(comment);
    co_await seq.Add(male ? s.outroClipFemale : s.outroClipMale);
  } else {
    // The comment belongs to the question asked, so it shares the question's id; useMaleModeration
    // selects the outro.
    co_await seq.Add(StartingPlayer::ASSET_BUNDLE_NAME, CommentPath(startingPlayer.Content.id));
    co_await seq.Add(startingPlayer.Content.useMaleModeration ? s.outroClipMale : s.outroClipFemale);
  }
}

Task<> StartingPlayer2::PlayAudio() {
  // The step can appear before its clips are loaded, so the voice waits for the load while the
  // screen already shows.
  if (loadAudioCoroutine_.IsRunning()) co_await loadAudioCoroutine_;
  if (!audioSequence) co_return;
  audioSequence->Play(0);
  voiceSkip.Speak(*audioSequence);
}

Sequence StartingPlayer2::Show(bool isForwards) {
  // Coming back, the player is read from the game again, and the question's wording is used even
  // if the choice had been random.
  if (!isForwards) SetPlayer(Game().ExtraMarkerPlayer(), false);
  canvasGroup.SetInteractable(true);
  Sequence s = ui::Sequence(canvasGroup);
  const double at = isForwards ? 0.25 : 0;
  s.InsertCallback(at, [this] {
    if (GlobalUi* ui = GlobalUi::Instance()) ui->ShowNavigation();
    tasks_.Start(PlayAudio());
  });
  s.Insert(at, Fades::Show(canvasGroup));
  return s;
}

Sequence StartingPlayer2::Hide(bool isForwards) {
  // Comes first, so that a PlayAudio still waiting for its clips cannot start speaking after the
  // step has left.
  tasks_.StopAll();
  voiceSkip.Clear();
  const GameManager& game = Game();
  Sequence s = ui::Sequence(canvasGroup);
  if (GlobalUi* ui = GlobalUi::Instance()) {
    // Fades the background light only on the way forwards into the real game after a tutorial, the
    // case in which NextSceneName gives PhaseSplash.
    if (isForwards && !game.IsTutorialEnabled && game.WasTutorialEnabled)
      s.Insert(0, Fades::Hide(static_cast<Node&>(ui->backgroundLight)));
    s.Insert(0, ui->HideNavigation());
  }
  s.Insert(0, Fades::Hide(canvasGroup));
  // The flag is false in the tutorial, whose sequence is made once in Init; outside it, SetPlayer
  // has a new sequence made for each choice.
  if (audioSequence) s.Insert(0, audioSequence->FadeOut(!game.IsTutorialEnabled));
  return s;
}

// -------------------------------------------------------------- StartingPlayer

StartingPlayer::StartingPlayer(Scene& s) : TutorialScene(s) {
  previousSceneName = scenes::GameSetup;
  Canvas& canvas = CreateSceneCanvas(s, scenes::StartingPlayer);
  // The second step is built first because the first one keeps a reference to it.
  auto two = std::make_unique<StartingPlayer2>(s, canvas, *this);
  auto one = std::make_unique<StartingPlayer1>(s, canvas, *this, *two);
  step1 = one.get();
  step2 = two.get();
  // The question must be at index 0, which OnPlayerSelected checks. Moving the owning pointers
  // leaves the objects in place, so step1 and step2 stay valid.
  steps.push_back(std::move(one));
  steps.push_back(std::move(two));
  // The question lies above the announcement in the tree, as on screen.
  step1->canvasGroup.SetAsLastSibling();
}

Task<> StartingPlayer::Start() {
  // Voice sources belong to the active scene: wait until this one is.
  if (SceneManager::Active() != &scene) co_await WaitUntil([this] { return SceneManager::Active() == &scene; });
  GameManager& game = Game();
  // Empty in the tutorial, which does not draw a question, and also when the draw yields none;
  // both cases take the fallback below.
  auto chosen = game.IsTutorialEnabled ? std::nullopt : ChooseStartingPlayerContent(game);
  if (chosen) {
    Content = std::move(*chosen);
  } else {
    // The tutorial's own question (id 0), also when no question can be read at all.
    Content = StartingPlayerContent{};
    Content.task = Localized(FlowSettings::Current().startingPlayer.tutorialQuestionLocalizationKey);
    Content.info = Localized(FlowSettings::Current().startingPlayer.tutorialTextLocalizationKey);
  }
  // The base routine runs last, since the steps take their text and clip paths from Content.
  co_await TutorialScene::Start();
}

// The tutorial goes to its own phase splash. A real game that follows a tutorial goes straight to
// the phase splash, and one without a tutorial passes through StartingScore first.
std::string StartingPlayer::NextSceneName() const {
  const GameManager& game = Game();
  if (game.IsTutorialEnabled) return scenes::PhaseSplashTutorial;
  return game.WasTutorialEnabled ? scenes::PhaseSplash : scenes::StartingScore;
}

std::string StartingPlayer::PreviousSceneName() const { return previousSceneName; }

}  // namespace spl
