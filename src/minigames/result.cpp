/*
 * Shows what a mini-game did to the scores and, after the last one, who won. Build creates the
 * nodes for both screens and the constructor binds them to the members. Show resets the badge,
 * lays out a timeline and applies the score changes while building it, so what depends on the old
 * scores has to be computed first. ShowVictory works from the applied scores, picks winners, text
 * and speech, and swaps the result part for the victory part. The flag leaving_ links the victory
 * button with the speech that may still be loading.
 */
#include "minigames/result.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/game_manager.h"
#include "app/global_ui.h"
#include "app/scene_names.h"
#include "app/shared/ui_fades.h"
#include "app/shared/utility.h"
#include "audio/audio_manager.h"
#include "engine/anim/tweens.h"
#include "engine/core/trace.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "minigames/result_settings.h"
#include "minigames/score_display_group.h"
#include "online/user.h"
#include "ui/player_pieces.h"
#include "ui/widgets/shape_pictures.h"

namespace spl {

using namespace engine;

namespace {
constexpr float BAR_HEIGHT = 488;
constexpr float VICTORY_BAR_HEIGHT = 760;
constexpr float BADGE_SIZE = 280;
constexpr float FLYING_BADGE_SIZE = 150;
constexpr float BADGE_FONT = 110, MINI_GAME_BADGE_FONT = 60;

// The localized text of a label (one is attached when no binder made it).
LocalizedText& LocalizedOf(Text& label) {
  if (LocalizedText* t = LocalizedTextOf(label)) return *t;
  // The component sits on the label whose reference its callback holds, so the two belong together
  // for as long as the label exists.
  auto& t = label.AddComponent<LocalizedText>();
  t.SetTarget([&label](const std::string& s) { label.SetText(s); });
  return t;
}

// Each argument enters the JSON array with the type it holds instead of as formatted text; a text
// without arguments gives an empty array.
void TraceText(const LocalizedText& text) {
  nlohmann::json args = nlohmann::json::array();
  if (text.Arguments())
    for (const FormatArg& a : *text.Arguments())
      std::visit([&args](const auto& v) { args.push_back(v); }, a.value());
  Trace::Emit("result", {{"key", text.Key()}, {"args", std::move(args)}});
}

// Accepts a string only if the whole of it is a number. For "0-5" the parser reads 0 and stops at
// the dash, so p differs from end and the result is empty; that is how Show tells a range from
// plain points.
std::optional<int> ParseInt(const std::string& s) {
  int v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
  return v;
}

int LargestChange(const ScoreChanges& changes) {
  if (changes.Empty()) return 0;
  // Starts from the first change, not from 0, so that losses alone give the smallest loss: -3 and
  // -1 yield -1.
  int best = changes.begin()->second;
  for (const auto& [p, d] : changes) best = std::max(best, d);
  return best;
}

}  // namespace

// Carries the built nodes from Build to the private constructor, because reference members can be
// bound only in the initialiser list.
struct Result::Parts {
  Node& canvasGroup;
  Node& result;
  Node& headline;
  Text& resultText;
  ScoreDisplay badge;
  Node& nextPanel;
  Button& next;
  Node& victory;
  Text& victoryText;
  Button& victoryNext;
};

namespace {
Result::Parts Build(Node& parent) {
  Node& group = ui::Group(parent, "Result").Hidden();
  group.SetAlpha(1);  // the parts fade on their own
  // The result: a card above the score bars.
  Node& result = ui::Group(group, "Result").Hidden();
  auto card = ui::Panel(result, "Card").At(ui::Anchor::Top, {0, -210}).Size(960, 900);
  Node& headline = ui::Group(card, "Headline");
  headline.SetAlpha(0);
  ui::Label(headline, "Text", ui::Key("Result.Headline"), TextStyle::Headline).At(ui::Anchor::TopStretch, {0, -50})
      .Height(110);
  // The badge and the text share the middle: the text comes when the badge goes.
  ScoreDisplay badge = ScoreDisplay::Make(card, "ScoreDisplay", BADGE_SIZE);
  badge.rectTransform.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -390}, {BADGE_SIZE, BADGE_SIZE});
  badge.text.SetBestFit(60);
  badge.text.SetFontSize(BADGE_FONT);
  Text& text = ui::Label(card, "ResultText", ui::Key(""), TextStyle::Subhead).Wrap(true).Alpha(0);
  text.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -390}, {860, 320});
  text.SetAlignment(TextAlign::MiddleCenter);
  text.SetBestFit(48);
  Node& nextPanel = ui::Group(card, "Next").Hidden();
  nextPanel.Place({0.5f, 0}, {0.5f, 0}, {0, 70}, {640, 150});
  Button& next = ui::Button(nextPanel, "Button", ui::Key("Result.Next")).Fill();
  // The victory: headline, trophy, the winners' names.
  Node& victory = ui::Group(group, "Victory").Hidden();
  auto vcard = ui::Panel(victory, "Card").At(ui::Anchor::Top, {0, -90}).Size(960, 920);
  auto col = ui::Column(vcard, {.padding = 60, .spacing = 24});
  ui::Label(col, "Headline", ui::Key("Victory.Headline"), TextStyle::Headline).Height(110);
  ui::Box(col, "Trophy", Color::Hex(0xFFFFFF))
      .Sprite(ShapePictures::Token(Shape::Star, Theme::Default().highlight, Theme::Default().text, 220, 0.04f))
      .Size(220, 220);
  Text& victoryText = ui::Label(col, "Text", ui::Key(""), TextStyle::Subhead).Height(250).BestFit(48);
  ui::Spacer(col);
  Button& victoryNext = ui::Button(col, "Next", ui::Key("Victory.Next"));
  // The order must match the fields of Parts. Several are plain Node references, so two swapped
  // ones would still compile and show the wrong panel.
  return {group, result, headline, text, badge, nextPanel, next, victory, victoryText, victoryNext};
}
}  // namespace

