// The headless driver on the toolkit's sample screen: what a test of a real
// screen does — find nodes by path, tap, type, drag, wait, capture.
#include "engine/testing/driver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime/widget_sample.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

using namespace engine;

TEST(TestDriver, DrivesAScreenByNodePaths) {
  RegisterWidgetSample();
  TestDriver app;
  ASSERT_NE(app.Load("WidgetSample"), nullptr);
  EXPECT_EQ(app.Find("WidgetSample/Panel/Column/Nope"), nullptr);
  // A path that leads nowhere is reported by the return value, so a test with a mistyped path
  // fails at its own ASSERT_TRUE.
  EXPECT_FALSE(app.Tap("WidgetSample/Panel/Column/Nope"));

  auto* clicks = dynamic_cast<Text*>(app.Find("WidgetSample/Panel/Column/Clicks"));
  ASSERT_NE(clicks, nullptr);
  app.RunSeconds(1);  // the panel fades in first
  ASSERT_TRUE(app.Tap("WidgetSample/Panel/Column/Button"));
  ASSERT_TRUE(app.Tap("WidgetSample/Panel/Column/Button"));
  EXPECT_EQ(clicks->GetText(), "2 Mal gedrückt");

  auto* name = dynamic_cast<InputField*>(app.Find("WidgetSample/Panel/Column/Name"));
  ASSERT_NE(name, nullptr);
  bool ended = false;
  // Typing has to finish the edit as well as change the text, because onEndEdit is what sets the
  // flag.
  name->onEndEdit.Connect([&](const std::string&) { ended = true; });
  ASSERT_TRUE(app.Type("WidgetSample/Panel/Column/Name", "Jürgen"));
  EXPECT_EQ(name->GetText(), "Jürgen");
  EXPECT_TRUE(ended);

  auto* volume = dynamic_cast<Slider*>(app.Find("WidgetSample/Panel/Column/Volume"));
  ASSERT_NE(volume, nullptr);
  const float before = volume->Value();
  // Only the direction is checked: 300 to the left must lower the value, whatever the width of the
  // slider.
  ASSERT_TRUE(app.Drag("WidgetSample/Panel/Column/Volume", {-300, 0}));
  EXPECT_LT(volume->Value(), before);

  int frames = 0;
  // The counter grows with each call of the condition, so the 30th call ends the wait, well before
  // the limit of 1.0.
  EXPECT_TRUE(app.RunUntil([&] { return ++frames == 30; }, 1.0));
  // A condition that never holds must end in false once the time is up.
  EXPECT_FALSE(app.RunUntil([] { return false; }, 0.2));

  if (const char* sheet = std::getenv("SPL_SCREENS"); sheet && *sheet)
    EXPECT_TRUE(app.Screenshot((std::filesystem::path(sheet) / "sample_widgets.png").string()));
  const auto png = std::filesystem::temp_directory_path() / "spl-driver-test.png";
  ASSERT_TRUE(app.Screenshot(png.string()));
  // A single flat colour compresses to very little, so the minimum size is a rough sign that
  // widgets were drawn.
  EXPECT_GT(std::filesystem::file_size(png), 10000u);
  std::filesystem::remove(png);
}
