/*
 * Defines the tutorial's screens and registers a factory for each under its scene name. Simple
 * screens are a PlainScreen plus a dressing function, while screens that compute a neighbour or
 * share constructor work have classes of their own. Building a screen creates its pages from the
 * settings; its constructor or dressing function then adjusts them by name, setting pictures, text
 * arguments, buttons and the onShow and onHide hooks, before Start runs as a scene task. Scores,
 * players and the current mini-game come from the shared GameManager, partly at construction and
 * partly when a hook or neighbour query runs.
 */
#include "tutorial/tutorial_screens.h"

#include <algorithm>
#include <climits>

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "audio/audio_manager.h"
#include "content/localized_text.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/move.h"
#include "tutorial/tutorial_pictures.h"
#include "tutorial/tutorial_screen.h"

namespace spl {

using namespace engine;

namespace {

// Dereferences the instance directly, so the GameManager must exist before a screen that uses it
// is built.
GameManager& Game() { return *GameManager::Instance(); }

// Accepts the null that Page returns for an unknown name, so callers can pass the lookup straight
// in; a text without a LocalizedText is left alone too.
void SetTextArguments(TutorialPage* page, std::vector<FormatArg> args) {
  if (!page) return;
  if (LocalizedText* t = LocalizedTextOf(page->text)) t->SetArguments(std::move(args));
}

// Leaving `page` forwards plays `music`.
template <typename F>
void MusicWhenLeftForwards(TutorialPage* page, F music) {
  if (!page) return;
  // The old handler is captured before the new one replaces it and runs first, in both directions,
  // so hooks added earlier keep working. Without an AudioManager the page still changes, just with
  // no music.
  page->onHide = [music, previous = page->onHide](Sequence& s, bool isForwards) {
    if (previous) previous(s, isForwards);
    if (isForwards)
      if (AudioManager* a = AudioManager::Instance()) music(*a);
  };
}

// Names the screen has no page for are skipped, which lets several screens share one list.
void ButtonsOff(TutorialScreen& screen, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (TutorialPage* p = screen.Page(n)) p->Buttons(false);
}

// --- the screens -------------------------------------------------------------

class PlainScreen : public TutorialScreen {
 public:
  PlainScreen(engine::Scene& s, const char* name, const char* previous, const char* next)
      : TutorialScreen(s, name, previous, next) {}
};

class Discarding : public TutorialScreen {
 public:
  // The previous scene is passed empty because PreviousSceneName works it out from the mini-game
  // number each time it is asked.
  explicit Discarding(engine::Scene& s) : TutorialScreen(s, scenes::Discarding, "", scenes::ExtraMarker) {
    if (TutorialPage* p = Page("Discarding1")) {
      p->voice = TutorialPage::Voice::ByInterval;
      tutorialpictures::Discarding(*p);
    }
  }
  std::string PreviousSceneName() const override { return DiscardingPreviousScene(Game().MiniGameNumber()); }
};

class JokerMarkers : public TutorialScreen {
 public:
  explicit JokerMarkers(engine::Scene& s) : TutorialScreen(s, scenes::JokerMarkers, scenes::PlayerSelection, "") {
    MusicWhenLeftForwards(Page("JokerMarkers5"), [](AudioManager& a) { a.PlayBreak(); });
    for (TutorialPage* p : pages) tutorialpictures::JokerMarkers(*p);
  }
  // Looked up on each call rather than fixed at construction, which is why the constructor passes
  // an empty next scene. With no current mini-game it falls back to MiniGameSplash.
  std::string NextSceneName() const override {
    const MiniGameInfo* info = Game().CurrentMiniGameInfo();
    return info ? info->sceneName : scenes::MiniGameSplash;
  }
};

// KnowItSplash, OrderItSplash, NotItSplash: the mini-game's name as the
// headline, the points of a right answer, the category announced.
class MiniGameSplashTutorial : public TutorialScreen {
 public:
  MiniGameSplashTutorial(engine::Scene& s, const char* name, const char* previous, const char* next)
      : TutorialScreen(s, name, previous, next) {
    const MiniGameInfo* info = Game().CurrentMiniGameInfo();
    const int score = Game().GetMiniGameScore(true, false);
    // Set on the last page whatever its name, since the splash screens name their pages
    // differently; a screen without pages is passed over.
    if (TutorialPage* last = pages.empty() ? nullptr : pages.back()) last->voice = TutorialPage::Voice::Category;
    for (TutorialPage* p : pages) {
      // The headline hangs under the same parent as the page's text. With no mini-game info or an
      // empty name key, it keeps the text it was built with.
      if (info && !info->nameLocalizationKey.empty())
        if (LocalizedText* t = LocalizedTextOf(*p->text.Parent()->Find("Headline")))
          t->SetKey(info->nameLocalizationKey);
      tutorialpictures::MiniGameSplash(*p, score);
    }
    if (info && !info->nameLocalizationKey.empty()) tutorialpictures::SplashHeadline(*this, info->nameLocalizationKey);
    if (TutorialPage* first = pages.empty() ? nullptr : pages.front()) {
      // Going back from the first page leaves the splash, so the main loop resumes; going forwards
      // changes no music here.
      first->onHide = [](Sequence&, bool isForwards) {
        if (!isForwards)
          if (AudioManager* a = AudioManager::Instance()) a->ContinueMainLoop();
      };
    }
  }
};

class KnowItSplash : public MiniGameSplashTutorial {
 public:
  explicit KnowItSplash(engine::Scene& s) : MiniGameSplashTutorial(s, scenes::KnowItSplash, scenes::Round1Splash, scenes::Bidding) {}
};
class OrderItSplash : public MiniGameSplashTutorial {
 public:
  explicit OrderItSplash(engine::Scene& s)
      : MiniGameSplashTutorial(s, scenes::OrderItSplash, scenes::ActionFields, scenes::PlayerSelection) {}
};
class NotItSplash : public MiniGameSplashTutorial {
 public:
  explicit NotItSplash(engine::Scene& s) : MiniGameSplashTutorial(s, scenes::NotItSplash, scenes::ActionMarkers, scenes::PlayerSelection) {}
};

// The three move screens. On their last page the players' buzzers stand at
// their seats as on the move screen: a figure on an event space, a tap, and
// the event comes (the page's voice makes way for it).
class MoveTutorial : public TutorialScreen {
 public:
  // One class serves all three move screens: Page returns null for names a screen lacks, so
  // "Round3Move1" and "MoveEnd" take effect just where they are configured.
  MoveTutorial(engine::Scene& s, const char* name)
      : TutorialScreen(s, name, scenes::SubstitutePlayerTutorial, scenes::Discarding) {
    ButtonsOff(*this, {"MoveStart", "MoveEnd"});
    // Read once, while the screen is built; a later change of the flag does not reach this page's
    // buttons.
    if (TutorialPage* p = Page("Round3Move1")) p->Buttons(!Game().WasSubstitutePlayerActivated);
    for (TutorialPage* p : pages) tutorialpictures::Move(*p);
    // The trigger is an optional hook: while it is unset, the last page keeps its card where it
    // was and gets no buzzers.
    if (TutorialPage* end = Page("MoveEnd"); end && Move::randomEventTrigger) {
      // The card keeps clear of the buzzers at the bottom seats.
      if (Node* card = end->canvasGroup.Find("Card")) ui::Ref<Node>(*card).At(ui::Anchor::Bottom, {0, 300}).Size(980, 680);
      Node& buzzers = ui::Group(end->canvasGroup, "Buzzers");
      // The hook may return null, in which case no tap is connected and the voice plays on.
      if (Signal<>* tapped = Move::randomEventTrigger(s, buzzers, sceneCanvasGroup)) {
        // Points into the page, which this screen owns through its steps, so the connection must
        // not fire after the screen is gone.
        AudioSequence* voice = &end->audioSequence;
        tapped->Connect([voice] { voice->FadeOut(false); });
      }
    }
  }
};

// Mock scores on the first page; leaving it forwards gives every player the
// starting score again.
class PhaseSplashTutorial : public TutorialScreen {
 public:
  static constexpr float MAX_PLAYER_SCORE_DISPLAY_HEIGHT = 616;
  // Starts at the lowest int so that the first mock score replaces it, even a negative one.
  int MaxScore = INT_MIN;