// ---------------------------------------------------------------------------

std::vector<PlayerPtr> Winners(const std::vector<PlayerPtr>& players) {
  // The top score starts at 0, which relies on scores not being negative. Scores 5, 3, 5 give the
  // first and third player; if everybody has 0, everybody wins.
  int top = 0;
  for (const PlayerPtr& p : players) top = std::max(top, p->Score);
  std::vector<PlayerPtr> winners;
  for (const PlayerPtr& p : players)
    if (p->Score == top) winners.push_back(p);
  return winners;
}

PlayerPtr Loser(const std::vector<PlayerPtr>& players) {
  int top = 0;
  for (const PlayerPtr& p : players) top = std::max(top, p->Score);
  PlayerPtr loser;
  // Later matches overwrite earlier ones: with scores 5, 2, 3 the result is the third player,
  // although the second has fewer points.
  for (const PlayerPtr& p : players)
    if (p->Score != top) loser = p;
  return loser;
}

// Puts the speech together in playing order. Two winners of three players give the intro,
// victoryClip2, the clip for that pair, the defeat clip for the one loser and defeatRematchClip.
// If everybody wins, the defeat part is left out and rematchClip ends the speech.
std::vector<ClipReference> VictorySpeech(const VictoryClips& c, const std::vector<PlayerPtr>& winners,
                                         const PlayerPtr& loser, int playerCount) {
  std::vector<ClipReference> out{c.victoryIntroClip};
  const int w = static_cast<int>(winners.size()), n = playerCount;
  // Looks up the clip for a set of players. An index outside the list gives a default reference
  // instead of reading past the end, and the playback later adds only clips with a valid key.
  auto forSet = [](const std::vector<ClipReference>& list, const std::vector<PlayerPtr>& set) {
    const auto i = Utility::PlayerSetIndex(set);
    return i >= 0 && i < static_cast<std::int64_t>(list.size()) ? list[static_cast<std::size_t>(i)] : ClipReference();
  };
  if (w >= n) {
    out.push_back(c.victoryClipAllIntro);
    out.push_back(w == 2 ? c.victoryClipAll2 : w == 3 ? c.victoryClipAll3 : c.victoryClipAll);
    out.push_back(c.rematchClip);
    return out;
  }
  if (w == 3) {
    out.push_back(c.victoryClip3);
    out.push_back(forSet(c.victoryClips3, winners));
  } else if (w == 2) {
    out.push_back(c.victoryClip2);
    out.push_back(forSet(c.victoryClips2, winners));
  } else if (w == 1) {
    out.push_back(forSet(c.victoryClips1, winners));
  } else {
    out.push_back(c.victoryOutroClip);
  }
  // A loser is addressed personally only when exactly one player lost; with more losers, Loser
  // would give just the last of them.
  if (n - w == 1 && loser)
    out.push_back(forSet(c.defeatClips, {loser}));
  else
    out.push_back(c.defeatClipMultiple);
  out.push_back(c.defeatRematchClip);
  return out;
}

