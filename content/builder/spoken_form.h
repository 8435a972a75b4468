// spoken_form.h — the text espeak-ng is handed: German written text made speakable.
//
// espeak-ng reads digits, abbreviations and foreign names by its own German
// rules ("1918" as "eintausend neunhundert achtzehn", "USA" as one word,
// "Melbourne" as it is spelled). Every spoken field of the content goes
// through `SpokenForm::Render` first, which writes them out the way a German
// host reads them:
//
//   lexicon entry          "Melbourne" -> its respelling, "Rio de Janeiro" -> ...
//                          (content/voice/lexicon.tsv; longest match wins; a
//                          genitive "s" on the last word is kept)
//   years 1000..1999       "1918" -> "neunzehnhundertachtzehn"; "1980er" -> "neunzehnhundertachtziger"
//   numbers                "42.195" -> "zweiundvierzigtausendeinhundertfünfundneunzig",
//                          "3,75" -> "drei Komma sieben fünf", "–5" -> "minus fünf",
//                          "1939–1945" -> "... bis ..."
//   ordinals               "im 19. Jahrhundert" -> "im neunzehnten Jahrhundert",
//                          "der 3. Oktober" -> "der dritte Oktober"
//   units, abbreviations   km, km², m², km/h, °C, %, Mio., Mrd., ca., Nr., z. B., v. Chr., ...
//   Roman numerals         "Ludwig XIV." -> "Ludwig der Vierzehnte", "Teil II" -> "Teil zwei"
//   capitals               "USA" -> "U S A", "H2O" -> "H zwei O" (a guess: see `RenderInfo`)
//
// A four-digit number from 1000 to 1999 is taken for a year unless a unit or
// a counted noun follows ("1500 Meter") or a word of approximation precedes
// it ("rund 1500"). Anything the rules cannot settle is written in the
// row's `build_say_...` column or in the lexicon.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "source_table.h"

namespace content {

// One entry of the pronunciation lexicon: `word` (one or more words, as
// written in the content) is spoken as `say`. `say` is a respelling that the
// German voice reads right, or espeak-ng phonemes in [[...]]. An entry with an
// empty `say` records a word that German rules already read right, and
// `note` says why; such entries make up the check's remaining list.
struct LexiconEntry {
  std::string word, say, note;
  std::size_t line = 0;
};

class Lexicon {
 public:
  // Reads content/voice/lexicon.tsv (columns word, say, note). Empty or
  // repeated words and a `say` with digits are errors.
  static Lexicon FromTable(const SourceTable& table, Diagnostics& diag);
  void Add(LexiconEntry entry);
  const std::vector<LexiconEntry>& Entries() const { return entries_; }
  // The entry whose word is exactly `word` (one word or several), or null.
  const LexiconEntry* Find(const std::string& word) const;
  // The entries whose first word is `word`, the longest first.
  std::vector<const LexiconEntry*> StartingWith(const std::string& word) const;

 private:
  std::vector<LexiconEntry> entries_;
  std::map<std::string, std::size_t> byWord_;
  std::map<std::string, std::vector<std::size_t>> byFirst_;
};

// What `Render` noticed, for the pronunciation check.
struct RenderInfo {
  std::vector<std::string> plainWords;  // words handed over as written (no rule, no entry touched them)
  std::vector<std::string> guesses;     // capitals and letter-digit mixes spelled without a lexicon entry
  std::vector<std::string> entries;     // the lexicon entries used (their `word`)
};

class SpokenForm {
 public:
  // `lexicon` may be null; it must outlive this object.
  explicit SpokenForm(const Lexicon* lexicon = nullptr);

  // The text as espeak-ng should read it. Never fails; text it does not
  // understand passes as it is.
  std::string Render(const std::string& text, RenderInfo* info = nullptr) const;

 private:
  const Lexicon* lexicon_;
};

// German number words, written together as German does.
std::string CardinalWords(unsigned long long n);         // 1 "eins", 21 "einundzwanzig", 1500 "tausendfünfhundert"
std::string YearWords(unsigned long long year);          // 1918 "neunzehnhundertachtzehn", 2006 "zweitausendsechs"
std::string OrdinalWords(unsigned long long n, const std::string& ending);  // 3, "ten" -> "dritten"

}  // namespace content
