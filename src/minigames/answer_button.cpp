/*
 * Builds an answer bar out of UI nodes and animates it through choosing and solving. `Add` makes
 * the parts and hands them to the component as references. Two colours steer the rest: `color`,
 * set by `SetColor`, is what `Select` fades to, and `neutralColor`, fixed at construction, is what
 * `Deselect` fades to. `Solve` reads `IsCorrect`, so that must be set before, and puts a tick or
 * cross in the icon slot, which `DoReset` clears again.
 */
#include "minigames/answer_button.h"

#include "engine/render/shapes.h"
#include "engine/ui/ui.h"
#include "minigames/board_colors.h"

namespace spl {

using namespace engine;

namespace {
constexpr float DISC = 110;
constexpr float ICON_DISC = 124;
}  // namespace

AnswerButton& AnswerButton::Add(Node& slot, std::string name, const std::string& letter, Color neutral) {
  const Theme& theme = Theme::Default();
  auto button = ui::Button(slot, std::move(name), std::string()).Fill();
  if (Text* label = ui::LabelOf(button)) label->Destroy();
  button->SetColor({1, 1, 1, 0});  // the fill below is the picture; the whole bar takes the tap
  button->SetShadow({});
  Image& fill = ui::Box(button, "Fill", neutral).Rounded(theme.buttonRadius).Fill();
  fill.SetShadow({theme.shadow, {0, -6}, 14, theme.buttonRadius});
  Image& disc = ui::Box(button, "Disc", Color::Hex(0xFFFFFF)).Sprite(Shapes::Disc(DISC)).With([](Image& i) {
    i.SetType(ImageType::Sliced);
    i.Place({0, 0.5f}, {0.5f, 0.5f}, {30 + DISC / 2, 0}, {DISC, DISC});
  });
  Text& enumeration = ui::Label(disc, "Enumeration", letter, TextStyle::Subhead).Fill().Wrap(false).Tint(neutral);
  // Left inset 30 + 110 + 30 = 170, right inset 30 + 124 + 30 = 184. The room for the icon is kept
  // while it is hidden, so its arrival does not move the text.
  Text& text = ui::Label(button, "Text", std::string(), TextStyle::Body)
                   .Fill(30 + DISC + 30, 12, 30 + ICON_DISC + 30, 12)
                   .Bold()
                   .Align(TextAlign::MiddleLeft)
                   .BestFit(44)
                   .Tint(TextOn(neutral));
  Image& iconSlot = ui::Box(button, "Icon", Color::Hex(0xFFFFFF)).Sprite(Shapes::Disc(ICON_DISC)).With([](Image& i) {
    i.SetType(ImageType::Sliced);
    i.Place({1, 0.5f}, {0.5f, 0.5f}, {-30 - ICON_DISC / 2, 0}, {ICON_DISC, ICON_DISC});
    i.SetActive(false);
  });
  return button->AddComponent<AnswerButton>(button.Get(), fill, disc, enumeration, text, iconSlot, neutral);
}

AnswerButton::AnswerButton(Button& b, Image& f, Image& d, Text& e, Text& t, Node& icon, Color neutral)
    : rectTransform(b), button(b), fill(f), enumerationDisc(d), enumeration(e), text(t), iconSlot(icon),
      color(neutral), neutralColor(neutral) {}

void AnswerButton::SetColor(const Color& c) {
  color = c;
  fill.SetColor(c);
  enumeration.SetColor(c);
  text.SetColor(TextOn(c));
}

Sequence AnswerButton::Show() {
  Sequence s = ui::Sequence(rectTransform);
  // Grows out of its left edge: both anchors start there.
  s.Join(DoAnchorMin(rectTransform, {0, 0.5f}, 0.5).From()).Join(DoAnchorMax(rectTransform, {0, 0.5f}, 0.5).From());
  return s;
}

// Changes only what is drawn; `color` keeps its value, so `Select` still finds it after a
// `Deselect`.
Sequence AnswerButton::Colorize(const Color& c) {
  Sequence s = ui::Sequence(rectTransform);
  s.Join(DoColor(fill, c, 0.25).SetEase(Ease::Linear))
      .Join(DoColor(enumeration, c, 0.25).SetEase(Ease::Linear))
      .Join(DoColor(text, TextOn(c), 0.25).SetEase(Ease::Linear));
  return s;
}

Sequence AnswerButton::Select() { return Colorize(color); }
Sequence AnswerButton::Deselect() { return Colorize(neutralColor); }

void AnswerButton::PlaceIcon(ResultIcon::Kind kind) {
  // Removes the icon of an earlier call, which would otherwise stay beneath the new one.
  DoReset();
  iconSlot.SetActive(true);
  resultIcon = &ResultIcon::Add(iconSlot, kind == ResultIcon::Kind::Tick ? "Tick" : "Cross", kind, ICON_SIZE * 0.8f);
}

// A selected right answer keeps its fill and gets a tick in that colour; a selected wrong one
// fades to neutral and gets a cross. An unselected one fades to neutral too.
void AnswerButton::Solve(bool isSelected, bool isFinal, const Color& revealColor) {
  if (isSelected && IsCorrect) {
    PlaceIcon(ResultIcon::Kind::Tick);
    resultIcon->Init(fill.GetColor());
    DoScale(rectTransform, 1.05f, 0.2).SetEase(Ease::Flash, 2);
    resultIcon->Show();
  } else if (isSelected) {
    Deselect();
    PlaceIcon(ResultIcon::Kind::Cross);
    resultIcon->Init(Theme::Default().error);
    DoPunchAnchorPos(rectTransform, {15, 0}, 0.5, 10, 1);
    resultIcon->Show();
  } else {
    Deselect();
    if (!IsCorrect || !isFinal) return;
    // The right answer, revealed once no substitute can follow.
    Sequence s = ui::Sequence(rectTransform);
    s.AppendInterval(0.5);
    // `revealColor` is copied, since the callback runs half a second later, when the caller's
    // reference may be gone.
    s.AppendCallback([this, revealColor] {
      PlaceIcon(ResultIcon::Kind::Tick);
      resultIcon->Init(revealColor);
      resultIcon->Show();
      DoColor(enumeration, revealColor, 0.25).SetEase(Ease::Linear);
      DoScale(rectTransform, 1.05f, 0.2).SetEase(Ease::Flash, 2);
    });
  }
}

void AnswerButton::DoReset() {
  if (resultIcon) resultIcon->canvasGroup.Destroy();
  // The destroyed icon must not be reached through this pointer, and the null lets a second reset
  // skip the destroy.
  resultIcon = nullptr;
  iconSlot.SetActive(false);
}

}  // namespace spl
