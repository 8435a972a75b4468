// The message line of the forms: a second message soon after the first
// changes the text but does not shake again; a reset hides it at once.
#include <gtest/gtest.h>

#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/driver.h"
#include "engine/ui/ui.h"
#include "ui/error_message.h"

namespace {

spl::ErrorMessage* line = nullptr;

void Build(engine::Scene& scene) {
  auto& canvas = engine::CreateSceneCanvas(scene, "Form");
  auto col = engine::ui::Column(canvas, {.padding = 60});
  line = &spl::ErrorMessage::Add(col);
}

}  // namespace

TEST(ErrorMessage, ShakesOnceForMessagesInQuickSuccessionAndResetsAtOnce) {
  engine::TestDriver driver;
  engine::SceneManager::Register("ErrorMessageForm", Build);
  ASSERT_NE(driver.Load("ErrorMessageForm"), nullptr);
  ASSERT_NE(line, nullptr);

  line->Show("Bitte gib eine gültige E-Mail-Adresse ein.");
  const engine::Tween firstShake = line->punch;
  EXPECT_TRUE(firstShake.IsActive());
  driver.RunSeconds(0.3);
  line->Show("Das Passwort ist zu kurz.");
  EXPECT_EQ(line->text.GetText(), "Das Passwort ist zu kurz.");
  EXPECT_TRUE(line->punch == firstShake) << "a second shake started while the first ran";
  driver.RunSeconds(0.4);
  EXPECT_FALSE(firstShake.IsActive());
  EXPECT_FLOAT_EQ(line->canvasGroup.Alpha(), 1.0f);

  // Once the shake is over, the next message shakes again.
  line->Show("Keine Verbindung zum Server.");
  EXPECT_TRUE(line->punch.IsActive());
  EXPECT_FALSE(line->punch == firstShake);

  line->DoReset();
  EXPECT_FALSE(line->canvasGroup.ActiveInHierarchy());
  EXPECT_FLOAT_EQ(line->canvasGroup.Alpha(), 0.0f);
  driver.RunFrames(1);
  EXPECT_FALSE(line->canvasGroup.ActiveInHierarchy());
  engine::SceneManager::Shutdown();
  line = nullptr;
}
