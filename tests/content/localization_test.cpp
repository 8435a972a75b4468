// The localization table: its format, later files winning, countries, lookups
// and the localized text element.
#include "content/localized_text.h"

#include <gtest/gtest.h>

#include "content/localization_manager.h"
#include "engine/bundle/bundle.h"
#include "engine/bundle/bundle_writer.h"
#include "content/frames.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"

using spl::LocalizationManager;
using spl::LocalizedText;

namespace {

// Feeds semicolon-separated tables to one manager as pairs of file name and content, and checks
// what its lookups give back. The later tests reach the same table through an opened bundle, a
// `LocalizedText` element and labels bound to keys. Each test starts with a fresh manager, whose
// "countries" argument picks the file that holds the country names and whose list holds the
// prioritized countries. Within a test, each `Load` replaces the table of the one before.
struct LocalizationTest : ::testing::Test {
  LocalizationManager manager{"countries", {"DE", "AT"}};
  void Load(std::vector<std::pair<std::string, std::string>> files) { manager.LoadTexts(files); }
};

TEST_F(LocalizationTest, TableRulesAsTheTextsAreWritten) {
  struct Case {
    const char* table;
    const char* key;
    const char* text;
  };
  // The byte-order mark stands in a literal of its own because a hex escape takes every hex digit
  // that follows: joined to the "A" of the key, `\xBF` would be read as `\xBFA`.
  const Case cases[] = {
      {"A;\n", "A", ""},                                           // key and semicolon only
      {"A\n", "A", ""},                                            // key only
      {"A;\"Line one\nline two\";x\n", "A", "Line one\nline two"}, // quoted line break, 3rd column ignored
      {"A;\"Line one\r\nline two\"\n", "A", "Line one\nline two"}, // CR LF inside becomes LF
      {"A;\"ab\"cd;\n", "A", "abcd"},                              // text after the closing quote
      {"A;\"say \"\"hi\"\"\"\n", "A", "say \"hi\""},               // doubled quotes
      {"\xEF\xBB\xBF" "A;x\r\n", "A", "x"},                         // byte-order mark, CR LF
      {"A; spaced \n", "A", " spaced "},                           // unquoted: taken exactly
      {"A;one\nA;two\n", "A", "two"},                              // a later row wins
      {"\n\nA;x\n\n", "A", "x"},                                   // empty lines
  };
  // One manager serves all the rows. Nearly all use key "A", so this relies on `Load` dropping the
  // previous table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Load({{"texts.csv", c.table}});
    EXPECT_EQ(manager.GetLocalizedString(c.key), c.text);
  }
}

TEST_F(LocalizationTest, ALaterFileWinsAndLoadReplacesEverything) {
  // Files of one `Load` are merged in the order given: "Shared" is in both and takes the text of
  // b.csv, while "OnlyA" stays although b.csv lacks it.
  Load({{"a.csv", "Shared;from a\nOnlyA;a\n"}, {"b.csv", "Shared;from b\n"}});
  EXPECT_EQ(manager.GetLocalizedString("Shared"), "from b");
  EXPECT_EQ(manager.GetLocalizedString("OnlyA"), "a");
  Load({{"b.csv", "Shared;again\n"}});
  EXPECT_EQ(manager.GetLocalizedString("OnlyA"), "");  // the old table is dropped, not merged
}

TEST_F(LocalizationTest, CountriesComeFromTheirOwnFileOnly) {
  // The manager was given "countries", yet the file is found as "Texts/countries.csv": folder and
  // extension do not count here.
  Load({{"Texts/countries.csv", "General.CountryDE;Deutschland\nGeneral.CountryAT;Österreich\n"},
        {"texts.csv", "General.CountryFR;Frankreich\n"}});
  EXPECT_EQ(manager.GetLocalizedCountryName("DE"), "Deutschland");
  EXPECT_EQ(manager.GetLocalizedCountryName("FR"), "");  // not in the countries file
  EXPECT_EQ(manager.GetLocalizedCountryName("XX"), "");
  EXPECT_EQ(manager.LocalizedCountryNames().size(), 2u);
  // The separation holds both ways: a country's row is not an ordinary text, and a country key in
  // texts.csv is an ordinary text only.
  EXPECT_EQ(manager.GetLocalizedString("General.CountryDE"), "");
  EXPECT_EQ(manager.GetLocalizedString("General.CountryFR"), "Frankreich");
  EXPECT_TRUE(manager.IsPrioritizedCountry("AT"));
  EXPECT_FALSE(manager.IsPrioritizedCountry("at"));
}

