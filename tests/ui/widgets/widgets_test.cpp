// The small widgets: slideshows (re-activation too), letters popping up,
// the placeholder's timing, the card's sides, the masked background, the
// field inside a list and the pulsing highlight.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/testing/driver.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui.h"
#include "ui/widgets/double_sided_image.h"
#include "ui/widgets/flash.h"
#include "ui/widgets/masked_background.h"
#include "ui/widgets/placeholder.h"
#include "ui/widgets/player_sprite_sequence.h"
#include "ui/widgets/scroll_view_input_field.h"
#include "ui/widgets/sprite_sequence.h"
#include "ui/widgets/underlaid_text.h"

using namespace spl;
using engine::Sprite;

namespace {

// Distinct one-texel pictures, told apart by their bitmap.
std::vector<Sprite> Pictures(int n) {
  std::vector<Sprite> out;
  for (int i = 0; i < n; ++i) out.push_back(Sprite::FromBitmap(std::make_shared<engine::Bitmap>(1, 1)));
  return out;
}

// Members are built in the order they are declared, and each needs the one above it: the driver's
// runtime makes the canvas, and the canvas holds the panel. GoogleTest builds a new fixture for
// each test, so no nodes or elapsed time carry over.
struct WidgetTest : ::testing::Test {
  engine::TestDriver driver{false};
  engine::Canvas& canvas = driver.GetRuntime().CreateCanvas("Canvas");
  // A panel to switch off, so activation comes from an ancestor.
  engine::Node& panel = engine::ui::Group(canvas, "Panel");
};

}  // namespace

// With a single slide the next index wraps straight back to 0, so the image and the temporary
// image hold the same sprite while they blend. The blend begins after the 1 s interval and must be
// over at 1.6 s, with the image opaque again.
TEST_F(WidgetTest, ASlideshowWithOneSlideBlendsToTheSameSlide) {
  const auto slides = Pictures(1);
  auto& show = SpriteSequence::Add(panel, "Show", slides, 1.0f);
  EXPECT_EQ(show.image.image.GetSprite(), slides[0]);
  driver.RunSeconds(1.1);  // the blend has begun
  EXPECT_EQ(show.index, 0);
  EXPECT_EQ(show.image.image.GetSprite(), slides[0]);
  EXPECT_EQ(show.image.tempImage.GetSprite(), slides[0]);
  EXPECT_LT(show.image.image.GetColor().a, 1.0f);
  driver.RunSeconds(0.5);
  EXPECT_EQ(show.image.image.GetColor().a, 1.0f);
}

TEST_F(WidgetTest, ASlideshowWrapsAndStartsAgainAtTheFirstSlideWhenShownAgain) {
  const auto slides = Pictures(3);
  auto& show = SpriteSequence::Add(panel, "Show", slides, 1.0f);
  // The extra 0.05 s puts each check just past a change: the slides change at 1 s and 2 s, giving
  // index 2 here, then wrap to 0 at 3 s and reach 1 at 4 s.
  driver.RunSeconds(2.05);
  EXPECT_EQ(show.index, 2);
  EXPECT_EQ(show.image.image.GetSprite(), slides[2]);
  driver.RunSeconds(1.0);
  EXPECT_EQ(show.index, 0);  // after the last, the first

  driver.RunSeconds(1.0);
  EXPECT_EQ(show.index, 1);
  panel.SetActive(false);
  driver.RunSeconds(3.0);
  EXPECT_EQ(show.index, 1);  // hidden, it does not go on
  panel.SetActive(true);
  // No frame runs between switching the panel on and these checks, so the return to the first
  // slide has to happen in the activation itself.
  EXPECT_EQ(show.index, 0);
  EXPECT_EQ(show.image.image.GetSprite(), slides[0]);
  driver.RunSeconds(1.05);
  EXPECT_EQ(show.index, 1);  // the interval counts from the new start
}

TEST_F(WidgetTest, APlayerSlideshowWrapsFromTheLastPlayerAndContinuesWhenShownAgain) {
  const auto figures = Pictures(4);  // by colour id
  // The show is added under an inactive panel so that playerColorIds is set before the first
  // activation picks a figure.
  panel.SetActive(false);
  auto& show = PlayerSpriteSequence::Add(panel, "Players", figures, 1.0f, 2);
  // The show's index counts players, while the figures are ordered by colour id, so each lookup
  // takes two steps: index 2 gives id 1 and figures[1], index 0 gives id 3 and figures[3].
  show.playerColorIds = [] { return std::vector<int>{3, 0, 1}; };
  panel.SetActive(true);
  EXPECT_EQ(show.image.GetSprite(), figures[1]);  // the third player is blue
  driver.RunSeconds(1.05);
  EXPECT_EQ(show.index, 0);
  EXPECT_EQ(show.image.GetSprite(), figures[3]);
  EXPECT_TRUE(show.tempImage.ActiveSelf());  // the old figure fades out above
  EXPECT_EQ(show.tempImage.GetSprite(), figures[1]);
  driver.RunSeconds(0.5);
  EXPECT_FALSE(show.tempImage.ActiveSelf());
  EXPECT_EQ(show.image.GetColor().a, 1.0f);

  panel.SetActive(false);
  driver.RunSeconds(2.0);
  panel.SetActive(true);
  // Unlike SpriteSequence, this show keeps its index while hidden. The 2 s spent switched off
  // don't advance it either.
  EXPECT_EQ(show.index, 0);  // it goes on from the player it showed last
  EXPECT_EQ(show.image.GetSprite(), figures[3]);
  driver.RunSeconds(1.05);
  // Index 1 is the player with colour id 0.
  EXPECT_EQ(show.image.GetSprite(), figures[0]);
}

