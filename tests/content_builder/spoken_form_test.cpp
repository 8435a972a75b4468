// The spoken-form layer: what espeak-ng is handed for the texts it used to misread.
#include <gtest/gtest.h>

#include "pronunciation_check.h"
#include "spoken_form.h"

namespace {

content::Lexicon SmallLexicon() {
  content::Lexicon lexicon;
  lexicon.Add({"Melbourne", "Mellbörn", "", 1});
  lexicon.Add({"Rio de Janeiro", "Rio de Schaneiro", "", 2});
  lexicon.Add({"Rio", "Rio", "reads right", 3});
  lexicon.Add({"CERN", "Zern", "", 4});
  lexicon.Add({"J. K. Rowling", "Dschäi Käi Rauling", "", 5});
  lexicon.Add({"NASA", "Nasa", "", 6});
  return lexicon;
}

TEST(SpokenForm, KnownHardCasesReachEspeakAsAHostReadsThem) {
  const content::Lexicon lexicon = SmallLexicon();
  const content::SpokenForm form(&lexicon);
  struct Case {
    const char* written;
    const char* spoken;
  } cases[] = {
      // years the German way, and what is no year
      {"Der Krieg endete 1918.", "Der Krieg endete neunzehnhundertachtzehn."},
      {"Um 1066 und im Jahr 2006.", "Um tausendsechsundsechzig und im Jahr zweitausendsechs."},
      {"Er lief 1500 Meter, rund 1200 weit.", "Er lief tausendfünfhundert Meter, rund tausendzweihundert weit."},
      {"Die Musik der 1980er-Jahre", "Die Musik der neunzehnhundertachtziger-Jahre"},
      {"Von 1939–1945 dauerte er.", "Von neunzehnhundertneununddreißig bis neunzehnhundertfünfundvierzig dauerte er."},
      // letters spelled, lexicon words respelled (longest entry first, genitive kept)
      {"Die USA und die EU.", "Die U S A und die E U."},
      {"Die NASA und das CERN.", "Die Nasa und das Zern."},
      {"Melbournes Hafen", "Mellbörns Hafen"},
      {"Wo liegt Rio de Janeiro? Rio!", "Wo liegt Rio de Schaneiro? Rio!"},
      {"Von J. K. Rowling", "Von Dschäi Käi Rauling"},
      {"Die Formel H2O", "Die Formel H zwei O"},
      // numbers with groups and decimals, signs, units and abbreviations
      {"Sie hat 357.588 km² Fläche.", "Sie hat dreihundertsiebenundfünfzigtausendfünfhundertachtundachtzig Quadratkilometer Fläche."},
      {"ca. 3,75 Mio. Menschen", "zirka drei Komma sieben fünf Millionen Menschen"},
      {"Es hat 1 Mio. Einwohner.", "Es hat eine Million Einwohner."},
      {"Bei -5 °C friert es, bei 100 % nicht.", "Bei minus fünf Grad Celsius friert es, bei hundert Prozent nicht."},
      {"Ein Tier, z. B. ein Hund, Nr. 21", "Ein Tier, zum Beispiel ein Hund, Nummer einundzwanzig"},
      {"Sputnik 1, Apollo 11 und 1 km", "Sputnik eins, Apollo elf und ein Kilometer"},
      {"Es sind 2.500.000 Tiere.", "Es sind zwei Millionen fünfhunderttausend Tiere."},
      // ordinals and their endings
      {"Im 19. Jahrhundert", "Im neunzehnten Jahrhundert"},
      {"Das 20. und 21. Jahrhundert", "Das zwanzigste und einundzwanzigste Jahrhundert"},
      {"Am 3. Oktober und der 24. Dezember", "Am dritten Oktober und der vierundzwanzigste Dezember"},
      {"In der 2. Hälfte des 18. Jahrhunderts", "In der zweiten Hälfte des achtzehnten Jahrhunderts"},
      // Roman numerals as rulers' numbers and as plain numbers; capitals that only look Roman
      {"Ludwig XIV. baute Versailles.", "Ludwig der Vierzehnte baute Versailles."},
      {"Die Frau von Heinrich VIII.", "Die Frau von Heinrich dem Achten."},
      {"Teil II kam später.", "Teil zwei kam später."},
      {"Eine CD", "Eine C D"},
  };
  for (const auto& c : cases) EXPECT_EQ(form.Render(c.written), c.spoken) << c.written;
}

TEST(SpokenForm, ReportsWhatNoRuleOrEntryCovered) {
  const content::Lexicon lexicon = SmallLexicon();
  const content::SpokenForm form(&lexicon);
  content::RenderInfo info;
  form.Render("Wo liegt Melbourne? In den USA, bei Vancouver 1918.", &info);
  EXPECT_EQ(info.guesses, std::vector<std::string>({"USA"}));
  EXPECT_EQ(info.plainWords, std::vector<std::string>({"Wo", "liegt", "In", "den", "bei", "Vancouver"}));
}

TEST(SpokenForm, NumberWords) {
  struct Case {
    unsigned long long n;
    const char* cardinal;
    const char* year;
    const char* ordinal;  // with the ending "ten"
  } cases[] = {
      {1, "eins", "eins", "ersten"},
      {7, "sieben", "sieben", "siebten"},
      {8, "acht", "acht", "achten"},
      {21, "einundzwanzig", "einundzwanzig", "einundzwanzigsten"},
      {100, "hundert", "hundert", "hundertsten"},
      {101, "hunderteins", "hunderteins", "hundertersten"},
      {1000, "tausend", "tausend", "tausendsten"},
      {1100, "tausendeinhundert", "elfhundert", "tausendeinhundertsten"},
      {1901, "tausendneunhunderteins", "neunzehnhunderteins", "tausendneunhundertersten"},
      {21000, "einundzwanzigtausend", "einundzwanzigtausend", "einundzwanzigtausendsten"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content::CardinalWords(c.n), c.cardinal) << c.n;
    EXPECT_EQ(content::YearWords(c.n), c.year) << c.n;
    EXPECT_EQ(content::OrdinalWords(c.n, "ten"), c.ordinal) << c.n;
  }
}

}  // namespace

