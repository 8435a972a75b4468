// The scroll pickers: snapping (halves to even), the restricted picker's
// buttons and maximum, the endless wheel's wrapping and constraints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/driver.h"
#include "engine/ui/text.h"
#include "ui/widgets/scroll_picker_restricted.h"
#include "ui/widgets/scroll_picker_unrestricted.h"

using namespace spl;

namespace {

// Labels count from 1 and indices from 0: index 27 shows "28". The day tests below rely on this
// shift.
std::vector<std::string> Numbers(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i));
  return out;
}

const std::vector<std::string> MONTHS = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The order of the members matters: the canvas comes from the driver's runtime, so the driver has
// to be built first.
struct PickerTest : ::testing::Test {
  engine::TestDriver driver{false};
  engine::Canvas& canvas = driver.GetRuntime().CreateCanvas("Canvas");
  int selections = 0;

  // The event is connected after Reset, so choosing the start item is not counted. Tests that make
  // several pickers or move one beforehand set selections back to 0 themselves.
  template <typename Picker>
  Picker& Make(const std::vector<std::string>& labels, int selected) {
    Picker& p = Picker::Add(canvas, "Picker");
    p.Init(labels);
    p.Reset(selected);
    p.ItemSelected.Connect([this] { ++selections; });
    driver.RunFrames(2);
    return p;
  }
  // Lets the picker come to rest (a snap takes up to 1.6 s per wheel).
  void Settle(ScrollPicker& p) {
    // Waits at most 10 s for the state to return to Default, then a little longer so that the
    // position can be compared with that of an item.
    ASSERT_TRUE(driver.RunUntil([&] { return p.scrollState == ScrollState::Default; }, 10));
    driver.RunSeconds(0.4);
  }
  // Takes a float so that a test can ask for a place between two items, such as 3.5. On the
  // endless wheel the item may lie outside the list: with twelve months, 12 is January one turn on
  // and -1 is December one turn back.
  static float ItemPosition(const ScrollPicker& p, float item) { return p.normalizedInterval * item; }
};

// The label shown in the window of an endless wheel.
std::string ShownLabel(ScrollPickerUnrestricted& p) {
  // Looks for the label whose lower and upper edges enclose the window's position. The upper edge
  // is excluded, so a position exactly between two adjoining labels counts for one of them.
  engine::Vec2 window = p.scrollRect.WorldPosition();
  for (engine::Text* t : p.visibleItems) {
    engine::Vec2 corners[4];
    t->GetWorldCorners(corners);
    if (corners[0].y <= window.y && window.y < corners[1].y) return t->GetText();
  }
  return "<none>";
}

}  // namespace

TEST(RoundHalfToEven, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    double value;
    int rounded;
  };
  // Values close to a half count as a half: 3.49995 goes to 4 and 2.50004 to 2, where plain
  // rounding would give 3 for both. The tolerance absorbs the small errors of a computed scroll
  // position.
  for (const Case& c : {Case{3.5, 4}, Case{2.5, 2}, Case{3.49995, 4}, Case{2.50004, 2}, Case{3.4, 3}, Case{3.6, 4},
                        Case{-0.5, 0}, Case{-1.5, -2}, Case{0.0, 0}})
    EXPECT_EQ(RoundHalfToEven(c.value), c.rounded) << c.value;
}

TEST_F(PickerTest, APickerWithOneLabelHasIntervalOneAndOnlyIndexZero) {
  auto& restricted = Make<ScrollPickerRestricted>({"Nur"}, 0);
  EXPECT_EQ(restricted.normalizedInterval, 1.0f);
  EXPECT_EQ(restricted.maxSelectedItemIndex, 0);
  // With a single item both directions are blocked at once, so neither step changes the index and
  // both buttons fade out.
  restricted.ScrollUp();
  EXPECT_EQ(restricted.SelectedItemIndex(), 0);
  restricted.ScrollDown();
  EXPECT_EQ(restricted.SelectedItemIndex(), 0);
  driver.RunSeconds(0.3);
  EXPECT_EQ(restricted.upButton.Alpha(), 0.0f);
  EXPECT_EQ(restricted.downButton.Alpha(), 0.0f);
  EXPECT_FALSE(restricted.upButton.Interactable());
}

TEST_F(PickerTest, ASlowReleaseSnapsToTheNearestItemWithHalvesToEven) {
  struct Case {
    float at;
    int snapsTo;
  };
  for (const Case& c : {Case{3.5f, 4}, Case{2.5f, 2}, Case{3.3f, 3}, Case{6.7f, 7}}) {
    auto& p = Make<ScrollPickerRestricted>(Numbers(10), 0);
    selections = 0;
    // Setting the position between press and release, with no frames in between, stands for a
    // finger that lets go without a flick. The picker then has to choose the item by distance
    // alone.
    p.OnPointerDown();
    p.scrollRect.SetVerticalNormalizedPosition(ItemPosition(p, c.at));
    p.OnPointerUp();
    EXPECT_EQ(p.scrollState, ScrollState::Decelerating);
    Settle(p);
    EXPECT_EQ(p.SelectedItemIndex(), c.snapsTo) << "released at " << c.at;
    EXPECT_NEAR(p.Position(), ItemPosition(p, static_cast<float>(c.snapsTo)), 1e-3f);
    // One release raises one event, however long the wheel takes to settle.
    EXPECT_EQ(selections, 1);
    // The next case makes another picker of the same name on this canvas, so the old one is
    // removed first and a frame runs in between. The reference p must not be used after this.
    p.node.Destroy();
    driver.RunFrames(1);
  }
}