TEST_F(WidgetTest, LettersAfterASpaceStartOneIntervalAfterTheLetterBefore) {
  auto& text = UnderlaidText::Add(panel, "Title", std::string("Ab cd"));
  text.rectTransform.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  text.rectTransform.SetSizeDelta({900, 200});
  EXPECT_EQ(text.underlay.GetText(), "Ab cd");
  text.Show();
  // Visible letters: A (0), b (1), c (3), d (4); each starts 0.1 s after the one before.
  auto started = [&](std::size_t i) { return text.text.CharacterScale(i) > 0 && text.underlay.CharacterScale(i) > 0; };
  // The space takes a character index but no interval of its own, so c starts at 0.2 s and d at
  // 0.3 s. If the space counted, c would not have started yet.
  driver.RunSeconds(0.25);  // A, b and c have started
  EXPECT_TRUE(started(0));
  EXPECT_TRUE(started(1));
  EXPECT_TRUE(started(3));
  EXPECT_FALSE(started(4));
  EXPECT_FLOAT_EQ(text.text.CharacterScale(4), 0.0f);
  driver.RunSeconds(0.1);
  EXPECT_TRUE(started(4));
  driver.RunSeconds(0.5);  // all done: 3 x 0.1 + 0.4
  for (std::size_t i : {0u, 1u, 3u, 4u}) EXPECT_FLOAT_EQ(text.text.CharacterScale(i), 1.0f) << i;
  // The space has no visible size to check, so it only has to match between the two layers.
  EXPECT_EQ(text.text.CharacterScale(2), text.underlay.CharacterScale(2));
}

TEST_F(WidgetTest, APlaceholderFadesInOverItsDurationWhenShorterThanAQuarterSecond) {
  auto& placeholder = Placeholder::Add(panel, "Placeholder", Pictures(1)[0]);
  struct Case {
    double duration;
    double at;
    float alpha;
  };
  // The fade takes the whole duration or a quarter second, whichever is shorter. Both cases are
  // read at its halfway point: 0.05 of 0.1 s, and 0.125 of 0.25 s.
  for (const Case& c : {Case{0.1, 0.05, 0.5f}, Case{1.0, 0.125, 0.5f}}) {
    placeholder.Hide(c.duration);
    driver.RunSeconds(c.at);
    EXPECT_TRUE(placeholder.image.ActiveSelf());
    EXPECT_NEAR(placeholder.image.Alpha(), c.alpha, 0.07f) << c.duration;
    // The scale grows from one half to full size over the whole duration, not over the fade: 0.75
    // in the first case, but only 0.5625 in the second.
    EXPECT_NEAR(placeholder.image.LocalScale().x, 0.5f + 0.5f * static_cast<float>(c.at / c.duration), 0.04f);
    EXPECT_FALSE(placeholder.particleSystem.IsPlaying());
    // Runs to 0.05 s past the end of the duration, where the image gives way to the particles.
    driver.RunSeconds(c.duration - c.at + 0.05);
    EXPECT_FALSE(placeholder.image.ActiveSelf()) << c.duration;
    EXPECT_TRUE(placeholder.particleSystem.IsPlaying());
    EXPECT_NEAR(placeholder.image.AnchoredPosition().x, 0.0f, 1e-3f);  // the shakes end where they began
    // Lets the particles finish, because the next round uses the same placeholder and expects them
    // not to be playing at first.
    driver.RunSeconds(1.5);
  }
}