  explicit PhaseSplashTutorial(engine::Scene& s)
      : TutorialScreen(s, scenes::PhaseSplashTutorial, scenes::StartingPlayer, scenes::Round1Splash) {
    const auto& mock = TutorialSettings::Current().mockScores;
    const std::size_t n = std::min(Game().TutorialPlayers.size(), mock.size());
    // Counts just the scores that get shown. With mock scores 5, 12, 40 and two players, n is 2
    // and the maximum 12, so the tallest bar fills the height. Players beyond the list repeat its
    // last score, which is already counted.
    for (std::size_t i = 0; i < n; ++i) MaxScore = std::max(MaxScore, mock[i]);
    SetTextArguments(Page("PhaseSplashTutorial2"), {Game().Catalog().startingScore});
    if (TutorialPage* p = Page("PhaseSplashTutorial1")) {
      tutorialpictures::MockScores(*p, MaxScore, MAX_PLAYER_SCORE_DISPLAY_HEIGHT);
      // Taken after MockScores has added its animation, so the wrapper keeps it. The scores are
      // written before that animation is started, and again each time the page is shown, including
      // on coming back to it.
      auto shown = p->onShow;
      p->onShow = [shown](Sequence& seq, bool forwards, double t0) {
        ApplyMockScores();
        if (shown) shown(seq, forwards, t0);
      };
      // Going back keeps the mock scores; going forwards must clear them, or they would carry over
      // into the screens that follow.
      p->onHide = [](Sequence&, bool isForwards) {
        if (isForwards) ResetScores();
      };
    }
    for (TutorialPage* p : pages)
      if (p->name != "PhaseSplashTutorial1") tutorialpictures::Phases(*p);
  }