TEST_F(PickerTest, AFlickGlidesOnAndSnapsInItsDirection) {
  auto& p = Make<ScrollPickerRestricted>(Numbers(30), 20);
  // Dragging the content up turns towards the lower items.
  ASSERT_TRUE(driver.Drag("Canvas/Picker/ScrollView", {0, 400}, 4));
  EXPECT_EQ(p.scrollState, ScrollState::Decelerating);
  const float released = p.Position();
  Settle(p);
  EXPECT_LT(p.Position(), released);  // it glided on
  // An index below 17 means at least four items down from the start at 20.
  EXPECT_LT(p.SelectedItemIndex(), 17);
  EXPECT_NEAR(p.Position(), ItemPosition(p, static_cast<float>(p.SelectedItemIndex())), 1e-3f);
}

TEST_F(PickerTest, TheUpButtonFadesOutAtTheTopAndBackInBelowIt) {
  // Item 8 is one below the last, so a single tap reaches the top.
  auto& p = Make<ScrollPickerRestricted>(Numbers(10), 8);
  EXPECT_EQ(p.upButton.Alpha(), 1.0f);
  ASSERT_TRUE(driver.Tap("Canvas/Picker/UpButton/Button"));
  EXPECT_EQ(p.SelectedItemIndex(), 9);
  // The button is locked at once, while its fade is still to come; a quick second tap therefore
  // cannot slip in.
  EXPECT_FALSE(p.upButton.Interactable());
  // Halfway through the fade the alpha should be near 0.5; the loose bounds allow for frame steps.
  // The further 0.15 s makes 0.25 s in all, past the end of the fade.
  driver.RunSeconds(0.1);
  EXPECT_GT(p.upButton.Alpha(), 0.2f);  // fading over 0.2 s
  EXPECT_LT(p.upButton.Alpha(), 0.8f);
  driver.RunSeconds(0.15);
  EXPECT_EQ(p.upButton.Alpha(), 0.0f);
  EXPECT_EQ(p.downButton.Alpha(), 1.0f);
  // A faded button takes no taps.
  ASSERT_TRUE(driver.Tap("Canvas/Picker/UpButton/Button"));
  // The tap itself succeeds, yet the selection stays where it was.
  EXPECT_EQ(p.SelectedItemIndex(), 9);
  ASSERT_TRUE(driver.Tap("Canvas/Picker/DownButton/Button"));
  EXPECT_EQ(p.SelectedItemIndex(), 8);
  EXPECT_TRUE(p.upButton.Interactable());
}

TEST_F(PickerTest, LoweringTheMaximumBelowTheSelectionScrollsToTheNewMaximum) {
  auto& p = Make<ScrollPickerRestricted>(Numbers(31), 30);
  selections = 0;
  // Like changing from a month of 31 days to one of 28: index 30, the 31st, has to give way to
  // index 27, the 28th.
  p.SetMaxSelectedItemIndex(27);
  EXPECT_EQ(p.SelectedItemIndex(), 27);
  EXPECT_EQ(selections, 1);  // at once, before the wheel arrives
  driver.RunSeconds(0.35);
  EXPECT_NEAR(p.Position(), ItemPosition(p, 27), 1e-3f);
  EXPECT_FALSE(p.upButton.Interactable());
  // Called directly, past the locked button: the maximum holds in ScrollUp as well.
  p.ScrollUp();
  EXPECT_EQ(p.SelectedItemIndex(), 27);
  // A maximum above the selection changes nothing but the buttons.
  p.SetMaxSelectedItemIndex(30);
  EXPECT_EQ(p.SelectedItemIndex(), 27);
  EXPECT_TRUE(p.upButton.Interactable());
}

TEST_F(PickerTest, ResetKeepsTheSelectionWithinTheNewMaximumAndRaisesNoEvent) {
  auto& restricted = Make<ScrollPickerRestricted>(Numbers(31), 30);
  selections = 0;
  // The second argument is the new maximum, so the wish for 30 is cut to 27. No frame runs before
  // the position is checked: Reset jumps, it does not turn.
  restricted.Reset(30, 27);
  EXPECT_EQ(restricted.SelectedItemIndex(), 27);
  EXPECT_NEAR(restricted.Position(), ItemPosition(restricted, 27), 1e-3f);
  restricted.Reset(50);  // the maximum is the last item again
  EXPECT_EQ(restricted.SelectedItemIndex(), 30);
  EXPECT_EQ(selections, 0);
}