// The order of the checks matters: a promo user outside test group "A" goes to Share, because the
// group is tested before the user type.
std::string VictoryNextScene(const User* user) {
  if (!user) return scenes::Advertisement;
  if (user->testGroup != "A") return scenes::Share;
  if (user->type == User::Type::Promo) return scenes::PromoCoupon;
  return scenes::Advertisement;
}

// ---------------------------------------------------------------------------


Result::Result(Scene& scene, Node& parent) : Result(scene, Build(parent)) {}

// Position and font size of the big badge are kept as built, since Show moves and resizes it and
// needs the originals for the next run.
Result::Result(Scene& scene, Parts&& parts)
    : canvasGroup(parts.canvasGroup),
      result(parts.result),
      victory(parts.victory),
      headlineCanvasGroup(parts.headline),
      resultText(parts.resultText),
      localizedResultText(LocalizedOf(parts.resultText)),
      victoryText(parts.victoryText),
      localizedVictoryText(LocalizedOf(parts.victoryText)),
      scoreDisplay(parts.badge),
      nextButtonCanvasGroup(parts.nextPanel),
      nextButton(parts.next),
      victoryNextButton(parts.victoryNext),
      scene_(scene),
      scoreDisplayPosition_(parts.badge.rectTransform.AnchoredPosition()),
      scoreDisplayFontSize_(parts.badge.text.FontSize()) {
  victoryNextButton.onClick.Connect([this] { OnVictoryNextClick(); });
  scene.Tasks().Start(LoadSounds());
}

// Badges in flight hang below the score bars' icons, not below this canvas, so they have to be
// destroyed separately.
Result::~Result() {
  for (Node* badge : flying_) badge->Destroy();
}

Task<> Result::LoadSounds() {
  const ResultSettings& s = ResultSettings::Current();
  for (ClipReference clip : {s.positiveSound, s.negativeSound, s.victorySound})
    if (clip.RuntimeKeyIsValid()) co_await clip.LoadAsync();
}

// Always false for the extra question, which passes isMiniGame as false, and when there is no game
// manager.
bool Result::IsLast(bool isMiniGame) {
  GameManager* manager = GameManager::Instance();
  return isMiniGame && manager && manager->MiniGameNumber() >= manager->MiniGameCount();
}