  // The i-th tutorial player gets mock score min(i, count - 1).
  static void ApplyMockScores() {
    const auto& mock = TutorialSettings::Current().mockScores;
    const auto& players = Game().TutorialPlayers;
    // With mock scores 30, 20 and three players, the scores become 30, 20, 20. The empty check
    // also protects `mock.size() - 1`, which is unsigned and would wrap round to a huge index.
    for (std::size_t i = 0; i < players.size() && !mock.empty(); ++i)
      players[i]->Score = mock[std::min(i, mock.size() - 1)];
  }
  static void ResetScores() {
    for (const auto& p : Game().Players()) p->Score = Game().Catalog().startingScore;
  }
};

// --- registration ----------------------------------------------------------------

template <typename T>
void Screen(const char* name) {
  TutorialScene::Register<T>(name);
}

// A screen without code of its own beyond its pictures.
void Plain(const char* name, const char* previous, const char* next,
           void (*dress)(TutorialScreen&) = nullptr) {
  // The factory keeps the bare pointers, not copies of the text, so the names must live as long as
  // the registration. `dress` is a plain function pointer, so a lambda passed for it cannot
  // capture anything.
  engine::SceneManager::Register(name, [name, previous, next, dress](engine::Scene& scene) {
    auto& screen = scene.Make<PlainScreen>(scene, name, previous, next);
    // Dressing comes before Start, so the hooks and pictures are in place when the first page is
    // shown.
    if (dress) dress(screen);
    scene.Tasks().Start(screen.Start());
  });
}

}  // namespace

// Each number maps to the round before it, as the mini-game has already moved on by the time of
// discarding; values other than 2 and 3, such as 1 or 4, give Round3Move.
std::string DiscardingPreviousScene(int miniGameNumber) {
  if (miniGameNumber == 2) return scenes::Round1Move;
  if (miniGameNumber == 3) return scenes::Round2Move;
  return scenes::Round3Move;
}

// Only stores factories: the lambdas below, with their reads of scores and settings, run when a
// scene is built, not here.
void RegisterTutorialSceneScreens() {
  namespace sc = scenes;
  using tutorialpictures::Dress;
  Plain(sc::GameComponents, sc::PlayerSetup, sc::DevicePlacing, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::DevicePlacing, sc::GameComponents, sc::PlayerAnchorSelection, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::GameSetup, sc::PlayerAnchorSelection, sc::StartingPlayer, [](TutorialScreen& s) { Dress(s); });
  Screen<PhaseSplashTutorial>(sc::PhaseSplashTutorial);
  Plain(sc::Round1Splash, sc::PhaseSplashTutorial, sc::KnowItSplash, [](TutorialScreen& s) {
    MusicWhenLeftForwards(s.Page("Round1Splash1"), [](AudioManager& a) { a.PlayPreGameLoop(); });
    Dress(s);
  });
  Screen<KnowItSplash>(sc::KnowItSplash);
  Plain(sc::Bidding, sc::KnowItSplash, sc::PlayerSelection, [](TutorialScreen& s) { tutorialpictures::Bidding(s); });
  // Registered by hand because MoveTutorial's constructor takes the scene name as well, so that
  // one class can stand for three scenes.
  engine::SceneManager::Register(sc::Round1Move, [](engine::Scene& scene) {
    scene.Tasks().Start(scene.Make<MoveTutorial>(scene, scenes::Round1Move).Start());
  });
  engine::SceneManager::Register(sc::Round2Move, [](engine::Scene& scene) {
    scene.Tasks().Start(scene.Make<MoveTutorial>(scene, scenes::Round2Move).Start());
  });
  engine::SceneManager::Register(sc::Round3Move, [](engine::Scene& scene) {
    scene.Tasks().Start(scene.Make<MoveTutorial>(scene, scenes::Round3Move).Start());
  });
  Screen<Discarding>(sc::Discarding);
  Plain(sc::Round1End, sc::ExtraMarker, sc::Round2Splash, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::Round2Splash, sc::Round1End, sc::ActionFields, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::ActionFields, sc::Round2Splash, sc::OrderItSplash, [](TutorialScreen& s) {
    MusicWhenLeftForwards(s.Page("ActionFields2"), [](AudioManager& a) { a.PlayPreGameLoop(); });
    tutorialpictures::ActionFields(s);
  });
  Screen<OrderItSplash>(sc::OrderItSplash);
  Plain(sc::Round2End, sc::ExtraMarker, sc::Round3Splash, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::Round3Splash, sc::Round2End, sc::JokerPlacing, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::JokerPlacing, sc::Round3Splash, sc::ActionMarkers, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::ActionMarkers, sc::JokerPlacing, sc::NotItSplash, [](TutorialScreen& s) {
    MusicWhenLeftForwards(s.Page("ActionMarkers6"), [](AudioManager& a) { a.PlayPreGameLoop(); });
    Dress(s);
  });
  Screen<NotItSplash>(sc::NotItSplash);
  Screen<JokerMarkers>(sc::JokerMarkers);
  // Nothing lies before it: its first page has no back button.
  Plain(sc::SubstitutePlayerTutorial, sc::SubstitutePlayerTutorial, sc::Round3Move, [](TutorialScreen& s) {
    ButtonsOff(s, {"SubstitutePlayerTutorial1"});
    SetTextArguments(s.Page("SubstitutePlayerTutorial2"), {Game().GetMiniGameScore(true, true)});
    Dress(s);
  });
  Plain(sc::Round3End, sc::ExtraMarker, sc::Round4Splash, [](TutorialScreen& s) { Dress(s); });
  Plain(sc::Round4Splash, sc::Round3End, sc::MiniGameSplash, [](TutorialScreen& s) {
    MusicWhenLeftForwards(s.Page("Round4Splash1"), [](AudioManager& a) { a.PlayPreGameLoop(); });
    Dress(s);
  });
  // Names itself as its previous scene, like SubstitutePlayerTutorial, and has the buttons of its
  // first page switched off to match.
  Plain(sc::GameComponentReset, sc::GameComponentReset, sc::ScoreReset, [](TutorialScreen& s) {
    ButtonsOff(s, {"GameComponentReset1"});
    tutorialpictures::GameComponentReset(s);
  });
  Plain(sc::ScoreReset, sc::GameComponentReset, sc::GameSplash, [](TutorialScreen& s) {
    SetTextArguments(s.Page("ScoreReset1"), {Game().Catalog().startingScore});
    if (TutorialPage* p = s.Page("ScoreReset1")) {
      // The fade is inserted at time 0 of the page's hide sequence, so the light goes out together
      // with the page. Going back leaves it on, as does a missing GlobalUi.
      p->onHide = [](Sequence& seq, bool isForwards) {
        if (isForwards)
          if (GlobalUi* ui = GlobalUi::Instance()) seq.Insert(0, Fades::Hide(static_cast<Node&>(ui->backgroundLight)));
      };
    }
    Dress(s);
  });
}

}  // namespace spl