TEST_F(WidgetTest, ACardShowsItsFrontFrom90To270Degrees) {
  struct Case {
    float degrees;
    bool front;
  };
  // Both limits belong to the front, and angles outside one turn are wrapped first: 460 counts as
  // 100, -90 as 270, -100 as 260, and -80 as 280, which is the back.
  for (const Case& c : {Case{0, false}, Case{89.9f, false}, Case{90, true}, Case{180, true}, Case{270, true},
                        Case{270.1f, false}, Case{360 + 100, true}, Case{-90, true}, Case{-100, true}, Case{-80, false}})
    EXPECT_EQ(DoubleSidedImage::ShowsFront(c.degrees), c.front) << c.degrees;

  const auto sides = Pictures(2);
  auto& card = DoubleSidedImage::Add(panel, "Card", sides[0], sides[1]);
  EXPECT_TRUE(card.back.ActiveSelf());
  EXPECT_FALSE(card.front.ActiveSelf());
  // Linear easing lets the checks turn time into degrees: 180 degrees in 0.6 s is 300 a second, so
  // 0.25 s gives 75 and 0.35 s gives 105.
  engine::DoRotateY(card.rectTransform, 180, 0.6).SetEase(engine::Ease::Linear);
  driver.RunSeconds(0.25);  // 75 degrees
  EXPECT_TRUE(card.back.ActiveSelf());
  driver.RunSeconds(0.1);  // 105 degrees
  EXPECT_TRUE(card.front.ActiveSelf());
  EXPECT_FALSE(card.back.ActiveSelf());
}

TEST_F(WidgetTest, AMaskedBackgroundCoversTheContainerWhereverTheWindowIs) {
  auto& container = engine::ui::Group(canvas, "Container").Fill(100, 200, 300, 50).Get();
  auto& window = engine::ui::Group(panel, "Window").At(engine::ui::Anchor::Center, {120, -340}).Size(200, 150).Get();
  // The window is off centre and doubled in size, so the background, as its child, only matches
  // the container if it makes up for both the position and the scale.
  window.SetLocalScale({2, 2});
  auto& masked = MaskedBackground::Add(window, Pictures(1)[0], &container);
  // A sibling added after the background, so that being rearmost means something.
  engine::ui::Box(window, "Frame", {1, 1, 1, 1});
  driver.RunFrames(1);
  // Compares world corners, because the two rectangles have different parents and their local
  // values would not be comparable.
  auto expectCovered = [&] {
    engine::Vec2 want[4], got[4];
    container.GetWorldCorners(want);
    masked.image.GetWorldCorners(got);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 0.01f);
      EXPECT_NEAR(got[i].y, want[i].y, 0.01f);
    }
    EXPECT_EQ(masked.image.SiblingIndex(), 0);  // rearmost
  };
  expectCovered();
  window.SetAnchoredPosition({-250, 400});
  // The background is fitted again during a frame, so one has to run after the move before the
  // corners are read.
  driver.RunFrames(1);
  expectCovered();
}

TEST_F(WidgetTest, AFieldInAListTakesTheKeyboardOnlyOnATap) {
  auto list = engine::ui::List(panel, "List").At(engine::ui::Anchor::Center).Size(800, 500);
  std::vector<engine::InputField*> fields;
  for (int i = 0; i < 6; ++i) {
    engine::InputField& f = engine::ui::Field(*list->Content(), "Field" + std::to_string(i), std::string("Name"));
    ScrollViewInputField::Add(f);
    fields.push_back(&f);
  }
  driver.RunFrames(2);
  const engine::Vec2 before = list->Content()->AnchoredPosition();
  // The drag begins on a field, which must pass it on to the list and not take it as a tap.
  ASSERT_TRUE(driver.Drag("Canvas/Panel/List/Viewport/Content/Field1", {0, 200}));
  EXPECT_FALSE(fields[1]->IsFocused());
  EXPECT_GT(list->Content()->AnchoredPosition().y, before.y + 100);  // the list moved

  driver.RunSeconds(2);
  ASSERT_TRUE(driver.Type("Canvas/Panel/List/Viewport/Content/Field3", "Anna"));
  EXPECT_EQ(fields[3]->GetText(), "Anna");
  // Typing takes the field through a whole edit: the text stays, while the focus is given up again
  // at the end.
  EXPECT_FALSE(fields[3]->IsFocused());
  EXPECT_FALSE(fields[3]->Interactable());  // disabled again once the edit ended
}

TEST_F(WidgetTest, AFlashPulsesToATenthAndBackWithoutEnd) {
  auto& star = engine::ui::Box(panel, "Star", {1, 1, 1, 1}).Get();
  Flash::Add(star);
  // One pulse down and up lasts 0.75 s, so the low points fall at 0.375 s and 1.125 s. The check
  // between them, at 0.675 s, is most of the way back up and leaves a wide margin.
  driver.RunSeconds(0.375);  // the first flash reaches its low point
  EXPECT_NEAR(star.GetColor().a, 0.1f, 0.03f);
  driver.RunSeconds(0.3);  // on its way back up
  EXPECT_GT(star.GetColor().a, 0.6f);
  driver.RunSeconds(0.45);  // the next loop's low point
  EXPECT_NEAR(star.GetColor().a, 0.1f, 0.03f);
}
