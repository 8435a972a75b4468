// scroll_picker.h — a vertical picker wheel over a list of labels: flicked
// with a finger, it glides and snaps onto one item. Two kinds derive from it:
// ScrollPickerRestricted (a finite list with up and down buttons) and
// ScrollPickerUnrestricted (an endless wheel: after the last item the first).
//
//   auto& month = ScrollPickerUnrestricted::Add(row, "Month", {});
//   month.Init(monthNames);
//   month.Reset(4);                                  // May, no event
//   month.ItemSelected.Connect([&] { day.SetMaxSelectedItemIndex(...); });
//
// Geometry: the picker's scroll view is a window one item tall; item i sits
// at the vertical normalized position i x normalizedInterval (item 0 at the
// bottom, the last at the top), so ScrollUp goes to the next higher index.
//
// States: Default (at rest or under the finger) -> finger lifted ->
// Decelerating (gliding) -> slower than SNAP_SPEED -> Snapping (moving onto
// an item) -> arrived -> Default, where the selection is set and
// ItemSelected raised. A touch, ScrollTo or Reset returns to Default at any
// time and cancels the snap. While the picker rests it costs nothing per
// frame.
//
// Indices outside the allowed range are brought into it by
// ConstrainItemIndex (clamped by the restricted kind, wrapped by the endless
// one); an index above `maxSelectedItemIndex` (a day the month does not
// have) is never selected.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/frame_updates.h"
#include "engine/core/signal.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace spl {

// The direction in which an index is sought.
enum class ScrollMode { Up = 0, Down = 1, Nearest = 2 };
enum class ScrollState { Default = 0, Decelerating = 1, Snapping = 2 };

// Rounds to the nearest integer, halves to the even one (3.5 -> 4,
// 2.5 -> 2). A value within 1e-4 of a half counts as the half: positions
// come from float canvas units, and 3.5 items must not become 3.4999.
int RoundHalfToEven(double value);

// How a picker looks; the gallery and the screens pass their own.
struct ScrollPickerStyle {
  float width = 360;
  float itemHeight = 130;
  float fontSize = 64;
  float buttonSize = 120;  // the restricted picker's arrows
};

class ScrollPicker : public engine::NodeComponent {
 public:
  static constexpr float SNAP_SPEED = 50;       // canvas units per second: below it the glide snaps
  static constexpr float DIRECTION_SPEED = 20;  // above it the snap follows the glide's direction
  static constexpr double SNAP_SECONDS_PER_WHEEL = 1.6;  // snap time per normalized distance and item
  static constexpr double SCROLL_DURATION = 0.3;

  ScrollPicker(engine::Node& node, engine::Text& itemPrefab, engine::ScrollView& scrollRect);
  ~ScrollPicker() override;

  engine::Signal<> ItemSelected;
  engine::Node& node;
  engine::Text& itemPrefab;  // the look of one label (inactive)
  engine::ScrollView& scrollRect;
  int itemCount = 0;
  float normalizedInterval = 1;
  int selectedItemIndex = 0;
  int maxSelectedItemIndex = 0;
  ScrollState scrollState = ScrollState::Default;

  // Makes one item per label; the last one is the maximum.
  virtual void Init(const std::vector<std::string>& itemLabels);
  // Jumps to `selectedItemIndex` (brought into range) without animation or
  // event; `maxSelectedItemIndex` (capped at the last item) limits the choice.
  void Reset(int selectedItemIndex);
  virtual void Reset(int selectedItemIndex, int maxSelectedItemIndex);

  int SelectedItemIndex() const { return selectedItemIndex; }
  // Stores the selection and raises ItemSelected (no movement).
  virtual void SetSelectedItemIndex(int index);
  // A maximum below the selection moves the wheel to the new maximum.
  virtual void SetMaxSelectedItemIndex(int index);
  // The selection at rest; while moving, the item nearest to the window.
  int CurrentItemIndex() const;

  // The allowed index for `itemIndex`, sought in the direction of `mode`.
  virtual int ConstrainItemIndex(int itemIndex, ScrollMode scrollMode) const = 0;
  // The normalized position that shows `itemIndex`, reached by turning in
  // the direction of `mode` from where the wheel is.
  virtual float GetScrollPosition(int itemIndex, ScrollMode scrollMode) const = 0;

  // Bound to the picker's press and release.
  void OnPointerDown();
  void OnPointerUp();
  // Bound to buttons: one item up (higher index) or down.
  void ScrollUp();
  void ScrollDown();
  // Turns to `itemIndex` over 0.3 s and selects it at once.
  void ScrollTo(int itemIndex, ScrollMode scrollMode);

  // The scroll view's vertical normalized position.
  float Position() const;

 protected:
  // The restricted picker's buttons follow the selection.
  virtual void UpdateButtons(float durationFactor) { (void)durationFactor; }
  void StopScrollAnimations();
  void JumpTo(float position);
  engine::Tween AnimateTo(float position, double seconds);

 private:
  void Snap(float velocity);
  void WatchGlide(bool on);

  engine::Connection down_, up_;
  engine::UpdateSubscription glide_;
};

}  // namespace spl