// Starting values, texts and the scores are set during the call; the movements, the switching of
// the badges and the sound run later on the returned sequence. A null badge selects the variant in
// which the big badge pops up. Manager and bars may both be missing: the changes are then added to
// the players directly and the bar animations are left out.
Sequence Result::Show(bool isMiniGame, const ResultBadge* badge, const ScoreChanges& deltaScores) {
  GameManager* manager = GameManager::Instance();
  PlayerScoreDisplayGroup* bars = PlayerScoreDisplayGroup::Instance();
  const ResultSettings& settings = ResultSettings::Current();
  Sequence s = ui::Sequence(canvasGroup);
  canvasGroup.SetAsLastSibling();
  Fades::Init(canvasGroup, true);
  Fades::Init(result, true);
  Fades::Init(victory, false);
  // An earlier Show leaves the big badge switched off or shrunk to zero, so state, scale and place
  // are restored before each run.
  Node& big = scoreDisplay.rectTransform;
  big.SetActive(true);
  big.SetLocalScale({1, 1});
  big.SetAnchoredPosition(scoreDisplayPosition_);
  const bool isLast = IsLast(isMiniGame);
  sound = settings.negativeSound;
  const int largest = LargestChange(deltaScores);
  TraceText(localizedResultText);

  // 1. The big badge.
  double t1 = 0;
  if (badge) {
    Node* small = &badge->node;
    s.InsertCallback(0, [small] { small->SetActive(false); });
    scoreDisplay.text.SetText(badge->text.GetText());
    // Scales the font by the ratio of the two badge fonts: 60 becomes 110, 48 becomes 88.
    const float font = std::round(badge->text.FontSize() * BADGE_FONT / MINI_GAME_BADGE_FONT);
    scoreDisplay.text.SetFontSize(font);
    // Counts from the mini-game's points to the largest change: a badge with "5" and a largest
    // change of 3 runs from 5 down to 3 in half a second.
    if (auto c = ParseInt(badge->text.GetText())) {
      Text* number = &scoreDisplay.text;
      s.Insert(0, Tweens::FromTo([number] { return ParseInt(number->GetText()).value_or(0); },
                                 [number](int v) { number->SetText(std::to_string(v)); }, *c, largest, 0.5)
                      .SetEase(Ease::Linear));
    }
    // Starts the big badge on the small one's place on screen; the tween below then leads it back
    // to its own anchored position.
    big.SetWorldPosition(small->WorldPosition());
    s.Insert(0, DoAnchorPos(big, scoreDisplayPosition_, 0.5).SetEase(Ease::OutQuad));
    // The big badge begins at the small one's apparent size: with fonts 60 and 110 the scale is
    // about 0.55 and grows to 1. The check avoids a division by zero.
    const float from = font > 0 ? badge->text.FontSize() / font : 1;
    big.SetLocalScale({from, from});
    s.Insert(0, DoScale(big, 1.0f, 0.5).SetEase(Ease::OutQuad));
    t1 = 0.5;
  } else {
    scoreDisplay.text.SetFontSize(scoreDisplayFontSize_);
    scoreDisplay.text.SetText(std::to_string(largest));
    big.SetLocalScale({0, 0});
    s.Insert(0, DoScale(big, 1.0f, 0.5).SetEase(Ease::OutBack));
  }

  // 2. Headline and the bars at the old scores.
  headlineCanvasGroup.SetAlpha(0);
  resultText.SetAlpha(0);
  s.Insert(t1, DoFade(headlineCanvasGroup, 1, 0.25).SetEase(Ease::Linear));
  // Must run before ApplyResult, while Score still holds the old value. A score of 4 with a change
  // of 3 counts as 7, with a change of -2 as 4, so the bars fit the scale before and after.
  int maxScore = 0;
  if (manager)
    for (const PlayerPtr& p : manager->Players()) {
      const int change = deltaScores.Get(*p);
      maxScore = std::max(maxScore, std::max(p->Score, p->Score + change));
    }
  if (bars) {
    if (isLast) {
      maxScore = 0;
      s.Insert(t1, bars->ShowIdle());
    } else {
      s.Insert(t1, bars->Show(maxScore, BAR_HEIGHT));
    }
  }
  s.AppendInterval(0.5);
  // Taken once, half a second after the longest part so far, so that the steps inserted below
  // share one start time. With a badge but no bars the headline ends at 0.75 s and t2 is 1.25 s.
  const double t2 = s.Duration(false);

  // 3. The changes.
  s.Insert(t2, DoFade(resultText, 1, 0.25).SetEase(Ease::Linear));
  // The scores go in and are saved in one step: from here a restart goes on
  // after this result.
  if (manager) manager->ApplyResult(deltaScores, isMiniGame, isLast);
  else
    for (const auto& [player, change] : deltaScores) player->AddScore(change);
  if (!deltaScores.Empty()) {
    Node* bigNode = &big;
    s.InsertCallback(t2, [bigNode] { bigNode->SetActive(false); });
    for (const auto& [player, change] : deltaScores) {
      if (PlayerScoreDisplay* bar = bars ? bars->DisplayOf(*player) : nullptr) {
        // Uses the same maxScore and height as the first growth, which keeps old and new bar
        // heights on one scale.
        if (!isLast) s.Insert(t2, bar->Show(0.5, Ease::OutQuad, maxScore, BAR_HEIGHT));
        FlyBadge(*player, change, s, t2, maxScore);
      }
      // A single gain is enough: changes of 3 and -1 together play the positive sound.
      if (change > 0) sound = settings.positiveSound;
    }
  }
  if (deltaScores.Empty()) {
    s.Insert(t2, DoScale(big, 0.0f, 0.5).SetEase(Ease::InBack));
  }
  // The clip is copied into the callback after the loop has settled it, so a later change of the
  // member does not affect this timeline.
  s.InsertCallback(t2, [clip = sound] {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
  });

  // 4. The way on.
  s.Append(Fades::Show(nextButtonCanvasGroup));
  return s;
}