TEST_F(LocalizationTest, FormattedLookupsUseGermanNumbersAndNeverFail) {
  Load({{"texts.csv", "Progress;{0:F1} von {1:F1} {2}\nName;Hallo {0}!\n"}});
  // 2.25 is exact in binary, so F1 meets a true tie: the expected "2,3" is rounding away from
  // zero, where rounding to even would give "2,2".
  EXPECT_EQ(manager.GetLocalizedString("Progress", {2.25f, 12.5f, "MB"}), "2,3 von 12,5 MB");
  EXPECT_EQ(manager.GetLocalizedString("Name", {}), "");  // a placeholder without its value
  EXPECT_EQ(manager.GetLocalizedString("Missing", {1}), "");
}

TEST_F(LocalizationTest, LoadsEveryTextFileOfAnOpenedBundle) {
  auto bytes = engine::WriteBundle({{"countries.csv", "General.CountryDE;Deutschland\n"},
                                    {"a.csv", "K;erste\n"},
                                    {"b.csv", "K;zweite\n"},
                                    {"clip.mp3", "not text"}});
  auto bundle = engine::Bundle::OpenMemory(bytes.Value(), "localization");
  ASSERT_TRUE(bundle);
  // `Load` is a task here and needs frames to proceed; `RunFrames` returns false if it has not
  // finished within its 20 seconds.
  ASSERT_TRUE(testing_support::RunFrames(manager.Load(bundle.Value())));
  EXPECT_EQ(manager.GetLocalizedString("K"), "zweite");
  EXPECT_EQ(manager.GetLocalizedCountryName("DE"), "Deutschland");
}

TEST_F(LocalizationTest, LocalizedTextFollowsItsKeyAndArguments) {
  Load({{"texts.csv", "Street;Große Straße\nHello;Hallo {0}!\n"}});
  // A start value that no lookup gives, so an empty result can be told from a target that was
  // never called.
  std::string shown = "unchanged";
  LocalizedText text;
  text.SetTarget([&](const std::string& s) { shown = s; });
  text.key = "Street";
  text.convertToUpperCase = true;
  text.Start();
  // Upper case can lengthen a text: each ß becomes SS, so 12 letters and spaces turn into 14.
  EXPECT_EQ(shown, "GROSSE STRASSE");

  text.convertToUpperCase = false;
  text.Set("Hello", std::vector<engine::FormatArg>{"Anna"});
  EXPECT_EQ(shown, "Hallo Anna!");
  // Only the arguments change; the key "Hello" from `Set` stays in force and the text is formatted
  // again.
  text.SetArguments(std::vector<engine::FormatArg>{"Ben"});
  EXPECT_EQ(shown, "Hallo Ben!");
  text.SetKey("Missing");
  EXPECT_EQ(shown, "");
  EXPECT_EQ(text.Text(), "");
}

TEST(LocalizedLabels, ShowTheFallbackUntilATableLoadsAndFollowEveryNewTable) {
  engine::Text parent("Parent");
  LocalizationManager manager{"countries", {}};  // installs the binding
  engine::Text& headline = engine::ui::Label(parent, "Headline", engine::ui::Key("Title").Fallback("Vorab"));
  engine::Text& greeting = engine::ui::Label(parent, "Greeting", engine::ui::Key("Hello", {"Anna"}).Upper());
  EXPECT_EQ(headline.GetText(), "Vorab");
  EXPECT_EQ(greeting.GetText(), "");  // no fallback given

  manager.LoadTexts({{"texts.csv", "Title;Willkommen\nHello;Grüß dich, {0}!\n"}});
  EXPECT_EQ(headline.GetText(), "Willkommen");
  // Upper case applies after the argument is filled in, so "Anna" is raised along with the
  // wording.
  EXPECT_EQ(greeting.GetText(), "GRÜSS DICH, ANNA!");

  spl::LocalizedTextOf(greeting)->SetArguments(std::vector<engine::FormatArg>{"Ben"});
  EXPECT_EQ(greeting.GetText(), "GRÜSS DICH, BEN!");
  manager.LoadTexts({{"texts.csv", "Title;Hallo\n"}});  // a fresh bundle: new wording, a key gone
  EXPECT_EQ(headline.GetText(), "Hallo");
  EXPECT_EQ(greeting.GetText(), "");
}

}  // namespace
