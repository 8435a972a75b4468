// slider.h — a value between a minimum and a maximum, set by pressing or
// dragging along a track.
//
// The slider moves two optional parts as its value changes: the fill (its
// anchors span from the track's start to the value) and the handle (anchored
// at the value). Both must be children of the same track node, whose
// rectangle is the range the pointer maps onto. `WholeNumbers` rounds the
// value. Every change raises `onValueChanged`.
#pragma once
#include "engine/core/signal.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  explicit Slider(std::string name = "Slider") : Selectable(std::move(name)) {}

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  // Sets the range (max below min: swapped) and keeps the value inside it.
  void SetRange(float min, float max);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection d);

  Node* FillRect() const { return fill_; }
  void SetFillRect(Node* n);
  Node* HandleRect() const { return handle_; }
  void SetHandleRect(Node* n);

  Signal<float> onValueChanged;

  bool HandlesPointer(PointerEventKind kind) const override;
  void OnPointerDown(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEvent& e);

  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Node* fill_ = nullptr;
  Node* handle_ = nullptr;
};

}  // namespace engine
