/*
 * Draws one upright bar per player and animates its height, number and scale with tweens. A bar
 * keeps its visible height in height_, and UpdateLayoutSize turns that into node size and alpha,
 * so height and scale animations go through SetHeight or SetScale. The group builds the bars in
 * Init, staggers their Show, ShowIdle and Hide, and drives them from shared values in ShowWinners.
 * Tweens carry a target and a key so that they can be found and killed; their callbacks hold raw
 * pointers, so they must end before the bars do.
 */
#include "minigames/score_display_group.h"

#include <algorithm>
#include <cmath>

#include "app/game_manager.h"
#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/ui.h"
#include "minigames/result_settings.h"
#include "ui/player_pieces.h"
#include "ui/widgets/shape_pictures.h"

namespace spl {

using namespace engine;

namespace {
// Tween keys of a bar (the target is the bar's component).
constexpr int HEIGHT = 1, NUMBER = 2, SCALE = 3, VICTORY = 4;
constexpr float FADE_BELOW = 160;  // a lower bar fades with its height
constexpr float ICON_SIZE = 150;
constexpr float VICTORY_START_HEIGHT = 276;
constexpr double VICTORY_COUNT = 5.0;

// Dark text on the light colours (yellow), white on the others.
Color TextOn(const Color& c) {
  // The weights favour green, as the eye does: pure yellow (1, 1, 0) gives about 0.93 and takes
  // the dark text, pure red gives 0.21 and takes the light one.
  const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return luminance > 0.55f ? Theme::Default().text : Theme::Default().accentText;
}
}  // namespace

// ---------------------------------------------------------------------------
// PlayerScoreDisplay

PlayerScoreDisplay& PlayerScoreDisplay::Add(Node& row, float barWidth) {
  const Theme& theme = Theme::Default();
  Node& bar = ui::Group(row, "Bar");
  // With the pivot at the foot, a bar grows upward from the ground line when its height or scale
  // changes.
  bar.SetPivot({0.5f, 0});
  bar.SetAnchors({0, 0}, {0, 0});
  bar.SetSizeDelta({barWidth, 0});
  Image& fill = ui::Box(bar, "Fill", theme.track).Rounded(36).Fill();
  fill.SetShadow({theme.shadow, {0, -6}, 14, 36});
  // The badge sits on a white disc so that it stands out from a bar of its own colour.
  Image& icon = ui::Box(bar, "Icon", theme.panel).Sprite(Shapes::Disc(ICON_SIZE + 16));
  icon.SetType(ImageType::Sliced);
  // Anchored to the bar's top edge, with its centre 97 below it, so the badge rides up as the bar
  // grows.
  icon.Place({0.5f, 1}, {0.5f, 0.5f}, {0, -(ICON_SIZE / 2 + 22)}, {ICON_SIZE + 16, ICON_SIZE + 16});
  Text& score = ui::Label(bar, "Score", std::string("0"), TextStyle::Headline).Wrap(false)
                    .Align(TextAlign::MiddleCenter);
  // The badge's disc spans 14 to 180 below the top edge, so the number starts 14 under the disc.
  score.Place({0.5f, 1}, {0.5f, 1}, {0, -(ICON_SIZE + 44)}, {barWidth, 100});
  return bar.AddComponent<PlayerScoreDisplay>(bar, fill, icon, score);
}

PlayerScoreDisplay::PlayerScoreDisplay(Node& bar, Image& fill, Node& icon, Text& score)
    : rectTransform(bar), fills{&fill}, icon(icon), score(score) {
  // height_ is still 0 here, so a new bar starts out fully transparent and without height.
  UpdateLayoutSize();
}

PlayerScoreDisplay::~PlayerScoreDisplay() { Tweens::Kill(this); }

void PlayerScoreDisplay::SetHeight(float height) {
  height_ = height;
  UpdateLayoutSize();
}

float PlayerScoreDisplay::Scale() const { return rectTransform.LocalScale().y; }

void PlayerScoreDisplay::SetScale(float scale) {
  rectTransform.SetLocalScale({scale, scale});
  UpdateLayoutSize();
}

// Divides the visible height by the scale, so that scaling changes only the visible width. A bar
// 760 high at scale 1.375 gets a node about 552.7 high, which still looks 760 tall.
void PlayerScoreDisplay::UpdateLayoutSize() {
  const float scale = Scale();
  rectTransform.SetAlpha(Clamp01(height_ / FADE_BELOW));
  // Dividing by a scale near zero would give a huge or infinite height; the last size is kept
  // instead.
  if (std::fabs(scale) < 1e-4f) return;
  const float h = height_ / scale;
  rectTransform.SetSizeDelta({rectTransform.SizeDelta().x, h});
  rectTransform.Layout().preferredHeight = h;
  rectTransform.Layout().preferredWidth = rectTransform.SizeDelta().x;
}

// The player must not be null: it is dereferenced at once. The other methods do allow a bar
// without a player.
void PlayerScoreDisplay::Init(PlayerPtr player) {
  Player = std::move(player);
  const PlayerLook& look = PlayerLooks::Of(Player->Id);
  for (Image* f : fills) f->SetColor(look.color);
  ui::Ref<Image>(PlayerBadge(icon, "Badge", look, ICON_SIZE - 10)).At(ui::Anchor::Center);
  score.SetColor(TextOn(look.color));
  rectTransform.SetName("Bar" + std::to_string(Player->Index));
}

Sequence PlayerScoreDisplay::Show(double duration, Ease ease, int maxScore, float maxHeight) {
  // Happens when Show is called, not when the sequence reaches this bar, so in a staggered row no
  // number waits for its bar to start.
  score.SetActive(true);
  Sequence s = Tweens::NewSequence();
  Tween number = Tweens::To([this] { return currentScore; },
                            [this](int v) {
                              currentScore = v;
                              score.SetText(std::to_string(v));
                            },
                            Player ? Player->Score : 0, duration)
                     .SetEase(Ease::Linear)
                     .SetTarget(this, NUMBER);
  Tween grow = Tweens::To([this] { return height_; }, [this](float v) { SetHeight(v); },
                          CalculateHeight(maxScore, maxHeight), duration)
                   .SetEase(ease)
                   .SetTarget(this, HEIGHT);
  s.Join(number).Join(grow);
  return s;
}

Sequence PlayerScoreDisplay::ShowIdle() {
  score.SetActive(false);
  Sequence s = Tweens::NewSequence();
  s.Join(Tweens::To([this] { return height_; }, [this](float v) { SetHeight(v); }, IDLE_HEIGHT, 0.4)
             .SetTarget(this, HEIGHT));
  // The pulse is created only after the sink, so it starts from the height reached, 280. It loops
  // without end, so something else has to stop it: ShowWinners kills it explicitly, and Reset
  // kills it with the bar's other tweens.
  s.AppendCallback([this] {
    IdleTween = Tweens::To([this] { return height_; }, [this](float v) { SetHeight(v); }, IDLE_PULSE_HEIGHT, 0.5)
                    .SetEase(Ease::InOutFlash, 2)
                    .SetLoops(-1)
                    .SetTarget(this, HEIGHT);
  });
  return s;
}

Tween PlayerScoreDisplay::Hide() {
  // Only the stored number drops to 0; the label keeps its old text while the bar sinks.
  currentScore = 0;
  return Tweens::To([this] { return height_; }, [this](float v) { SetHeight(v); }, 0.0f, 0.5)
      .SetEase(Ease::InQuad)
      .SetTarget(this, HEIGHT);
}

void PlayerScoreDisplay::InstantiateVictoryEffect() {
  if (!Player) return;
  const PlayerLook& look = PlayerLooks::Of(Player->Id);
  // Behind the badge's white disc, centred on it.
  Node& effect = ui::Group(rectTransform, "VictoryEffect").NoHit();
  effect.Place(icon.AnchorMin(), {0.5f, 0.5f}, icon.AnchoredPosition(), icon.SizeDelta());
  // Taking the badge's own index moves the badge one place up, so the effect is drawn before it.
  effect.SetSiblingIndex(icon.SiblingIndex());
  Image& star = ui::Box(effect, "Star", Color::Hex(0xFFFFFF))
                    .Sprite(ShapePictures::Token(Shape::Star, Theme::Default().highlight, Theme::Default().text, 300, 0.04f));
  star.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  DoRotate(star, -72, 1.2).SetEase(Ease::OutQuad);
  auto& burst = effect.Add<ParticleBurst>("Burst");
  burst.colors = {look.color, Theme::Default().highlight, Theme::Default().panel};
  burst.count = 36;
  burst.Play();
}

void PlayerScoreDisplay::SetScore(int value) {
  // The cap lets one shared count serve every bar: while it runs to 6, a player with 3 points
  // counts to 3 and stays there.
  currentScore = Player ? std::min(value, Player->Score) : value;
  score.SetText(std::to_string(currentScore));
}

// Example: score 3 of 6 with maxHeight 488 gives 128 * 3 / 6 + 360 = 424. The first test also
// prevents a division by zero. A maxScore below the player's score would lift the bar above
// maxHeight.
float PlayerScoreDisplay::CalculateHeight(int maxScore, float maxHeight) const {
  if (maxScore <= 0 || !Player) return MIN_HEIGHT;
  return (maxHeight - MIN_HEIGHT) * static_cast<float>(Player->Score) / static_cast<float>(maxScore) + MIN_HEIGHT;
}

// ---------------------------------------------------------------------------
// PlayerScoreDisplayGroup

namespace {
HorizontalLayoutGroup& Row(Node& canvas, const ResultSettings& settings) {
  auto& row = canvas.AddChild(std::make_unique<HorizontalLayoutGroup>("PlayerScoreDisplayGroup"), 0);
  auto& group = static_cast<HorizontalLayoutGroup&>(row);
  group.Place({0.5f, 0}, {0.5f, 0}, {0, settings.bottom}, {1080, 1000});
  group.childAlignment = TextAlign::LowerCenter;
  // The row counts a bar's scaled width, so a winner's bar that widens pushes its neighbours aside
  // instead of covering them.
  group.childScaleWidth = true;
  group.spacing = settings.spacing;
  // The bars never take a touch: the screen under them stays usable.
  group.SetBlocksRaycasts(false);
  return group;
}
}  // namespace

// canvasGroup has to stay declared before horizontalLayoutGroup: members are initialised in
// declaration order, and the second is cast from the first.
PlayerScoreDisplayGroup::PlayerScoreDisplayGroup(Node& canvas, const ResultSettings& settings)
    : canvasGroup(Row(canvas, settings)),
      horizontalLayoutGroup(static_cast<HorizontalLayoutGroup&>(canvasGroup)),
      spacing(settings.spacing),
      maxWidth(settings.maxWidth),
      barWidth(settings.barWidth) {}

PlayerScoreDisplayGroup::~PlayerScoreDisplayGroup() { Tweens::Kill(this); }

void PlayerScoreDisplayGroup::Init() {
  Reset();
  GameManager* manager = GameManager::Instance();
  // Without a game manager the row stays empty, as the Reset above has already removed the old
  // bars.
  if (!manager) return;
  for (const PlayerPtr& p : manager->Players()) {
    PlayerScoreDisplay& bar = PlayerScoreDisplay::Add(horizontalLayoutGroup, barWidth);
    bar.Init(p);
    PlayerScoreDisplays.push_back(&bar);
  }
}

void PlayerScoreDisplayGroup::Reset() {
  // The group's tweens go first, because their callbacks hold raw pointers to the bars destroyed
  // below. Each bar's own tweens follow just before its node is destroyed.
  Tweens::Kill(this);  // a victory still running
  // Undoes the narrower gap that FitRow may have left behind.
  horizontalLayoutGroup.spacing = spacing;
  for (PlayerScoreDisplay* bar : PlayerScoreDisplays) {
    Tweens::Kill(bar);
    bar->rectTransform.Destroy();
  }
  PlayerScoreDisplays.clear();
}

Sequence PlayerScoreDisplayGroup::Show() { return Show(HighestScore(), 488); }

Sequence PlayerScoreDisplayGroup::Show(int maxScore, float maxHeight) {
  Sequence s = Tweens::NewSequence();
  // The delays overlap the animations: with four bars the last starts at 0.3 s, and the whole row
  // is done at 1.05 s.
  for (std::size_t i = 0; i < PlayerScoreDisplays.size(); ++i)
    s.Insert(0.1 * static_cast<double>(i), PlayerScoreDisplays[i]->Show(0.75, Ease::OutBack, maxScore, maxHeight));
  return s;
}

Sequence PlayerScoreDisplayGroup::ShowIdle() {
  Sequence s = Tweens::NewSequence();
  for (std::size_t i = 0; i < PlayerScoreDisplays.size(); ++i)
    s.Insert(0.1 * static_cast<double>(i), PlayerScoreDisplays[i]->ShowIdle());
  return s;
}

Sequence PlayerScoreDisplayGroup::Hide() {
  Sequence s = Tweens::NewSequence();
  for (std::size_t i = 0; i < PlayerScoreDisplays.size(); ++i)
    s.Insert(0.1 * static_cast<double>(i), PlayerScoreDisplays[i]->Hide());
  return s;
}

// Zero winners also takes the default, but then there is no winner's bar to scale.
float PlayerScoreDisplayGroup::WinnerScale(int winners) {
  switch (winners) {
    case 1: return 1.375f;
    case 2: return 1.28125f;
    case 3: return 1.25f;
    default: return 1.1875f;
  }
}

Sequence PlayerScoreDisplayGroup::ShowWinners(const std::vector<PlayerPtr>& winners, float maxHeight) {
  const int maxScore = HighestScore();
  // A snapshot of raw pointers, taken at the call and used for as long as the sequence runs. Bars
  // must therefore go only through Reset, which kills the group's tweens before it destroys them.
  std::vector<PlayerScoreDisplay*> bars = PlayerScoreDisplays;
  std::vector<PlayerScoreDisplay*> winnerBars;
  for (const PlayerPtr& w : winners)
    if (PlayerScoreDisplay* bar = DisplayOf(*w)) winnerBars.push_back(bar);
  Sequence s = Tweens::NewSequence();
  // Deferred to the start of the sequence, so idle bars keep pulsing until the victory begins. Any
  // height tween still running would overwrite the heights set by the shared rise, so both the
  // pulse and a sink are killed.
  s.AppendCallback([bars] {
    for (PlayerScoreDisplay* bar : bars) {
      bar->IdleTween.Kill();
      Tweens::KillProperty(bar, HEIGHT);
      bar->score.SetActive(true);
    }
  });
  // One shared height drives all bars, so they rise level and each stops at its own. With
  // maxHeight 760, a bar with half the top score ends at 560 and stops after about 2.9 s of the 5,
  // while its number stops at about 2.5 s.
  Tween rise = Tweens::FromTo([this] { return sharedHeight_; },
                              [this, bars, maxScore, maxHeight](float v) {
                                sharedHeight_ = v;
                                for (PlayerScoreDisplay* bar : bars)
                                  bar->SetHeight(std::min(v, bar->CalculateHeight(maxScore, maxHeight)));
                              },
                              VICTORY_START_HEIGHT, maxHeight, VICTORY_COUNT)
                   .SetEase(Ease::Linear)
                   .SetTarget(this, HEIGHT);
  Tween count = Tweens::FromTo([this] { return sharedScore_; },
                               [this, bars](int v) {
                                 sharedScore_ = v;
                                 for (PlayerScoreDisplay* bar : bars) bar->SetScore(v);
                               },
                               0, maxScore, VICTORY_COUNT)
                    .SetEase(Ease::Linear)
                    .SetTarget(this, NUMBER);
  s.Append(rise).Join(count);
  s.AppendCallback([winnerBars] {
    for (PlayerScoreDisplay* bar : winnerBars) bar->InstantiateVictoryEffect();
  });
  const float widest = WinnerScale(static_cast<int>(winners.size()));
  s.Append(Tweens::FromTo([this] { return sharedScale_; },
                          [this, winnerBars](float v) {
                            sharedScale_ = v;
                            for (PlayerScoreDisplay* bar : winnerBars) bar->SetScale(v);
                            // The widths change with each step of the scale, so the gaps are
                            // worked out again each time.
                            FitRow();
                          },
                          1.0f, widest, 0.25)
               .SetTarget(this, SCALE));
  s.SetTarget(this, VICTORY);
  return s;
}

// Example: with maxWidth 1000, four bars 940 wide in sum and a spacing of 30, the row would need
// 1030, so the gap becomes (1000 - 940) / 3 = 20. If the bars alone are wider than maxWidth, the
// gap turns negative and they overlap. The test on n also keeps a single bar from dividing by
// zero.
void PlayerScoreDisplayGroup::FitRow() {
  const std::size_t n = PlayerScoreDisplays.size();
  float sum = 0;
  for (PlayerScoreDisplay* bar : PlayerScoreDisplays)
    sum += bar->rectTransform.Size().x * bar->rectTransform.LocalScale().x;
  if (n > 1 && maxWidth < sum + spacing * static_cast<float>(n - 1))
    horizontalLayoutGroup.spacing = (maxWidth - sum) / static_cast<float>(n - 1);
  else
    horizontalLayoutGroup.Apply();
}

PlayerScoreDisplay* PlayerScoreDisplayGroup::DisplayOf(const Player& player) const {
  // Compares object identity, not Id or Index: a copy of a player finds no bar.
  for (PlayerScoreDisplay* bar : PlayerScoreDisplays)
    if (bar->Player.get() == &player) return bar;
  return nullptr;
}

int PlayerScoreDisplayGroup::HighestScore() const {
  // Starting from 0 means that an empty row or scores all below zero give 0, which CalculateHeight
  // answers with MIN_HEIGHT.
  int best = 0;
  for (PlayerScoreDisplay* bar : PlayerScoreDisplays)
    if (bar->Player) best = std::max(best, bar->Player->Score);
  return best;
}

}  // namespace spl
