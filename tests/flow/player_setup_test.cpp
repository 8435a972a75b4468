// "PlayerSetup" driven through taps and typed names: the next button needs
// two players, names are cleaned and kept apart, players are numbered in
// toggle order, and next leaves once with the schedule built.
#include <gtest/gtest.h>

#include "engine/render/utf8.h"
#include "engine/ui/input_field.h"
#include "flow/flow_settings.h"
#include "flow_app.h"

using namespace flowtest;

namespace {

std::string Toggle(int id) { return "PlayerSetup/Screen/Toggles/Toggle" + std::to_string(id); }
std::string NameField(int id) { return Toggle(id) + "/Content/Name"; }
std::string NameOf(ScreenApp& app, int id) {
  auto* f = dynamic_cast<engine::InputField*>(app.Find(NameField(id)));
  return f ? f->GetText() : "<missing>";
}
const char* kNext = "PlayerSetup/Screen/Next";

// Taps the colour and enters `name` (Enter ends the entry).
void Join(ScreenApp& app, int id, const std::string& name) {
  ASSERT_TRUE(app.Tap(Toggle(id) + "/Button"));
  ASSERT_TRUE(app.Type(NameField(id), name));
  app.Driver().RunSeconds(0.5);
}


}  // namespace

TEST(PlayerSetup, TwoPlayersShowTheNextButtonAndDefaultNamesComeAndGo) {
  ScreenApp app(Blank());
  ASSERT_TRUE(BeginGame(app));
  EXPECT_EQ(NameOf(app, 0), "Rot");  // the default names show before anyone joins
  EXPECT_FALSE(app.IsShown(kNext));
  app.Screenshot("flow_setup_empty");

  ASSERT_TRUE(app.Tap(Toggle(2) + "/Button"));
  EXPECT_EQ(NameOf(app, 2), "");  // the default name makes way for typing
  EXPECT_TRUE(app.IsShown("PlayerSetup/Screen/Header/InputText"));
  EXPECT_FALSE(app.IsShown("PlayerSetup/Screen/Header/SelectionText"));
  app.Screenshot("flow_setup_name_entry");
  ASSERT_TRUE(app.Type(NameField(2), ""));
  app.Driver().RunSeconds(0.5);
  EXPECT_EQ(NameOf(app, 2), "Grün");  // confirmed empty: the default name
  EXPECT_FALSE(app.IsShown(kNext));   // one player is not enough

  Join(app, 1, "Ben");
  EXPECT_TRUE(app.IsShown(kNext));
  // Off again: one player left, no next button.
  ASSERT_TRUE(app.Tap(Toggle(1) + "/Button"));
  EXPECT_FALSE(app.IsShown(kNext));
  // Re-opened, a typed name stays in the field; a default one empties again.
  ASSERT_TRUE(app.Tap(Toggle(1) + "/Button"));
  EXPECT_EQ(NameOf(app, 1), "Ben");
  ASSERT_TRUE(app.Type(NameField(1), ""));  // confirmed as it stands
  app.Driver().RunSeconds(0.5);
  EXPECT_EQ(NameOf(app, 1), "Ben");
  ASSERT_TRUE(app.Tap(Toggle(2) + "/Button"));
  ASSERT_TRUE(app.Tap(Toggle(2) + "/Button"));
  EXPECT_EQ(NameOf(app, 2), "");
  ASSERT_TRUE(app.Type(NameField(2), "Gabi 🎲"));  // emoji stay
  app.Driver().RunSeconds(0.5);
  EXPECT_EQ(NameOf(app, 2), "Gabi 🎲");
  EXPECT_TRUE(app.IsShown(kNext));
  app.Screenshot("flow_setup_two_players");
}

TEST(PlayerSetup, NamesAreCleanedKeptApartAndPlayersNumberedInToggleOrder) {
  ScreenApp app(Blank());
  ASSERT_TRUE(BeginGame(app));
  const int limit = spl::FlowSettings::Current().playerSetup.nameCharacterLimit;
  // Switched on out of order, with names a player might well type.
  Join(app, 3, "   ");                                  // only blanks: the default name
  Join(app, 0, "  Anna \t Lena  ");                     // trimmed, inner blanks folded
  Join(app, 2, "Anna lena");                            // the same name again
  Join(app, 1, "Maximilian-Alexander von Hohenstein");  // far too long
  EXPECT_EQ(NameOf(app, 3), "Gelb");
  EXPECT_EQ(NameOf(app, 0), "Anna Lena");
  EXPECT_LE(engine::utf8::Length(NameOf(app, 1)), static_cast<std::size_t>(limit));
  app.Screenshot("flow_setup_four_players");

  int switches = 0;
  engine::Connection loads(engine::SceneManager::SceneUnloaded(), [&](const std::string& s) {
    if (s == "PlayerSetup") ++switches;
  });
  // A double tap on next leaves once.
  app.Driver().Tap(kNext);
  app.Driver().Tap(kNext);
  ASSERT_TRUE(app.WaitForScene("PlayerAnchorSelection")) << app.ActiveScene();
  EXPECT_EQ(switches, 1);

  const auto& players = app.Manager().Players();
  ASSERT_EQ(players.size(), 4u);
  std::vector<int> ids;
  for (const auto& p : players) ids.push_back(p->Id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));  // toggle order, not the order of joining
  for (std::size_t i = 0; i < players.size(); ++i) EXPECT_EQ(players[i]->Index, static_cast<int>(i));
  EXPECT_EQ(players[0]->Name, "Anna Lena");
  EXPECT_EQ(players[2]->Name, "Anna lena 2");  // two players never share a name
  EXPECT_EQ(players[3]->Name, "Gelb");
  EXPECT_EQ(app.Manager().MiniGameNumber(), 1);  // the schedule was built on the way
  ASSERT_NE(app.Manager().CurrentMiniGameInfo(), nullptr);
}

TEST(PlayerSetup, ThePlayersOfTheLastGameAreThereAgain) {
  ScreenApp app(Blank());
  ASSERT_TRUE(BeginGame(app));
  Join(app, 1, "Ben");
  Join(app, 3, "Dora");
  app.Driver().Tap(kNext);
  ASSERT_TRUE(app.WaitForScene("PlayerAnchorSelection"));
  ASSERT_TRUE(app.Tap("PlayerAnchorSelection/Screen/Buttons/Back"));
  ASSERT_TRUE(app.WaitForScene("PlayerSetup"));
  EXPECT_EQ(NameOf(app, 1), "Ben");
  EXPECT_EQ(NameOf(app, 3), "Dora");
  EXPECT_EQ(NameOf(app, 0), "Rot");
  EXPECT_TRUE(app.IsShown(kNext));
  EXPECT_FLOAT_EQ(app.Find(Toggle(1) + "/ToggleIcon")->LocalScale().x, 1);  // checked at once
  EXPECT_FLOAT_EQ(app.Find(Toggle(0) + "/ToggleIcon")->LocalScale().x, 0);
}
