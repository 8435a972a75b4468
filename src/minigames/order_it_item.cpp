#include "minigames/order_it_item.h"

#include "audio/audio_manager.h"
#include "engine/anim/tweens.h"
#include "engine/render/shapes.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui.h"
#include "minigames/board_colors.h"

namespace spl {

using namespace engine;

namespace {
constexpr float DISC = 104;
constexpr float ICON_DISC = 112;

// Up and down only: the grabbed point (item coordinates) stays at the
// finger's height, so the way the finger moved before the drag began counts.
void MoveWithFinger(Node& item, const PointerEvent& e, Vec2 grabbed) {
  Vec2 finger;
  if (!e.LocalPosition(item, &finger)) return;
  const float rise = (finger.y - grabbed.y) * item.LocalScale().y;
  item.SetAnchoredPosition({item.AnchoredPosition().x, item.AnchoredPosition().y + rise});
}

void PlayOnce(const ClipReference& clip) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
}
}  // namespace

OrderItItem& OrderItItem::Add(Node& list, std::string name, Color neutral) {
  const Theme& theme = Theme::Default();
  Node& item = ui::Group(list, std::move(name));
  item.Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {WIDTH, HEIGHT});
  Node& body = ui::Group(item, "Body");
  Image& fill = ui::Box(body, "Fill", neutral).Rounded(theme.buttonRadius).Fill();
  fill.SetShadow({theme.shadow, {0, -6}, 14, theme.buttonRadius});
  fill.SetRaycastTarget(true);  // the card takes the finger
  Image& disc = ui::Box(body, "Disc", Color::Hex(0xFFFFFF)).Sprite(Shapes::Disc(DISC)).With([](Image& i) {
    i.SetType(ImageType::Sliced);
    i.Place({0, 0.5f}, {0.5f, 0.5f}, {26 + DISC / 2, 0}, {DISC, DISC});
  });
  Text& number = ui::Label(disc, "Enumeration", std::string("1"), TextStyle::Subhead).Fill().Wrap(false).Tint(neutral);
  Text& text = ui::Label(body, "Text", std::string(), TextStyle::Body)
                   .Fill(26 + DISC + 30, 10, 26 + ICON_DISC + 30, 10)
                   .Bold()
                   .Align(TextAlign::MiddleLeft)
                   .BestFit(44)
                   .Tint(TextOn(neutral));
  Image& iconSlot = ui::Box(body, "Icon", Color::Hex(0xFFFFFF)).Sprite(Shapes::Disc(ICON_DISC)).With([](Image& i) {
    i.SetType(ImageType::Sliced);
    i.Place({1, 0.5f}, {0.5f, 0.5f}, {-26 - ICON_DISC / 2, 0}, {ICON_DISC, ICON_DISC});
    i.SetActive(false);
  });
  // The hand of the hint, over the card's middle.
  Text& hand = ui::Label(item, "Pointer", std::string("☝"), TextStyle::Title)
                   .At(ui::Anchor::Bottom, {0, -110})
                   .Size(160, 160)
                   .Wrap(false)
                   .Tint(theme.text);
  hand.SetActive(false);
  OrderItItem& c = item.AddComponent<OrderItItem>(item, body, fill, number, text, iconSlot, hand, neutral);
  item.Events().beginDrag.Connect([&c](PointerEvent& e) { c.OnBeginDrag(e); });
  item.Events().drag.Connect([&c](PointerEvent& e) { c.OnDrag(e); });
  item.Events().endDrag.Connect([&c](PointerEvent& e) { c.OnEndDrag(e); });
  return c;
}

OrderItItem::OrderItItem(Node& rect, Node& b, Image& f, Text& e, Text& t, Node& icon, Node& hand, Color neutral)
    : rectTransform(rect), body(b), fill(f), enumerationText(e), text(t), iconSlot(icon), pointer(hand),
      neutralColor(neutral), tickColor(neutral) {}

OrderItItem::~OrderItItem() { hintSequence.Kill(); }

void OrderItItem::SetColor(const Color& c) {
  fill.SetColor(c);
  enumerationText.SetColor(c);
  text.SetColor(TextOn(c));
}

void OrderItItem::SetEnumeration(int place) {
  enumeration = place;
  enumerationText.SetText(std::to_string(place));
}

