/*
 * Builds the splash screen and runs its reveal in step with two voice sequences. The constructor
 * binds the nodes from Build and launches Start, which waits for the scene to become active, fills
 * in the texts and loads the clips. The clips come before the timeline because their lengths
 * decide how long the placeholder stays. Start then plays the first sequence, waits for its end or
 * a cut, and plays the second so that its announcement meets the category. OnNextClick ends both
 * voices and leaves the scene.
 */
#include "flow/minigame_splash.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "app/ui_layout.h"
#include "audio/audio_manager.h"
#include "engine/render/shapes.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

// Carries the nodes from Build to the constructor, which turns each pointer into a reference, so
// Build must set them all.
struct MiniGameSplash::Parts {
  Node* screen;
  ProgressDisplay* progress;
  Node* headline;
  Text* headlineLabel;
  Text* stake;
  CategoryDisplay* category;
  Text* rules;
  Node* solo;
  Node* battle;
  Node* next;
  VoiceSkipButton* skip;
};

namespace {

// A rounded badge with the word: what kind of mini-game comes.
Node& KindIcon(Node& parent, const char* name, const char* key, const Color& color) {
  // Both kinds' badges share this position and start inactive; Start activates the one that fits.
  Image& pill = ui::Box(parent, name, color).Rounded(55).At(ui::Anchor::Top, {0, -1010}).Size(340, 110).Active(false);
  ui::Label(pill, "Word", ui::Key(key), TextStyle::Button).Fill().FontSize(60);
  return pill;
}

// Nodes are left in their state before the reveal: the progress display 260 above its place, the
// stake at scale 0, the rules at alpha 0. Start animates from these values.
MiniGameSplash::Parts Build(Scene& scene, MiniGameSplash& self) {
  const Theme& theme = Theme::Default();
  MiniGameSplash::Parts p{};
  p.screen = &ui::Group(CreateSceneCanvas(scene, scenes::MiniGameSplash), "Screen").Hidden().Get();
  Node& screen = *p.screen;
  p.progress = &ProgressDisplay::Add(screen);
  ui::Ref<Node>(p.progress->rectTransform).At(ui::Anchor::Top, {0, 260});  // slides down to 0
  // The kind's name on a coloured underlay, centred first.
  p.headline = &ui::Group(screen, "Headline").At(ui::Anchor::Center, {0, 200}).Size(720, 170).Get();
  ui::Box(*p.headline, "Underlay", theme.highlight.WithAlpha(0.55f)).Rounded(40).Fill(0, 10, 0, 30);
  p.headlineLabel = &ui::Label(*p.headline, "Text", ui::Key(""), TextStyle::Title).Fill(36, 10, 36, 30).BestFit(72).Wrap(false).Get();
  p.stake = &ui::Label(screen, "Stake", ui::Key("MiniGameSplash.Stake", {std::string()}), TextStyle::Subhead)
                 .At(ui::Anchor::Top, {0, -330})
                 .Size(700, 90)
                 .Scale(0)
                 .Get();
  p.category = &CategoryDisplay::Add(screen);
  ui::Ref<Node>(*p.category->text.Parent()).At(ui::Anchor::Top, {0, -470});
  p.solo = &KindIcon(screen, "SoloIcon", "MiniGameSplash.Solo", theme.secondary);
  p.battle = &KindIcon(screen, "BattleIcon", "MiniGameSplash.Battle", theme.accent);
  p.rules = &ui::Label(screen, "Rules", ui::Key(""), TextStyle::Body)
                 .At(ui::Anchor::Top, {0, -1150})
                 .Size(900, 300)
                 .Align(TextAlign::MiddleCenter)
                 .Alpha(0)
                 .Get();
  p.next = &ui::Button(screen, "Next", ui::Key("MiniGameSplash.Next")).At(ui::Anchor::Bottom, {0, 110})
                .OnClick([&self] { self.OnNextClick(); })
                .Get();
  p.skip = &VoiceSkipButton::Add(screen);
  ui::Ref<Button>(p.skip->button).At(ui::Anchor::BottomRight, {-60, 120});
  return p;
}

}  // namespace

// Build runs before the members of this object are bound, so it may keep the reference to self for
// the click handler but must not read a member through it.
MiniGameSplash::MiniGameSplash(Scene& scene) : MiniGameSplash(scene, Build(scene, *this)) {}

