/*
 * Builds two small panels that take their figures from the running game and pop in or fade out on
 * request. Each Add makes the nodes, attaches the component that holds references to them, and
 * fills in the current figure through Refresh. Both Show methods share PopIn, which scales two
 * nodes up one shortly after the other. Where the number or sign sits in a disc, Show animates the
 * disc, so the text must stay its direct child.
 */
#include "flow/phase_displays.h"

#include <cstdlib>

#include "app/game_manager.h"
#include "app/shared/ui_fades.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

namespace {
// Both parts are set to zero scale before the panel is seen, so neither flashes at full size. The
// second starts 0.1 s later and so ends at 0.5 s. Every call starts again from zero.
Sequence PopIn(Node& panel, Node& first, Node& second) {
  Fades::Init(panel, true);
  first.SetLocalScale({0, 0});
  second.SetLocalScale({0, 0});
  Sequence s = ui::Sequence(panel);
  s.Insert(0, DoScale(first, 1.0f, 0.4).SetEase(Ease::OutBack));
  s.Insert(0.1, DoScale(second, 1.0f, 0.4).SetEase(Ease::OutBack));
  return s;
}
}  // namespace

PhaseHeadline& PhaseHeadline::Add(Node& parent, std::string name) {
  Node& group = ui::Group(parent, std::move(name)).Size(700, 340);
  Text& headline = ui::Label(group, "Headline", ui::Key("PhaseSplash.Headline"), TextStyle::Headline)
                       .At(ui::Anchor::Top)
                       .Size(700, 110);
  Image& disc = ui::Box(group, "Disc", Theme::Default().accent).Sprite(Shapes::Disc(210)).At(ui::Anchor::Bottom)
                    .Size(210, 210);
  disc.SetType(ImageType::Sliced);
  Text& number = ui::Label(disc, "Number", std::string("1"), TextStyle::Title).Fill().Tint(Theme::Default().accentText);
  // The disc and its number pop in together.
  PhaseHeadline& h = group.AddComponent<PhaseHeadline>(group, headline, number);
  // Replaces the placeholder "1" with the real phase; without a game manager the placeholder
  // stays.
  h.Refresh();
  return h;
}

void PhaseHeadline::Refresh() {
  if (const GameManager* game = GameManager::Instance()) number.SetText(std::to_string(game->Phase()));
}

// The number's parent is the disc, so scaling it takes the number along.
Sequence PhaseHeadline::Show() { return PopIn(canvasGroup, headline, *number.Parent()); }
Tween PhaseHeadline::Hide() { return Fades::Hide(canvasGroup); }

PhaseScoreDisplay& PhaseScoreDisplay::Add(Node& parent, bool isCorrect, std::string name) {
  const Theme& theme = Theme::Default();
  Node& group = ui::Group(parent, std::move(name)).Size(400, 260);
  // The sign in a disc of its own, so the stake reads without colour too.
  Image& disc = ui::Box(group, "SignDisc", isCorrect ? theme.positive : theme.error).Sprite(Shapes::Disc(120))
                    .At(ui::Anchor::Top, {-80, -10})
                    .Size(120, 120);
  disc.SetType(ImageType::Sliced);
  // The sign is fixed here from isCorrect and does not follow the score's value; Refresh changes
  // the points alone.
  Text& sign = ui::Label(disc, "Sign", std::string(isCorrect ? "+" : "−"), TextStyle::Title).Fill()
                   .FontSize(96)
                   .Tint(theme.accentText);
  Text& score = ui::Label(group, "Score", std::string("0"), TextStyle::Title).At(ui::Anchor::Top, {70, -5}).Size(160, 130);
  ui::Label(group, "Caption", ui::Key(isCorrect ? "PhaseSplash.Correct" : "PhaseSplash.Incorrect"), TextStyle::Caption)
      .At(ui::Anchor::Bottom)
      .Size(400, 110);
  PhaseScoreDisplay& d = group.AddComponent<PhaseScoreDisplay>(group, sign, score, isCorrect);
  d.Refresh();
  return d;
}

void PhaseScoreDisplay::Refresh() {
  // The absolute value keeps the minus from showing twice: a score of -2 reads as the sign disc
  // plus "2".
  if (const GameManager* game = GameManager::Instance())
    scoreDisplay.SetText(std::to_string(std::abs(game->GetMiniGameScore(isCorrect, false))));
}

Sequence PhaseScoreDisplay::Show() { return PopIn(canvasGroup, *sign.Parent(), scoreDisplay); }
Tween PhaseScoreDisplay::Hide() { return Fades::Hide(canvasGroup); }

}  // namespace spl