// Needs a score bar group and a bar for this player, as both are used unchecked; Show calls it
// only after finding the bar. The badge is created as a child of the bar's icon, so the anchored
// position (0, 0) is its goal.
void Result::FlyBadge(const Player& player, int change, Sequence& s, double at, int) {
  PlayerScoreDisplay* bar = PlayerScoreDisplayGroup::Instance()->DisplayOf(player);
  ScoreDisplay copy = ScoreDisplay::Make(bar->icon, "FlyingScore", FLYING_BADGE_SIZE);
  copy.text.SetText(ScoreChangeText(change));
  copy.fill.SetColor(scoreDisplay.fill.GetColor());
  Node* node = &copy.rectTransform;
  node->SetActive(false);
  flying_.push_back(node);
  Node* from = &scoreDisplay.rectTransform;
  const Color color = PlayerLooks::Of(player.Id).color;
  // The start place is read when the flight begins, not while the timeline is built. Only the
  // position of the big badge is needed, so it does not matter that it is switched off at the same
  // moment.
  s.InsertCallback(at, [node, from] {
    node->SetActive(true);
    node->SetWorldPosition(from->WorldPosition());
  });
  s.Insert(at, DoAnchorPos(*node, {0, 0}, 0.5).SetEase(Ease::InQuad));
  s.Insert(at, Tweens::FromTo([node] { return node->LocalScale().x; }, [node](float v) { node->SetLocalScale({v, v}); },
                              1.0f, 0.0f, 0.5)
                   .SetEase(Ease::InBack)
                   .SetTarget(node, TWEEN_SCALE)
                   .OnComplete([this, node] {
                     // Leaves the list before it is destroyed; otherwise the destructor would
                     // destroy the same node again.
                     flying_.erase(std::remove(flying_.begin(), flying_.end(), node), flying_.end());
                     node->Destroy();
                   }));
  s.Insert(at, DoColor(copy.fill, color, 0.25).SetEase(Ease::Linear));
}

Sequence Result::Hide() {
  // Input is cut off at once, not at the end of the fade, so that the button takes no tap while it
  // disappears.
  nextButtonCanvasGroup.SetInteractable(false);
  Sequence s = ui::Sequence(canvasGroup);
  s.Join(DoFade(headlineCanvasGroup, 0, 0.25).SetEase(Ease::Linear));
  s.Join(DoFade(resultText, 0, 0.25).SetEase(Ease::Linear));
  s.Join(Fades::Hide(nextButtonCanvasGroup));
  if (PlayerScoreDisplayGroup* bars = PlayerScoreDisplayGroup::Instance()) s.Join(bars->Hide());
  Node* part = &result;
  // Only the result part is switched off; Show turns it on again for the substitute's result.
  s.OnComplete([part] { part->SetActive(false); });
  return s;
}