void OrderItItem::OnBeginDrag(PointerEvent& e) {
  IsDragged = true;
  KillTweens(rectTransform);
  rectTransform.SetSiblingIndex(static_cast<int>(rectTransform.Parent()->ChildCount()) - 1);
  // Grab the point where the finger went down, not where the drag threshold
  // was crossed.
  PointerEvent atPress = e;
  atPress.position = e.pressPosition;
  Vec2 local;
  if (atPress.LocalPosition(rectTransform, &local)) dragOffset = local;
  MoveWithFinger(rectTransform, e, dragOffset);
  BeginDrag.Emit(*this);
}

void OrderItItem::OnDrag(PointerEvent& e) {
  if (!IsDragged) return;
  MoveWithFinger(rectTransform, e, dragOffset);
  Drag.Emit(*this);
}

void OrderItItem::OnEndDrag(PointerEvent&) {
  if (!IsDragged) return;
  IsDragged = false;
  PlayOnce(dragSound);
  EndDrag.Emit(*this);
}

void OrderItItem::Solve(bool isFinal) {
  DoReset();
  iconSlot.SetActive(true);
  if (IsCorrect()) {
    resultIcon = &ResultIcon::Add(iconSlot, "Tick", ResultIcon::Kind::Tick, ICON_DISC * 0.7f);
    PlayOnce(correctSound);
    // Ticks revealed after the list went grey keep the neutral look.
    resultIcon->Init(isFinal || !isNeutralized ? tickColor : Theme::Default().mutedText);
  } else {
    resultIcon = &ResultIcon::Add(iconSlot, "Cross", ResultIcon::Kind::Cross, ICON_DISC * 0.7f);
    resultIcon->Init(Theme::Default().error);
    PlayOnce(incorrectSound);
    if (isFinal) {
      // The final answer shows every wrong card's right place.
      Sequence s = ui::Sequence(rectTransform);
      s.Append(DoScale(enumerationText, 0.0f, 0.25).SetEase(Ease::InQuad));
      s.AppendCallback([this] { enumerationText.SetText(std::to_string(CorrectEnumeration)); });
      s.Append(DoScale(enumerationText, 1.0f, 0.25));
    }
  }
  resultIcon->Show();
}

void OrderItItem::Neutralize(bool isFinal) {
  isNeutralized = true;
  DoColor(fill, neutralColor, 0.25).SetEase(Ease::Linear);
  DoColor(text, TextOn(neutralColor), 0.25).SetEase(Ease::Linear);
  if (isFinal) return;
  // After a wrong first answer the colours must not give the order away.
  DoColor(enumerationText, neutralColor, 0.25).SetEase(Ease::Linear);
  if (resultIcon && IsCorrect())
    for (Image* stroke : resultIcon->strokes) DoColor(*stroke, Theme::Default().mutedText, 0.25).SetEase(Ease::Linear);
}

void OrderItItem::DoReset() {
  isNeutralized = false;
  if (resultIcon) resultIcon->canvasGroup.Destroy();
  resultIcon = nullptr;
  iconSlot.SetActive(false);
  enumerationText.SetLocalScale({1, 1});
}

Sequence OrderItItem::Show() {
  Sequence s = ui::Sequence(rectTransform);
  s.Join(DoAnchorMin(body, {0, 0.5f}, 0.5).From()).Join(DoAnchorMax(body, {0, 0.5f}, 0.5).From());
  return s;
}

void OrderItItem::ShowHint(float distance) {
  if (hintSequence.IsActive()) return;
  rectTransform.SetSiblingIndex(static_cast<int>(rectTransform.Parent()->ChildCount()) - 1);
  Sequence s = ui::Sequence(rectTransform);
  s.AppendCallback([this] {
    pointer.SetActive(true);
    pointer.SetAlpha(0);
  });
  s.Join(DoFade(pointer, 1, 0.25).SetEase(Ease::Linear));
  s.Join(DoAnchorPosY(rectTransform, -distance, 0.5).SetRelative().SetEase(Ease::InOutQuad));
  s.AppendInterval(0.1);
  s.Append(DoAnchorPosY(rectTransform, distance, 0.5).SetRelative().SetEase(Ease::InOutQuad));
  s.Append(DoFade(pointer, 0, 0.25).SetEase(Ease::Linear));
  s.AppendCallback([this] { pointer.SetActive(false); });
  s.AppendInterval(2);
  s.SetLoops(-1);
  hintSequence = s;
}

void OrderItItem::HideHint() {
  hintSequence.Kill();
  hintSequence = {};
  DoFade(pointer, 0, 0.25).SetEase(Ease::Linear).OnComplete([this] { pointer.SetActive(false); });
}

}  // namespace spl