// The pronunciation check flags what the voice would misread and passes what
// the word list, a compound of its words or the lexicon covers.
namespace {

TEST(PronunciationCheck, FlagsUnknownAndForeignWordsAndUnconfirmedCapitals) {
  content::Lexicon lexicon;
  lexicon.Add({"Melbourne", "Mellbörn", "", 1});
  lexicon.Add({"Uluru", "", "reads right", 2});
  lexicon.Add({"USA", "U S A", "", 3});
  content::PronunciationCheck check(lexicon);
  check.AddKnownWords({"wo", "liegt", "das", "haus", "baum", "in", "den", "baby", "jahr", "sonne", "blume", "ist", "ein"});
  struct Case {
    const char* text;
    bool respelled;
    const char* flagged;  // "" when nothing is
  } cases[] = {
      {"Wo liegt das Baumhaus?", false, ""},        // a compound of listed words
      {"Wo liegt die Sonnenblume?", false, "die"},  // the link "n"; "die" is not in this small list
      {"Wo liegt Melbourne in den USA?", false, ""},
      {"Wo liegt Uluru?", false, ""},
      {"Wo liegt Vancouver?", false, "Vancouver"},
      {"Das Baby ist ein Baby.", false, "Baby"},     // listed, but English letters and espeak does not know it
      {"Wo liegt Vankuwer?", true, ""},             // an author's respelling is not word-checked
      {"Das Jahr 1918.", false, ""},
  };
  for (const auto& c : cases) {
    content::PronunciationCheck one(lexicon);
    one.AddKnownWords({"wo", "liegt", "das", "haus", "baum", "in", "den", "baby", "jahr", "sonne", "blume", "ist", "ein"});
    one.Add("test:1", c.text, c.respelled);
    content::Diagnostics diag;
    one.Run(diag, false);
    const std::set<std::string> want = *c.flagged ? std::set<std::string>{c.flagged} : std::set<std::string>{};
    EXPECT_EQ(one.Unknown(), want) << c.text;
  }
  // Capitals no entry confirms are an error even in a respelled text; the
  // entries read as written make up the remaining list.
  check.Add("KnowIt.tsv:4", "Die NATO und die USA", true);
  check.Add("PinIt.tsv:7", "Wo liegt Uluru?", false);
  content::Diagnostics diag;
  check.Run(diag, false);
  ASSERT_EQ(diag.Errors().size(), 1u);
  EXPECT_NE(diag.Errors()[0].find("KnowIt.tsv:4"), std::string::npos);
  EXPECT_NE(diag.Errors()[0].find("NATO"), std::string::npos);
  EXPECT_EQ(check.Remaining(), std::vector<std::string>({"Uluru: reads right"}));
}

}  // namespace
