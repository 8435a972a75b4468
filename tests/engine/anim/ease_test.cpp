/*
 * Checks the easing curves as plain numbers: their values at fixed points, the peak of the
 * overshooting curve, the effect of the extra parameter, and the way from a curve to its name and
 * back. EaseValue takes a curve, a time from 0 to 1 and an optional parameter, read as overshoot
 * by the back curves and as the number of flashes by the flash curves. The tests use no clock and
 * no tweens, so they need no fixture and no particular order.
 */
#include <gtest/gtest.h>

#include "engine/anim/ease.h"

using namespace engine;

TEST(Ease, ValuesAtKnownPoints) {
  struct Case {
    Ease ease;
    float at0, atQuarter, atHalf, at1;
  };
  // The quarter point tells similar curves apart: InQuad gives 0.25 * 0.25 = 0.0625, OutQuad 1 -
  // 0.75 * 0.75 = 0.4375. Only the input is clamped; the back curves must be free to leave the
  // range 0 to 1.
  const Case cases[] = {
      {Ease::Linear, 0, 0.25f, 0.5f, 1},
      {Ease::InQuad, 0, 0.0625f, 0.25f, 1},
      {Ease::OutQuad, 0, 0.4375f, 0.75f, 1},
      {Ease::InOutQuad, 0, 0.125f, 0.5f, 1},
      {Ease::InOutSine, 0, 0.1464466f, 0.5f, 1},
      {Ease::InBack, 0, -0.0641365f, -0.0876975f, 1},
      {Ease::OutBack, 0, 0.8174097f, 1.0876975f, 1},
      {Ease::Flash, 0, 0.7071068f, 1, 0},      // two flashes: to the target and back
      {Ease::InOutFlash, 0, 0.5f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 0), c.at0);
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.atQuarter, 1e-5);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 1), c.at1);
    // Out of range input is clamped.
    EXPECT_FLOAT_EQ(EaseValue(c.ease, -3), c.at0);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 7), c.at1);
  }
}

TEST(Ease, OutBackPeaksAtAboutOnePointOneNearTwoThirds) {
  float peak = 0, peakAt = 0;
  // Steps of 0.001 locate the peak far more finely than the tolerance of 0.005 asks for.
  for (int i = 0; i <= 1000; ++i) {
    const float t = i / 1000.0f;
    const float v = EaseValue(Ease::OutBack, t);
    if (v > peak) {
      peak = v;
      peakAt = t;
    }
  }
  EXPECT_NEAR(peak, 1.1f, 0.001f);
  EXPECT_NEAR(peakAt, 0.58f, 0.005f);
  // InBack dips by the same amount, mirrored.
  EXPECT_NEAR(EaseValue(Ease::InBack, 1 - peakAt), 1 - peak, 0.001f);
}

TEST(Ease, FlashCountsDecideWhereTheCurveEnds) {
  struct Case {
    Ease ease;
    float flashes, peakAt, end;
  };
  // n flashes divide the time into n equal legs, alternately to the target and back. The first
  // peak is therefore at 1/n, and an odd count ends on the target (3 gives 1), an even one at the
  // start (4 gives 0).
  const Case cases[] = {
      {Ease::Flash, 1, 1, 1},          {Ease::Flash, 3, 1 / 3.0f, 1},      {Ease::Flash, 4, 0.25f, 0},
      {Ease::InOutFlash, 1, 1, 1},     {Ease::InOutFlash, 3, 1 / 3.0f, 1}, {Ease::InOutFlash, 4, 0.25f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " x" + std::to_string(c.flashes));
    EXPECT_NEAR(EaseValue(c.ease, c.peakAt, c.flashes), 1, 1e-5);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 1, c.flashes), c.end);
  }
  // A larger overshoot pulls back further; a bad parameter falls back to the default.
  EXPECT_GT(EaseValue(Ease::OutBack, 0.58f, 3), EaseValue(Ease::OutBack, 0.58f));
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, 0.3f, -1), EaseValue(Ease::OutBack, 0.3f));
  EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, 0.3f, 0), EaseValue(Ease::Flash, 0.3f));
}

TEST(Ease, NamesReadBack) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine, Ease::InBack,
                 Ease::OutBack, Ease::Flash, Ease::InOutFlash}) {
    Ease read = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(e), read)) << EaseName(e);
    EXPECT_EQ(read, e);
  }
  // A name that differs only in case is refused, and the output keeps its old value, so a caller
  // can preset a default.
  Ease untouched = Ease::InBack;
  EXPECT_FALSE(ParseEase("outback", untouched));
  EXPECT_EQ(untouched, Ease::InBack);
}
