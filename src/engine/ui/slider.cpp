/*
 * Keeps a number inside a range and turns pointer positions on a track into that number. Changes
 * to the value pass through Set, which clamps, rounds, stores, moves the fill and handle, and then
 * notifies. Pointer presses and drags reach it through UpdateFromPointer and SetNormalizedValue.
 * UpdateVisuals goes the other way, from the value to anchors, so both must treat the direction
 * alike.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/pointer_event.h"

namespace engine {

void Slider::SetRange(float min, float max) {
  if (max < min) std::swap(min, max);
  min_ = min;
  max_ = max;
  // Setting the old value again pulls it into the new range and notifies if it moved: 8 becomes 5
  // when the range turns into 0 to 5.
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// An empty range gives 0 rather than a division by zero.
float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }
void Slider::SetNormalizedValue(float n) { Set(Lerp(min_, max_, Clamp01(n)), true); }

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(Node* n) {
  fill_ = n;
  UpdateVisuals();
}

void Slider::SetHandleRect(Node* n) {
  handle_ = n;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  // std::clamp needs min_ <= max_, which the swap in SetRange upholds.
  v = std::clamp(v, min_, max_);
  if (wholeNumbers_) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, because a new range shifts its normalized place. Listeners
  // are called last and so see the finished state.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Emit(value_);
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const bool horizontal = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
  const bool reverse = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  if (fill_) {
    Vec2 amin{0, 0}, amax{1, 1};
    float& lo = horizontal ? amin.x : amin.y;
    float& hi = horizontal ? amax.x : amax.y;
    // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the cross axis stays at 0
    // to 1.
    if (reverse)
      lo = 1 - n;
    else
      hi = n;
    fill_->SetAnchors(amin, amax);
  }
  if (handle_) {
    const float at = reverse ? 1 - n : n;
    // Starts from the present anchors so that the handle keeps its placement across the track.
    Vec2 amin = handle_->AnchorMin(), amax = handle_->AnchorMax();
    if (horizontal) {
      amin.x = amax.x = at;
    } else {
      amin.y = amax.y = at;
    }
    handle_->SetAnchors(amin, amax);
  }
}

bool Slider::HandlesPointer(PointerEventKind kind) const {
  return kind == PointerEventKind::Drag || kind == PointerEventKind::BeginDrag || Selectable::HandlesPointer(kind);
}

void Slider::UpdateFromPointer(const PointerEvent& e) {
  Node* track = handle_ && handle_->Parent() ? handle_->Parent() : fill_ && fill_->Parent() ? fill_->Parent() : this;
  Vec2 local;
  if (!e.LocalPosition(*track, &local)) return;
  const Rect r = track->LocalRect();
  const bool horizontal = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
  const float length = horizontal ? r.width : r.height;
  if (length <= 0) return;
  // With r.x = -100 and a width of 200, a local x of 50 gives 0.75, or 0.25 right to left. Points
  // beyond the ends are clamped by SetNormalizedValue.
  float n = horizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
  if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEvent& e) {
  if (IsInteractable()) UpdateFromPointer(e);
  Node::OnDrag(e);
}

}  // namespace engine
