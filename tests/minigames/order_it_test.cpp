// The ordering game on the real screen: cards dragged into place, the
// reveal from the top that greys the list at the first wrong card, the
// substitute's final answer, the elimination joker and a confirm during
// the reveal. Screenshots: mini_orderit_*.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "minigame_fixture.h"

using namespace spl;
using namespace minigametest;

namespace {

std::string Item(int i) { return "OrderIt/Screen/Game/Content/Items/Item" + std::to_string(i); }
const char* kConfirm = "OrderIt/Screen/Game/Confirm";
const char* kNext = "OrderIt/Screen/Game/Next";
const char* kResultNext = "OrderIt/Screen/Result/Result/Card/Next/Button";
constexpr float SLOT = 150 + 24;

class OrderItScreen : public MiniGameTest {
 protected:
  void OpenOrder(int players, const std::string& solution) {
    Start(players, "OrderIt");
    auto q = Current<OrderItContent>();
    q->solution = solution;
    Use(q);
    ASSERT_TRUE(Open("OrderIt"));
  }
  // Drags a card by `slots` places (positive: down) and lets it settle.
  void Move(int item, float slots, int steps = 12) {
    ASSERT_TRUE(app->Driver().Drag(Item(item), {0, -slots * SLOT}, steps));
    Run(0.6);
  }
  engine::Color Fill(int item) { return static_cast<engine::Image*>(app->Find(Item(item) + "/Body/Fill"))->GetColor(); }
  std::string Number(int item) {
    return static_cast<engine::Text*>(app->Find(Item(item) + "/Body/Disc/Enumeration"))->GetText();
  }
  bool Icon(int item, const char* kind) { return Shown(Item(item) + "/Body/Icon/" + kind); }
  engine::Color TickColour(int item) {
    return static_cast<engine::Image*>(app->Find(Item(item) + "/Body/Icon/Tick/Stroke0"))->GetColor();
  }
  bool IsNeutral(const engine::Color& c) {
    const engine::Color n = Manager().Config().neutralColor;
    return std::abs(c.r - n.r) < 0.01f && std::abs(c.g - n.g) < 0.01f && std::abs(c.b - n.b) < 0.01f;
  }
};

}  // namespace

TEST_F(OrderItScreen, TheRevealGoesFromTheTopAndTheFirstWrongCardGreysTheList) {
  OpenOrder(2, "1234");
  Screenshot("mini_orderit_question");
  // Let go between two slots: the card snaps into the slot of its new place.
  Move(2, 1.15f);
  EXPECT_EQ(Number(2), "4");
  EXPECT_EQ(Number(3), "3");
  EXPECT_NEAR(app->Find(Item(2))->AnchoredPosition().y, -3 * SLOT, 0.5f);
  Screenshot("mini_orderit_moved");
  ASSERT_TRUE(app->Driver().Tap(kConfirm));
  Run(0.3);  // the first card
  EXPECT_TRUE(Icon(0, "Tick"));
  EXPECT_FALSE(Icon(1, "Tick"));
  Run(0.5);  // the second
  EXPECT_TRUE(Icon(1, "Tick"));
  EXPECT_FALSE(IsNeutral(Fill(0)));
  Run(0.5);  // the third place holds item 4: wrong, and everything goes grey
  EXPECT_TRUE(Icon(3, "Cross"));
  Run(0.3);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsNeutral(Fill(i))) << i;
  EXPECT_FALSE(Icon(2, "Cross"));
  // The ticks grey too: nothing for the substitute to read.
  EXPECT_FLOAT_EQ(TickColour(0).r, engine::Theme::Default().mutedText.r);
  EXPECT_FLOAT_EQ(TickColour(1).g, engine::Theme::Default().mutedText.g);
  EXPECT_FALSE(Shown(kNext));
  Run(0.5);
  EXPECT_TRUE(Icon(2, "Cross"));
  EXPECT_EQ(Number(2), "4");  // a first answer does not give the places away
  Run(0.6);
  EXPECT_TRUE(Shown(kNext));
  Screenshot("mini_orderit_wrong");
  const auto answers = trace.Of("answer");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0]["correct"]);
  EXPECT_EQ(answers[0]["value"], "1243");
}

