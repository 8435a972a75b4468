/*
 * Turns touches, button presses and direct calls into movement of a scroll view that ends on one
 * selected item. Lifting the finger starts a per-frame watch, which waits for the glide to slow
 * down and hands over to Snap; ScrollTo skips the glide and animates directly. Both go through the
 * derived class's ConstrainItemIndex and GetScrollPosition, which decide what lies beyond the
 * ends. Init must come before Reset, since the item count and interval it sets are used there.
 */
#include "ui/widgets/scroll_picker.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tweens.h"

namespace spl {

using namespace engine;

int RoundHalfToEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  // 2.49995 counts as 2.5 and gives 2, while 3.49995 counts as 3.5 and gives 4.
  if (std::fabs(fraction - 0.5) < 1e-4) {
    const auto lower = static_cast<long long>(floor);
    // The remainder is compared with 0 because it is -1 for negative odd numbers; -0.5 has floor
    // -1 and so gives 0.
    return static_cast<int>(lower % 2 == 0 ? lower : lower + 1);
  }
  return static_cast<int>(fraction < 0.5 ? floor : floor + 1);
}

ScrollPicker::ScrollPicker(Node& n, Text& prefab, ScrollView& scroll) : node(n), itemPrefab(prefab), scrollRect(scroll) {
  down_ = Connection(scrollRect.onPointerDown, [this](PointerEvent&) { OnPointerDown(); });
  up_ = Connection(scrollRect.onPointerUp, [this](PointerEvent&) { OnPointerUp(); });
}

// The snap's completion callback captures this picker, so its tween must not outlive it.
ScrollPicker::~ScrollPicker() { Tweens::Kill(this); }

void ScrollPicker::Init(const std::vector<std::string>& itemLabels) {
  itemCount = static_cast<int>(itemLabels.size());
  // Five items lie 0.25 apart. With fewer than two the interval is 1, which avoids dividing by
  // zero here and in CurrentItemIndex.
  normalizedInterval = itemCount < 2 ? 1.0f : 1.0f / static_cast<float>(itemCount - 1);
  maxSelectedItemIndex = itemCount - 1;
}

void ScrollPicker::Reset(int selected) { Reset(selected, itemCount - 1); }

void ScrollPicker::Reset(int selected, int maximum) {
  // The new maximum first: a selection beyond it (the 31st in a 30-day
  // month) would otherwise stay selected.
  maxSelectedItemIndex = std::min(maximum, itemCount - 1);
  selectedItemIndex = ConstrainItemIndex(selected, ScrollMode::Nearest);
  scrollState = ScrollState::Default;
  WatchGlide(false);
  StopScrollAnimations();
  JumpTo(normalizedInterval * static_cast<float>(selectedItemIndex));
  UpdateButtons(0);
}

void ScrollPicker::SetSelectedItemIndex(int index) {
  selectedItemIndex = index;
  ItemSelected.Emit();
  UpdateButtons(1);
}

void ScrollPicker::SetMaxSelectedItemIndex(int index) {
  maxSelectedItemIndex = index;
  // The new maximum is already stored, since ScrollTo constrains against it. This path also raises
  // ItemSelected.
  if (index < selectedItemIndex) ScrollTo(index, ScrollMode::Nearest);
  UpdateButtons(1);
}

int ScrollPicker::CurrentItemIndex() const {
  if (scrollState == ScrollState::Default) return selectedItemIndex;
  return RoundHalfToEven(Position() / normalizedInterval);
}

void ScrollPicker::OnPointerDown() {
  scrollState = ScrollState::Default;
  WatchGlide(false);
  StopScrollAnimations();
}

void ScrollPicker::OnPointerUp() {
  scrollState = ScrollState::Decelerating;
  WatchGlide(true);
}

void ScrollPicker::WatchGlide(bool on) {
  if (!on) {
    glide_.Reset();
    return;
  }
  if (glide_.Active()) return;
  glide_ = FrameUpdates::Add(UpdatePhase::Update, [this] {
    if (scrollState != ScrollState::Decelerating) {
      glide_.Reset();
      return;
    }
    // A finger held still has a low velocity too, and must not set off the snap.
    if (scrollRect.IsDragging()) return;  // the finger is still on it
    const float velocity = scrollRect.Velocity().y;
    if (std::fabs(velocity) < SNAP_SPEED) {
      glide_.Reset();
      Snap(velocity);
    }
  });
}

void ScrollPicker::Snap(float velocity) {
  scrollState = ScrollState::Snapping;
  scrollRect.StopMovement();
  const float position = Position();
  const double a = position / normalizedInterval;
  ScrollMode mode = ScrollMode::Nearest;
  int target = 0;
  // At 2.3 items a downward glide settles on 2 and an upward one on 3. The small tolerance keeps a
  // wheel at 2.99995 on item 3 instead of sending it down a whole item.
  if (velocity > DIRECTION_SPEED) {
    mode = ScrollMode::Down;
    target = static_cast<int>(std::floor(a + 1e-4));
  } else if (velocity < -DIRECTION_SPEED) {
    mode = ScrollMode::Up;
    target = static_cast<int>(std::ceil(a - 1e-4));
  } else {
    target = RoundHalfToEven(a);
  }
  const int index = ConstrainItemIndex(target, mode);
  const float end = GetScrollPosition(index, mode);
  // The time grows with the distance: among five items, half an interval is 0.125, and 0.125 x 5 x
  // 1.6 gives 1 s.
  const double seconds = std::fabs(end - position) * itemCount * SNAP_SECONDS_PER_WHEEL;
  AnimateTo(end, seconds).OnComplete([this, index] {
    // Default comes first, so that ItemSelected handlers asking for CurrentItemIndex get the
    // stored selection and not a rounded position.
    scrollState = ScrollState::Default;
    SetSelectedItemIndex(index);
  });
}

// ScrollTo stores its target at once, so two quick presses at item 3 aim for 4 and then 5, even
// while the wheel is still turning.
void ScrollPicker::ScrollUp() { ScrollTo(CurrentItemIndex() + 1, ScrollMode::Up); }

void ScrollPicker::ScrollDown() { ScrollTo(CurrentItemIndex() - 1, ScrollMode::Down); }

void ScrollPicker::ScrollTo(int itemIndex, ScrollMode scrollMode) {
  const int index = ConstrainItemIndex(itemIndex, scrollMode);
  scrollState = ScrollState::Default;
  WatchGlide(false);
  StopScrollAnimations();
  scrollRect.StopMovement();
  AnimateTo(GetScrollPosition(index, scrollMode), SCROLL_DURATION);
  SetSelectedItemIndex(index);
}

float ScrollPicker::Position() const { return scrollRect.NormalizedPosition().y; }

void ScrollPicker::StopScrollAnimations() { Tweens::Kill(this); }

void ScrollPicker::JumpTo(float position) { scrollRect.SetVerticalNormalizedPosition(position); }

Tween ScrollPicker::AnimateTo(float position, double seconds) {
  ScrollView* scroll = &scrollRect;
  return Tweens::To([scroll] { return scroll->NormalizedPosition().y; },
                    [scroll](float p) { scroll->SetVerticalNormalizedPosition(p); }, position, seconds)
      .SetTarget(this, 0);
}

}  // namespace spl
