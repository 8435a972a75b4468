/*
 * Checks how Text turns a string into laid-out characters: line breaks, markup, alignment and
 * caret lookup. Each test owns a root Node, gets a Text from MakeText and reads the layout back
 * through LineCount, Character and the caret calls. No runtime is created and no frame is stepped,
 * so a change of text or alignment has to show in the very next query.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"

using namespace engine;

namespace {
// Font size and the 600-unit height are fixed, so only the width and the string decide where lines
// break.
Text& MakeText(Node& root, float width, const std::string& s) {
  auto& t = root.Add<Text>("T");
  t.SetFont(Font::Quicksand());
  t.SetFontSize(48);
  t.Place({0, 0}, {0, 1}, {0, 0}, {width, 600});
  t.SetText(s);
  return t;
}
}  // namespace

TEST(TextLayout, WrapsAtWordsIntoTheExpectedNumberOfLines) {
  ASSERT_TRUE(Font::Quicksand()) << "the Quicksand font is not installed";
  Node root("Root");
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  // Quicksand Medium at 48 units: "Grüße aus Köln" is about 320 units wide.
  const Case cases[] = {
      {"Grüße aus Köln", 1000, 1},
      {"Grüße aus Köln", 250, 2},
      {"Grüße aus Köln", 120, 3},
      {"eins\nzwei\n\ndrei", 1000, 4},
      {"Donaudampfschifffahrtsgesellschaft", 300, 3},  // one long word breaks between letters
      {"", 500, 1},
  };
  for (const Case& c : cases) {
    Text& t = MakeText(root, c.width, c.text);
    EXPECT_EQ(t.LineCount(), c.lines) << c.text << " at " << c.width;
    // Picks the rows with widths 250 and 120, the ones where the greeting wraps.
    if (c.lines > 1 && c.text[0] == 'G') {
      // No line is wider than the rectangle.
      for (std::size_t i = 0; i < t.CharacterCount(); ++i) {
        const CharacterInfo ch = t.Character(i);
        if (ch.visible) {
          EXPECT_LE(ch.box.x + ch.box.width, c.width + 0.5f) << c.text;
        }
      }
    }
    t.Detach();
  }
}

TEST(TextLayout, MarkupIsRemovedAndCharactersKeepTheirPlaces) {
  Node root("Root");
  Text& t = MakeText(root, 2000, "<b>Hi</b> <color=#D55E00>du</color> <size=96>!</size> <nope>");
  // The unknown tag stays as text, which gives 14 characters: index 3 is the "d" and index 6 the
  // "!".
  EXPECT_EQ(t.CharacterCount(), std::string("Hi du ! <nope>").size());
  EXPECT_EQ(t.Character(0).codepoint, U'H');
  EXPECT_EQ(t.Character(3).codepoint, U'd');
  // Characters advance left to right on one baseline; the big "!" makes the line taller.
  EXPECT_LT(t.Character(0).box.x, t.Character(1).box.x);
  EXPECT_EQ(t.Character(0).baseline.y, t.Character(4).baseline.y);
  Text& plain = MakeText(root, 2000, "Hi du !");
  EXPECT_GT(t.Character(6).box.height, plain.Character(0).box.height);
  t.SetRichText(false);
  EXPECT_EQ(t.CharacterCount(), std::string("<b>Hi</b> <color=#D55E00>du</color> <size=96>!</size> <nope>").size());
}

TEST(TextLayout, AlignmentAndCaretPositions) {
  Node root("Root");
  Text& t = MakeText(root, 800, "abc");
  t.SetAlignment(TextAlign::MiddleRight);
  const CharacterInfo last = t.Character(2);
  EXPECT_NEAR(last.box.x + last.box.width, 800, 0.5f);  // right aligned inside 0..800
  EXPECT_EQ(t.CaretIndexAt({0, 300}), 0u);
  // One unit inside the right edge of "c" is past its middle, so the caret goes behind it, at 3.
  EXPECT_EQ(t.CaretIndexAt({last.box.x + last.box.width - 1, 300}), 3u);
  EXPECT_NEAR(t.CaretRect(3).x, 800, 0.5f);
}