MiniGameSplash::MiniGameSplash(Scene& scene, const Parts& p)
    : canvasGroup(*p.screen),
      progressDisplay(*p.progress),
      headline(*p.headline),
      headlineText(*LocalizedTextOf(*p.headlineLabel)),
      scoreDisplay(*p.stake),
      categoryDisplay(*p.category),
      text(*p.rules),
      localizedText(*LocalizedTextOf(*p.rules)),
      soloIcon(*p.solo),
      battleIcon(*p.battle),
      nextButton(*p.next),
      voiceSkip(*p.skip),
      scene_(scene) {
  Fades::Init(nextButton, false);
  scene.Tasks().Start(Start());
}

// The tutorial takes precedence over the other cases. A solo kind without first-game moderations
// falls through to the phase list, where phase 3 with two entries wraps from index 2 to 0. Returns
// null when the list is empty; otherwise the pointer leads into info and depends on its lists
// staying unchanged.
const Moderation* MiniGameSplash::ChooseModeration(const MiniGameInfo& info, bool tutorial, int miniGameNumber,
                                                   int phase) {
  if (tutorial) return &info.moderationTutorial;
  if (!info.isSolo)
    return info.moderations.empty() ? nullptr : &Utility::RandomElement(info.moderations);
  if (miniGameNumber == 1 && !info.moderationsFirstGame.empty())
    return &Utility::RandomElement(info.moderationsFirstGame);
  return info.moderations.empty() ? nullptr : &Utility::ElementAtWrapped(info.moderations, phase - 1);
}

std::string MiniGameSplash::Stake(const MiniGameInfo& info) {
  const GameManager& game = *GameManager::Instance();
  if (info.hasRankedScore) {
    // The argument is a place in the ranking, so the number of players stands for the last place
    // and 1 for the first.
    const int players = static_cast<int>(game.Players().size());
    return std::to_string(game.GetRankedMiniGameScore(players)) + "-" + std::to_string(game.GetRankedMiniGameScore(1));
  }
  return std::to_string(game.GetMiniGameScore(true, false));
}