// Expects the scores of the last mini-game to be applied already, as Show does. Two winners among
// three players select "Victory.Text2" with both names; two level players out of two select
// "Victory.Text4", because that key depends on everybody winning and not on the number four.
void Result::ShowVictory() {
  GameManager* manager = GameManager::Instance();
  const std::vector<PlayerPtr> players = manager ? manager->Players() : std::vector<PlayerPtr>{};
  const std::vector<PlayerPtr> winners = Winners(players);
  const PlayerPtr loser = Loser(players);
  if (winners.size() == players.size()) {
    localizedVictoryText.Set("Victory.Text4", std::nullopt);
  } else {
    std::vector<FormatArg> names;
    for (const PlayerPtr& w : winners) names.emplace_back(w->Name);
    localizedVictoryText.Set("Victory.Text" + std::to_string(winners.size()), std::move(names));
  }
  TraceText(localizedVictoryText);
  nextButtonCanvasGroup.SetInteractable(false);
  canvasGroup.SetAsLastSibling();
  Fades::Init(canvasGroup, true);
  Sequence s = ui::Sequence(canvasGroup);
  s.Join(Fades::Hide(result));
  if (PlayerScoreDisplayGroup* bars = PlayerScoreDisplayGroup::Instance())
    s.Join(bars->ShowWinners(winners, VICTORY_BAR_HEIGHT));
  // Appended, not joined: the victory part appears after the result part has gone and the bars
  // have finished their joined animation.
  s.Append(Fades::Show(victory));
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(ResultSettings::Current().victorySound);
  scene_.Tasks().Start(PlayVictoryAudioSequence(
      VictorySpeech(ResultSettings::Current().victory, winners, loser, static_cast<int>(players.size()))));
}

// The list is taken by value because the coroutine outlives the caller's temporary. Clips are
// added one after the other, which keeps their order, and playback waits until the victory part is
// visible.
Task<> Result::PlayVictoryAudioSequence(std::vector<ClipReference> clips) {
  for (ClipReference& clip : clips)
    if (clip.RuntimeKeyIsValid()) co_await victoryAudioSequence.Add(clip);
  Node* panel = &victory;
  co_await WaitUntil([panel] { return panel->ActiveInHierarchy(); });
  // The player may have tapped on while clips were loading; the speech must not start on a screen
  // that is being left.
  if (!leaving_) victoryAudioSequence.Play(0);
}

// Sets leaving_ before anything else, which blocks a second run and a speech that has not started
// yet.
void Result::OnVictoryNextClick() {
  if (leaving_) return;  // a second tap while the screen leaves
  leaving_ = true;
  GameManager* manager = GameManager::Instance();
  if (manager) manager->TrackGameEnd();
  victoryAudioSequence.FadeOut(false);
  Fades::Hide(canvasGroup);
  const std::string next = VictoryNextScene(manager ? manager->GetUser() : nullptr);
  // The game controls stay visible on the way to the share scene and fade out for the other
  // targets.
  if (next != scenes::Share)
    if (GlobalUi* ui = GlobalUi::Instance()) Fades::Hide(ui->gameControls);
  // Handed to the scene switch as the wait for the bars' fade; it stays null when there are no
  // bars.
  WaitFor bars = nullptr;
  if (PlayerScoreDisplayGroup* group = PlayerScoreDisplayGroup::Instance()) bars = Fades::Done(group->Hide());
  if (manager) manager->SwitchActiveScene(next, true, bars);
  if (AudioManager* audio = AudioManager::Instance()) audio->FadeOutMusic(5);
}

}  // namespace spl