TEST_F(PickerTest, UpFromDecemberTurnsOneStepForwardToJanuary) {
  auto& p = Make<ScrollPickerUnrestricted>(MONTHS, 11);
  EXPECT_EQ(ShownLabel(p), "Dezember");
  p.ScrollUp();
  // The index wraps to 0 while the position runs on to item 12, one past December. Going to item 0
  // instead would turn the wheel back through the whole year.
  EXPECT_EQ(p.SelectedItemIndex(), 0);
  driver.RunFrames(6);
  EXPECT_GT(p.Position(), ItemPosition(p, 11));  // forwards, not eleven back
  driver.RunSeconds(0.3);
  EXPECT_NEAR(p.Position(), ItemPosition(p, 12), 1e-3f);
  EXPECT_EQ(ShownLabel(p), "Januar");
  // And back down over the seam.
  p.ScrollDown();
  EXPECT_EQ(p.SelectedItemIndex(), 11);
  driver.RunSeconds(0.35);
  EXPECT_NEAR(p.Position(), ItemPosition(p, 11), 1e-3f);
  EXPECT_EQ(ShownLabel(p), "Dezember");
}

TEST_F(PickerTest, TheEndlessWheelKeepsTurningTheSameWay) {
  auto& p = Make<ScrollPickerUnrestricted>(MONTHS, 10);
  // The pause lets one turn finish before the next begins.
  for (int i = 0; i < 14; ++i) {
    p.ScrollUp();
    driver.RunSeconds(0.35);
  }
  EXPECT_EQ(p.SelectedItemIndex(), 0);  // 10 + 14 = 24 = two whole turns
  // The position is not folded back into the first turn: it stands at item 24, although the index
  // is 0 again.
  EXPECT_NEAR(p.Position(), ItemPosition(p, 24), 1e-3f);
  EXPECT_EQ(ShownLabel(p), "Januar");
}

TEST_F(PickerTest, ADayBeyondTheMonthLandsOnItsLastDayOrOnTheFirst) {
  auto& day = Make<ScrollPickerUnrestricted>(Numbers(31), 0);
  day.maxSelectedItemIndex = 29;  // a 30-day month
  struct Case {
    int index;
    ScrollMode mode;
    int result;
  };
  // Indices 0 to 29 are allowed on a wheel of 31. Index 30 goes on to 0 with Up and back to 29
  // with Down; for Nearest both are one step away, and the tie goes forward to 0. Indices off the
  // wheel are wrapped first: 31 becomes 0, -1 becomes 30 and then 29 with Down, and -2 becomes 29,
  // which is allowed.
  for (const Case& c : {Case{30, ScrollMode::Up, 0}, Case{30, ScrollMode::Down, 29}, Case{30, ScrollMode::Nearest, 0},
                        Case{29, ScrollMode::Nearest, 29}, Case{-1, ScrollMode::Down, 29}, Case{31, ScrollMode::Up, 0},
                        Case{-2, ScrollMode::Nearest, 29}})
    EXPECT_EQ(day.ConstrainItemIndex(c.index, c.mode), c.result) << c.index << " mode " << static_cast<int>(c.mode);
  day.maxSelectedItemIndex = 27;  // February: from the 30th the 28th is further than the 1st
  // Index 29 is two steps from 27 and two from 31, which is 0 again, so the tie goes forward as
  // above. Index 28 is one step from 27 and three from 31, so it goes back.
  EXPECT_EQ(day.ConstrainItemIndex(29, ScrollMode::Nearest), 0);
  EXPECT_EQ(day.ConstrainItemIndex(28, ScrollMode::Nearest), 27);

  // The 31st selected, the month shrinks to 30 days: one step back to the 30th.
  day.maxSelectedItemIndex = 30;
  day.Reset(30);
  // Lowering the maximum moves the selection down to it, whereas Nearest would send index 30 on to
  // 0.
  day.SetMaxSelectedItemIndex(29);
  EXPECT_EQ(day.SelectedItemIndex(), 29);
  driver.RunSeconds(0.35);
  EXPECT_NEAR(day.Position(), ItemPosition(day, 29), 1e-3f);
  EXPECT_EQ(ShownLabel(day), "30");
}

TEST_F(PickerTest, TheWheelTurnsToTheNearestOccurrenceNeverAcrossItAll) {
  auto& p = Make<ScrollPickerUnrestricted>(MONTHS, 1);
  struct Case {
    int index;
    ScrollMode mode;
    float item;  // unwrapped, from February (1)
  };
  // The call computes a target without turning the wheel, so the cases all start from 1. December
  // is ten steps up or two down, hence -1. July to August shows the limit: index 7 is six steps
  // either way and goes up, index 8 is seven up but five down, hence -4.
  for (const Case& c : {Case{11, ScrollMode::Nearest, -1}, Case{6, ScrollMode::Nearest, 6}, Case{11, ScrollMode::Up, 11},
                        Case{0, ScrollMode::Up, 12}, Case{2, ScrollMode::Down, -10}, Case{1, ScrollMode::Down, 1},
                        Case{7, ScrollMode::Nearest, 7}, Case{8, ScrollMode::Nearest, -4}})
    EXPECT_NEAR(p.GetScrollPosition(c.index, c.mode), ItemPosition(p, c.item), 1e-4f) << c.index;
}