Task<> MiniGameSplash::Start() {
  // The task can begin before this scene is the active one; the reveal and the voices must not
  // start until it is.
  if (SceneManager::Active() != &scene_) co_await WaitUntil([this] { return SceneManager::Active() == &scene_; });
  GameManager& game = *GameManager::Instance();
  const MiniGameInfo* info = game.CurrentMiniGameInfo();
  if (!info) co_return;
  headlineText.SetKey(info->nameLocalizationKey);
  if (LocalizedText* stake = LocalizedTextOf(scoreDisplay)) stake->SetArguments(std::vector<FormatArg>{Stake(*info)});
  Node& icon = info->isSolo ? soloIcon : battleIcon;
  if (!info->isSolo) localizedText.SetKey(info->DescriptionLocalizationKey(game.SelectedExpansion));

  // The moderation, as addresses; copied, so a later game's shuffle cannot move it.
  const Moderation* chosen = ChooseModeration(*info, game.IsTutorialEnabled, game.MiniGameNumber(), game.Phase());
  // Without a moderation this stays empty, and the tests below then skip its clips.
  const Moderation moderation = chosen ? *chosen : Moderation{};
  if (!moderation.intros.empty()) {
    ClipReference intro(Utility::RandomElement(moderation.intros));
    co_await audioSequence1.Add(intro);
  }
  ClipReference categoryIntro(moderation.categoryIntro);
  if (!moderation.categoryIntro.empty()) co_await audioSequence2.Add(categoryIntro);
  // Measured before the category itself is added, so it covers just the lead-in and the gap after
  // it: the time from the start of sequence 2 to the spoken category.
  const double categoryIntroDuration = audioSequence2.Length() + AudioSequence::SPACING;
  co_await audioSequence2.AddMiniGameCategory();
  ClipReference cardInfo(moderation.cardInfo);
  if (!moderation.cardInfo.empty()) co_await audioSequence2.Add(cardInfo);

  // The reveal.
  reveal_ = ui::Sequence(canvasGroup);
  // The sequence is a member because the callbacks and the cut below change its speed after it has
  // been built.
  Sequence& s = reveal_;
  s.Append(Fades::Show(canvasGroup));
  headline.SetLocalScale({0, 0});
  s.Append(DoScale(headline, 1.0f, 0.4).SetEase(Ease::OutBack));
  s.AppendInterval(1.0);
  // The anchor moves to the top edge first, because the -216 in the next step is measured from
  // there.
  s.AppendCallback([this] { Layout::SetAnchors(headline, 0.5f, 1, 0.5f, 1); });
  const double d = s.Duration();
  s.Insert(d, DoAnchorPosY(headline, -216, 0.5));
  s.Insert(d, DoAnchorPosY(progressDisplay.rectTransform, 0, 0.5));
  s.Insert(d + 0.25, DoScale(scoreDisplay, 1.0f, 0.4).SetEase(Ease::OutBack));
  // The stake finishes last of the inserted tweens, 0.25 + 0.4 after d, so d2 is d + 0.65.
  const double d2 = s.Duration();
  // Example: with d2 = 3, sequence 1 and its gap taking 4 s and a lead-in of 2 s, the placeholder
  // lasts 4 + 2 - 3 = 3 s and the category appears at 6 s. Short clips fall back to 0.5 s.
  const double placeholderDuration =
      std::max(0.5, audioSequence1.Length() + AudioSequence::SPACING + categoryIntroDuration - d2);
  // After a cut the rest runs faster (set when it happens), back to normal with the category.
  s.InsertCallback(d2, [this] {
    if (hurry_ > 1) reveal_.SetTimeScale(hurry_);
  });
  s.Append(categoryDisplay.Show(placeholderDuration));
  s.InsertCallback(d2 + placeholderDuration, [this] { reveal_.SetTimeScale(1); });
  icon.SetLocalScale({0, 0});
  s.AppendCallback([&icon] { icon.SetActive(true); });
  s.Append(DoScale(icon, 1.0f, 0.4).SetEase(Ease::OutBack));
  if (!info->isSolo) s.Join(DoFade(text, 1, 0.25).SetEase(Ease::Linear));
  s.Join(Fades::Show(nextButton));

  // Sequence 1 now, sequence 2 `categoryIntroDuration` before the category.
  const double start = Time::Now();
  audioSequence1.Play(0);
  voiceSkip.Speak(audioSequence1);
  // In the same example sequence 2 begins at 3 + 3 - 2 = 4 s, just when sequence 1 and its gap are
  // over.
  const double secondAt = d2 + placeholderDuration - categoryIntroDuration;
  co_await voiceSkip.Wait(secondAt);
  const double now = Time::Now() - start;
  // The small tolerance keeps rounding in the clock from passing for a cut.
  if (now + 1e-6 < secondAt) {
    // Cut short: the category comes with its announcement, but never
    // before the placeholder has had its half second.
    const double categoryAt = std::max(now + categoryIntroDuration, d2 + 0.5);
    const double wait = std::max(0.0, categoryAt - categoryIntroDuration - now);
    const double from = std::max(now, d2);  // the placeholder's part still to play from here
    const double left = d2 + placeholderDuration - from;
    const double target = categoryAt - from;
    // The first test avoids dividing by almost nothing, the second lets the reveal speed up but
    // not slow down. The cut at 1 s leaves 3 s of placeholder for 0.5 s, a factor of 6; the cut at
    // 3.5 s leaves 2.5 s for 2 s, a factor of 1.25.
    if (target > 1e-3 && left > target) {
      hurry_ = left / target;
      // After d2 the callback placed there has already run with a factor of 1, so the speed is set
      // here. Before d2 that callback picks up the stored factor.
      if (now >= d2) reveal_.SetTimeScale(hurry_);
    }
    if (wait > 0) co_await WaitForSeconds(wait);
  }
  audioSequence2.Play(0);
  voiceSkip.Speak(audioSequence2);
}

// The flag is set before anything else, so a second tap neither restarts the music nor switches
// scenes again. Without a current mini-game the way still leads to the player selection.
void MiniGameSplash::OnNextClick() {
  if (leaving_) return;
  leaving_ = true;
  GameManager& game = *GameManager::Instance();
  const MiniGameInfo* info = game.CurrentMiniGameInfo();
  std::string next = scenes::PlayerSelection;
  if (info && !info->isSolo) {
    next = info->sceneName;
    if (AudioManager* audio = AudioManager::Instance()) {
      audio->PlayBreak();
      audio->PlayInGameLoop();
    }
  }
  // Both sequences are faded, since the tap can come while either is speaking.
  audioSequence1.FadeOut(false);
  audioSequence2.FadeOut(false);
  voiceSkip.Clear();
  canvasGroup.SetInteractable(false);
  game.SwitchActiveScene(next, true, Fades::Done(Fades::Hide(canvasGroup)));
}

}  // namespace spl