// A card dragged just past its neighbour's middle trades places with it,
// also in small finger steps: the way the finger went before the drag began
// counts too.
TEST_F(OrderItScreen, ACardDraggedOneSlotTradesPlacesWithItsNeighbour) {
  struct Case {
    int item;
    float slots;
    const char* movedTo;
    int neighbour;
    const char* neighbourTo;
  };
  for (const Case& c : {Case{1, 1.03f, "3", 2, "2"}, Case{2, -1.03f, "2", 1, "3"}}) {
    OpenOrder(2, "1234");
    Move(c.item, c.slots, 30);
    EXPECT_EQ(Number(c.item), c.movedTo) << c.item;
    EXPECT_EQ(Number(c.neighbour), c.neighbourTo) << c.item;
  }
}

TEST_F(OrderItScreen, TheSubstitutesFinalAnswerShowsTheRightPlaces) {
  OpenOrder(2, "1234");
  ASSERT_TRUE(Tap(kConfirm, 0.2));
  // A second confirm while the cards are revealed changes nothing.
  app->Driver().Tap(kConfirm);
  Run(2.5);
  ASSERT_EQ(trace.Of("answer").size(), 1u);
  EXPECT_TRUE(trace.Of("answer")[0]["correct"]);  // untouched 1234 is right
  Screenshot("mini_orderit_right");
  // Wrong on purpose for the substitute: a first answer that was right ends
  // the game, so start again with an order that is not the solution.
  OpenOrder(2, "1243");
  ASSERT_TRUE(Tap(kConfirm, 2.5));
  ASSERT_TRUE(Tap(kNext, 3));
  ASSERT_TRUE(Tap(kResultNext, 1.5));
  ASSERT_TRUE(Tap("OrderIt/Screen/Substitute/Content/Next", 2.5));
  EXPECT_EQ(Number(2), "3");  // all four back in item order
  EXPECT_FALSE(Icon(0, "Tick"));
  const engine::Color ben = Manager().ActivePlayer()->Color;
  ASSERT_TRUE(Tap(kConfirm, 2.6));
  Screenshot("mini_orderit_substitute_wrong");
  // Item 3 stands at place 3 but belongs fourth; item 4 the other way round.
  EXPECT_TRUE(Icon(2, "Cross"));
  EXPECT_TRUE(Icon(3, "Cross"));
  EXPECT_EQ(Number(2), "4");
  EXPECT_EQ(Number(3), "3");
  EXPECT_FLOAT_EQ(TickColour(0).r, ben.r);  // ticks keep the player's colour
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsNeutral(Fill(i))) << i;
  EXPECT_TRUE(trace.Of("answer").back()["substitute"]);
}

TEST_F(OrderItScreen, AfterTheEliminationJokerTheOtherThreeKeepTheirOrder) {
  OpenOrder(3, "3142");  // item 4 belongs third
  ASSERT_TRUE(Tap("OrderIt/Screen/Jokers/Joker0"));
  ASSERT_TRUE(Tap("OrderIt/Screen/JokerDialog0/Card/Step1/Yes", 1.5));
  ASSERT_TRUE(Tap("OrderIt/Screen/JokerDialog0/Card/Step2/Use"));
  EXPECT_FALSE(Shown(Item(3)));
  // Item 3 first, item 1 second, item 2 third.
  Move(2, -2.4f);
  ASSERT_TRUE(Tap(kConfirm, 2));
  Screenshot("mini_orderit_elimination");
  const auto answer = trace.Of("answer").at(0);
  EXPECT_EQ(answer["value"], "312");
  EXPECT_TRUE(answer["correct"]);
  EXPECT_TRUE(answer["joker"]);
}

TEST_F(OrderItScreen, TheHandHintsAtDraggingUntilACardIsTouched) {
  OpenOrder(2, "2413");
  EXPECT_FALSE(Shown(Item(0) + "/Pointer"));
  Run(4);
  bool hinted = false;
  for (int i = 0; i < 60 && !hinted; ++i) {
    Run(0.05);
    hinted = Shown(Item(0) + "/Pointer");
  }
  EXPECT_TRUE(hinted);
  Screenshot("mini_orderit_hint");
  Move(1, 1);
  Run(0.5);
  EXPECT_FALSE(Shown(Item(0) + "/Pointer"));
  EXPECT_NEAR(app->Find(Item(0))->AnchoredPosition().y, 0, 0.5f);  // back in its slot
  Run(5);
  EXPECT_FALSE(Shown(Item(0) + "/Pointer"));
}
