/*
 * Turns written German into the words to be spoken. Tokenize cuts the text into words, runs of
 * spaces and single punctuation marks; Renderer walks these tokens from left to right, and Step
 * gives each word to the first rule that fits, from lexicon entry to plain word. Number rules look
 * at neighbouring tokens to choose between year, amount and ordinal. Each rule appends to out_ and
 * moves i_ past what it consumed; its output is not rendered again, so replacements must already
 * be in spoken form.
 */
#include "spoken_form.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

#include "engine/render/utf8.h"
#include "engine/text/german.h"

namespace content {

namespace {

// ---------------------------------------------------------------- numbers

const char* const kOnes[] = {"null",     "eins",     "zwei",     "drei",     "vier",     "fünf",    "sechs",
                             "sieben",   "acht",     "neun",     "zehn",     "elf",      "zwölf",   "dreizehn",
                             "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
// Indexed by the tens digit. The first two are blank because numbers below 20 are taken from
// kOnes.
const char* const kTens[] = {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

// Below 1000. `final` is false inside a longer number, where 1 is "ein"
// ("einundzwanzigtausend", "hunderteintausend").
std::string Below1000(unsigned n, bool final) {
  std::string out;
  if (n >= 100) {
    // A single hundred has no "ein" in front: 100 is "hundert", 200 is "zweihundert".
    if (n / 100 > 1) out += kOnes[n / 100];
    out += "hundert";
    n %= 100;
    // Without this return, 100 would go on to kOnes[0] and end as "hundertnull".
    if (n == 0) return out;
  }
  if (n < 20) {
    if (n == 1 && !final) return out + "ein";
    return out + kOnes[n];
  }
  // German puts the ones before the tens: 45 is "fünf" + "und" + "vierzig", and 21 takes "ein"
  // instead of "eins". A round ten such as 40 skips this part.
  if (n % 10) out += (n % 10 == 1 ? std::string("ein") : std::string(kOnes[n % 10])) + "und";
  return out + kTens[n / 10];
}

// Expects n below 1000000. The thousands are built with final = false, the remainder with the
// caller's `final`: 21000 is "einundzwanzigtausend", 2500 is "zweitausend" + "fünfhundert".
std::string Below1e6(unsigned n, bool final) {
  if (n < 1000) return Below1000(n, final);
  std::string out = (n / 1000 == 1 ? std::string() : Below1000(n / 1000, false)) + "tausend";
  // "tausendeinhundert", not "tausendhundert".
  if (n % 1000 >= 100 && n % 1000 < 200) out += "ein";
  // Skipped for a zero remainder, which Below1000 would speak as "null".
  if (n % 1000) out += Below1000(n % 1000, final);
  return out;
}

// Ordinal stems: "ers", "zwei", "drit", ..., "zwanzigs" (the ending adds "t...").
std::string OrdinalStem(unsigned long long n) {
  // Only the last two digits take an ordinal form; what stands before them stays cardinal. 121
  // splits into "hundert" and 21, giving "hunderteinundzwanzigs", and the ending "te" completes
  // it.
  const unsigned long long low = n % 100;
  std::string head = n >= 100 ? CardinalWords(n - low) : std::string();
  if (low == 0) {
    // "hundertst", "tausendst": a round number takes "st".
    if (head.rfind("eine ", 0) == 0) head = head.substr(5);
    return head + "s";
  }
  // Million and the larger units are separate words, so the rest needs a space after them;
  // "hundert" and "tausend" are written together with it.
  if (!head.empty() && head.find(' ') != std::string::npos) head += " ";
  if (low < 20) {
    static const char* const stems[] = {"",       "ers",      "zwei",     "drit",     "vier",
                                        "fünf",   "sechs",    "sieb",     "ach",      "neun",
                                        "zehn",   "elf",      "zwölf",    "dreizehn", "vierzehn",
                                        "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
    // Irregular stems are in the table: "drit" + "te" is "dritte", "ach" + "te" is "achte". From
    // 20 on, the cardinal plus "s" is enough.
    return head + stems[low];
  }
  return head + Below1000(static_cast<unsigned>(low), true) + "s";
}

// ---------------------------------------------------------------- tokens

enum class Type { Word, Space, Punct };

// A stretch of the original text. Joined in order, the tokens give the text back unchanged.
struct Token {
  Type type;
  std::string text;
};

bool IsLetter(char32_t c) {
  if (c < 0x80) return std::isalpha(static_cast<int>(c));
  // The Latin letters beyond ASCII without the multiplication and division signs that lie among
  // them, and the Greek range.
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF);
}
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Characters that belong to a word: letters, digits, the superscripts of
// km² and m³, the degree of °C.
bool IsWordChar(char32_t c) { return IsLetter(c) || IsDigit(c) || c == 0xB2 || c == 0xB3 || c == 0xB0; }

// Hyphens and dashes do not join, so "1939-1945" becomes three tokens, which Emit relies on to
// find ranges.
std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    char32_t c = engine::utf8::Next(text, pos);
    // No-break spaces count as spaces, so "5 km" is recognised however the gap is written. A whole
    // run becomes one token.
    if (c == ' ' || c == '\t' || c == 0xA0 || c == 0x202F) {
      while (pos < text.size()) {
        std::size_t p = pos;
        char32_t d = engine::utf8::Next(text, p);
        if (d != ' ' && d != '\t' && d != 0xA0 && d != 0x202F) break;
        pos = p;
      }
      out.push_back({Type::Space, text.substr(start, pos - start)});
      continue;
    }
    if (!IsWordChar(c)) {
      out.push_back({Type::Punct, text.substr(start, pos - start)});
      continue;
    }
    // A word: word characters, and inside it a "." or "," between digits
    // ("42.195", "3,75"), a "/" between letters ("km/h"), an apostrophe
    // between letters ("Children’s").
    char32_t prev = c;
    while (pos < text.size()) {
      std::size_t p = pos;
      char32_t d = engine::utf8::Next(text, p);
      if (IsWordChar(d)) {
        prev = d;
        pos = p;
        continue;
      }
      std::size_t q = p;
      char32_t e = q < text.size() ? engine::utf8::Next(text, q) : 0;
      // A joining mark is taken only together with the character after it. In "19. Mai" no digit
      // follows the point, so the word ends at "19" and the point becomes its own token, which
      // Number needs to recognise an ordinal.
      const bool joins = ((d == '.' || d == ',') && IsDigit(prev) && IsDigit(e)) ||
                         (d == '/' && IsLetter(prev) && IsLetter(e)) ||
                         ((d == '\'' || d == 0x2019) && IsLetter(prev) && IsLetter(e));
      if (!joins) break;
      prev = e;
      pos = q;
    }
    out.push_back({Type::Word, text.substr(start, pos - start)});
  }
  return out;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}
bool HasDigit(const std::string& s) { return std::any_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; }); }
std::string One(char32_t c) {
  std::string one;
  engine::utf8::Append(one, c);
  return one;
}
bool IsLower(char32_t c) {
  if (!IsLetter(c)) return false;
  if (c < 0x80) return std::islower(static_cast<int>(c)) != 0;
  // Outside ASCII a letter is lower case when its upper-case form differs: "ä" becomes "Ä", while
  // "Ä" stays as it is.
  return engine::GermanCulture::ToUpper(One(c)) != One(c);
}
bool HasLower(const std::string& s) {
  std::size_t pos = 0;
  while (pos < s.size())
    if (IsLower(engine::utf8::Next(s, pos))) return true;
  return false;
}
bool HasLetter(const std::string& s) {
  std::size_t pos = 0;
  while (pos < s.size())
    if (IsLetter(engine::utf8::Next(s, pos))) return true;
  return false;
}
bool StartsUpper(const std::string& s) { return !s.empty() && HasLetter(s.substr(0, 1)) && std::isupper(static_cast<unsigned char>(s[0])); }
bool StartsLower(const std::string& s) {
  std::size_t pos = 0;
  return !s.empty() && IsLower(engine::utf8::Next(s, pos));
}
std::string Lower(const std::string& s) { return engine::GermanCulture::ToLower(s); }

// "1.000.000" -> 1000000; nullopt for anything that is not plain digits
// with optional groups of three.
std::optional<unsigned long long> ParseInteger(const std::string& s) {
  if (s.empty() || s.size() > 19) return std::nullopt;
  std::string digits;
  std::size_t group = 0;
  bool grouped = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.') {
      // The point groups thousands here. The first group may have one to three digits, each later
      // one exactly three: "42.195" is 42195, while "1234.567" is refused.
      if (i == 0 || (grouped && group != 3) || (!grouped && group > 3)) return std::nullopt;
      grouped = true;
      group = 0;
      continue;
    }
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    digits += s[i];
    ++group;
  }
  // The last group is closed by the end of the text, not by a point, so its length is checked
  // here.
  if (grouped && group != 3) return std::nullopt;
  // Eighteen digits fit into unsigned long long, so stoull cannot overflow.
  if (digits.size() > 18) return std::nullopt;
  return std::stoull(digits);
}

std::optional<unsigned> ParseRoman(const std::string& s) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  auto value = [](char ch) -> unsigned {
    switch (ch) {
      case 'I': return 1; case 'V': return 5; case 'X': return 10; case 'L': return 50;
      case 'C': return 100; case 'D': return 500; case 'M': return 1000; default: return 0;
    }
  };
  unsigned total = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned v = value(s[i]);
    if (!v) return std::nullopt;
    unsigned next = i + 1 < s.size() ? value(s[i + 1]) : 0;
    // A smaller numeral before a larger one is subtracted: XIV is 10 - 1 + 5 = 14. Negating the
    // unsigned value wraps around, and the later additions wrap it back.
    total += next > v ? -v : v;
  }
  // Only the canonical spelling counts ("IIII" and "VX" are no numerals).
  static const std::pair<unsigned, const char*> parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                           {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                           {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                           {1, "I"}};
  // Writes the total back as a numeral and compares: "IIII" adds up to 4, which is spelled "IV",
  // so it is refused.
  std::string canonical;
  unsigned rest = total;
  for (const auto& [v, text] : parts)
    while (rest >= v) {
      canonical += text;
      rest -= v;
    }
  if (canonical != s || total == 0) return std::nullopt;
  return total;
}

// ---------------------------------------------------------------- tables

struct Replacement {
  const char* written;
  const char* spoken;
};

// Abbreviations and unit symbols that stand anywhere.
const Replacement kAbbreviations[] = {
    {"z. B.", "zum Beispiel"},  {"u. a.", "unter anderem"},   {"d. h.", "das heißt"},    {"v. Chr.", "vor Christus"},
    {"n. Chr.", "nach Christus"}, {"ca.", "zirka"},           {"Nr.", "Nummer"},         {"Mio.", "Millionen"},
    {"Mrd.", "Milliarden"},     {"bzw.", "beziehungsweise"},  {"usw.", "und so weiter"}, {"etc.", "et cetera"},
    {"St.", "Sankt"},           {"Dr.", "Doktor"},            {"Jh.", "Jahrhundert"},    {"evtl.", "eventuell"},
    {"inkl.", "inklusive"},     {"km²", "Quadratkilometer"},  {"m²", "Quadratmeter"},    {"m³", "Kubikmeter"},
    {"km/h", "Kilometer pro Stunde"}, {"km", "Kilometer"},    {"cm", "Zentimeter"},      {"mm", "Millimeter"},
    {"kg", "Kilogramm"},        {"°C", "Grad Celsius"},       {"°", "Grad"},             {"%", "Prozent"},
    {"€", "Euro"}};

// Unit letters that mean a unit only right after a number ("5 m", "2 l").
const Replacement kUnitsAfterNumber[] = {{"m", "Meter"},    {"g", "Gramm"},     {"t", "Tonnen"},
                                         {"l", "Liter"},    {"h", "Stunden"},   {"s", "Sekunden"},
                                         {"min", "Minuten"}, {"mg", "Milligramm"}};

// Words after a number that make it a count, not a year: "1500 Meter".
const std::set<std::string> kCountWords = {
    "meter", "kilometer", "kilometern", "metern", "zentimeter", "millimeter", "quadratkilometer", "quadratmeter",
    "kilogramm", "gramm", "tonnen", "liter", "grad", "prozent", "euro", "mark", "dollar", "einwohner", "einwohnern",
    "menschen", "leute", "personen", "tage", "tagen", "jahre", "jahren", "stunden", "minuten", "sekunden", "stufen",
    "stück", "seiten", "teile", "tiere", "arten", "sorten", "punkte", "kalorien", "knochen", "zähne", "inseln",
    "millionen", "milliarden", "mal", "km", "m", "cm", "mm", "kg", "g", "t", "l", "km²", "m²", "%", "°c", "°", "mio.",
    "mrd.", "€", "h", "s", "min"};
// Words before a number that make it an amount: "rund 1500".
const std::set<std::string> kApproximations = {"rund",    "etwa",    "ungefähr", "fast", "knapp", "über",
                                               "unter",   "zirka",   "mehr",     "weniger", "genau", "circa",
                                               "ca.",     "bis zu",  "nur"};
// Nouns after "19." that make it an ordinal although they are capitalised.
const std::set<std::string> kOrdinalNouns = {
    "januar",      "februar",     "märz",      "april",     "mai",     "juni",     "juli",     "august",
    "september",   "oktober",     "november",  "dezember",  "jahrhundert", "jahrhunderts", "jahrhunderte",
    "jahrtausend", "jahrtausends", "geburtstag", "platz",     "mal",     "stock",    "stelle",   "klasse",
    "kapitel",     "runde",       "advent",    "adventssonntag", "sinfonie", "symphonie", "tag", "auflage", "etage",
    "weltkrieg",   "liga",        "bundesliga", "jahrestag", "hälfte",  "teil",     "generation", "dynastie"};
const std::set<std::string> kMonths = {"januar", "februar", "märz",     "april",   "mai",      "juni",
                                       "juli",   "august",  "september", "oktober", "november", "dezember"};
// Before an article: a preposition makes "der" dative ("in der 2. Hälfte").
const std::set<std::string> kPrepositions = {"in", "an", "auf", "von", "mit", "nach", "zu", "bei", "aus", "vor",
                                             "seit", "unter", "über", "während", "wegen", "hinter", "neben", "zwischen"};
// After one of these an ordinal ends in "te": "das 20. Jahrhundert" is spoken with "zwanzigste".
// OrdinalEnding makes the exception for "der" after a preposition.
const std::set<std::string> kNominativeArticles = {"der", "die", "das", "ins", "ans", "aufs", "durchs", "fürs", "ums", "übers"};
// Used for rulers' names: "von Ludwig XIV." becomes "von Ludwig dem Vierzehnten".
const std::set<std::string> kDativePrepositions = {"von", "vom", "mit", "unter", "bei", "nach", "zu", "seit", "aus"};
// Words after which a Roman numeral is a plain number: "Teil II".
const std::set<std::string> kNumberedWords = {"teil", "band", "akt", "kapitel", "folge", "staffel", "episode"};

// An entry's words as tokens, spaces dropped: "z. B." -> z . B .
std::vector<std::string> KeyTokens(const std::string& written) {
  // Entries pass through the same Tokenize as the text, so both are cut alike, and with spaces
  // dropped "z. B." also matches "z.B.".
  std::vector<std::string> out;
  for (auto& t : Tokenize(written))
    if (t.type != Type::Space) out.push_back(t.text);
  return out;
}

// ---------------------------------------------------------------- renderer

class Renderer {
 public:
  // `lexicon` and `info` may be null: the lexicon is then skipped and nothing is recorded.
  Renderer(const std::string& text, const Lexicon* lexicon, RenderInfo* info)
      : tokens_(Tokenize(text)), lexicon_(lexicon), info_(info) {}

  std::string Run() {
    // The loop has no increment of its own; every path through Step must move i_ forward or it
    // would not end.
    for (i_ = 0; i_ < tokens_.size();) Step();
    return out_;
  }

 private:
  const Token* At(std::size_t k) const { return k < tokens_.size() ? &tokens_[k] : nullptr; }
  // The index of the next non-space token from k on.
  std::size_t SkipSpace(std::size_t k) const {
    while (k < tokens_.size() && tokens_[k].type == Type::Space) ++k;
    return k;
  }
  // The text of the word `back` words before token k ("" when none).
  std::string WordBefore(std::size_t k, int back = 1) const {
    // Points and hyphens are passed over, so the word before an abbreviation's point is still
    // found. Other punctuation ends the search: a word beyond a comma says nothing about this one.
    for (std::size_t j = k; j-- > 0;) {
      if (tokens_[j].type == Type::Word && --back == 0) return tokens_[j].text;
      if (tokens_[j].type == Type::Punct && tokens_[j].text != "." && tokens_[j].text != "-") return {};
    }
    return {};
  }
  std::string NextWord(std::size_t k) const {
    const std::size_t n = SkipSpace(k);
    return n < tokens_.size() && tokens_[n].type == Type::Word ? tokens_[n].text : std::string();
  }

  // Tries a written form at i_: returns the index after it, or 0.
  std::size_t Match(const std::vector<std::string>& key, bool& genitive) const {
    // Spaces between the parts of a key are optional in the text. A match has consumed at least
    // one token, so its end is 1 or more and 0 can mean failure.
    std::size_t k = i_;
    genitive = false;
    for (std::size_t n = 0; n < key.size(); ++n) {
      if (n > 0) k = SkipSpace(k);
      const Token* t = At(k);
      if (!t || t->type == Type::Space) return 0;
      if (t->text != key[n]) {
        const bool last = n + 1 == key.size();
        // The last word may carry a genitive "s": the entry "Berlin" also matches "Berlins", and
        // the caller adds the "s" to the spoken form.
        if (last && t->type == Type::Word && t->text == key[n] + "s" && HasLetter(key[n])) genitive = true;
        else return 0;
      }
      ++k;
    }
    return k;
  }

  bool TryReplacement(const std::vector<std::pair<std::vector<std::string>, std::string>>& table) {
    // The first match wins, so a table must list longer keys before shorter ones that begin the
    // same way.
    for (const auto& [key, say] : table) {
      bool genitive = false;
      if (const std::size_t end = Match(key, genitive)) {
        out_ += say;
        if (genitive) out_ += "s";
        lastWasNumber_ = false;
        i_ = end;
        return true;
      }
    }
    return false;
  }

  bool TryLexicon() {
    if (!lexicon_) return false;
    // Longest entries first: "Rio de Janeiro" before "Rio".
    const std::string& word = tokens_[i_].text;
    // Entries are filed under their first token, so "Berlins" finds nothing under its own
    // spelling. Only then is it looked up without the "s"; Match still decides whether the text
    // really fits.
    auto candidates = lexicon_->StartingWith(word);
    if (candidates.empty() && word.size() > 1 && word.back() == 's')
      candidates = lexicon_->StartingWith(word.substr(0, word.size() - 1));
    for (const LexiconEntry* e : candidates) {
      // An entry with an empty `say` is spoken as written, but still matches here and so keeps its
      // word away from the number and spelling rules.
      if (TryReplacement({{KeyTokens(e->word), e->say.empty() ? e->word : e->say}})) {
        if (info_) info_->entries.push_back(e->word);
        return true;
      }
    }
    return false;
  }

  bool TryAbbreviation() {
    static const auto table = [] {
      std::vector<std::pair<std::vector<std::string>, std::string>> t;
      for (const auto& r : kAbbreviations) t.emplace_back(KeyTokens(r.written), r.spoken);
      // Keys with more tokens come first because TryReplacement takes the first match.
      std::stable_sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
      return t;
    }();
    return TryReplacement(table);
  }

  // The ordinal ending from the words before token k.
  std::string OrdinalEnding(std::size_t k) const {
    // Examples: "die 2." gives "te", "in der 2. Hälfte" gives "ten", and "am 3. Mai", with no
    // listed article in front, also gives "ten".
    const std::string before = Lower(WordBefore(k));
    // "das 20. und 21. Jahrhundert": the second takes the first one's ending.
    if ((before == "und" || before == "oder" || before == "bis") && !lastOrdinalEnding_.empty())
      return lastOrdinalEnding_;
    if (kNominativeArticles.count(before)) {
      const std::string earlier = Lower(WordBefore(k, 2));
      if (before == "der" && kPrepositions.count(earlier)) return "ten";
      return "te";
    }
    return "ten";
  }

  void Number(const Token& t) {
    const std::size_t after = i_ + 1;
    std::string spoken;
    // A sign right before the digits, after a space or at the start: minus.
    if (!out_.empty() || i_ > 0) {
      const Token* sign = i_ > 0 ? At(i_ - 1) : nullptr;
      // The space test keeps the hyphen of a compound from being read as a minus. lastWasNumber_
      // is still set when Emit has just turned a dash into " bis "; that dash is not in out_ and
      // must not be cut off.
      if (sign && sign->type == Type::Punct && (sign->text == "-" || sign->text == "−" || sign->text == "–") &&
          !lastWasNumber_ && (i_ < 2 || tokens_[i_ - 2].type == Type::Space)) {
        // Step has already copied the sign to out_, so its bytes are removed before "minus " takes
        // their place.
        out_.resize(out_.size() - sign->text.size());
        out_ += "minus ";
      }
    }
    // Digits after the comma are read singly: "3,75" is "drei Komma sieben fünf".
    if (const auto comma = t.text.find(','); comma != std::string::npos) {
      auto whole = ParseInteger(t.text.substr(0, comma));
      spoken = (whole ? CardinalWords(*whole) : t.text.substr(0, comma)) + " Komma";
      for (char ch : t.text.substr(comma + 1)) spoken += std::string(" ") + kOnes[ch - '0'];
      Emit(spoken, after);
      return;
    }
    auto value = ParseInteger(t.text);
    if (!value) {
      // Too long to be a number: read the digits one by one.
      for (char ch : t.text) spoken += (spoken.empty() ? "" : " ") + std::string(kOnes[ch - '0']);
      Emit(spoken, after);
      return;
    }
    const std::string next = NextWord(after);
    const Token* follower = At(after);
    // An ordinal: "19." before a lower-case word or an ordinal noun.
    if (follower && follower->type == Type::Punct && follower->text == "." && t.text.size() <= 3) {
      // The following word decides: "3. Mai" is an ordinal because "mai" is a listed noun, while
      // in "Es waren 19. Danach" the capitalised word is not listed and the point stays a full
      // stop.
      const std::string word = NextWord(after + 1);
      if (!word.empty() && (StartsLower(word) || kOrdinalNouns.count(Lower(word)))) {
        lastOrdinalEnding_ = OrdinalEnding(i_);
        // after + 1 also consumes the point, which belongs to the ordinal and must not reach the
        // output.
        Emit(OrdinalWords(*value, lastOrdinalEnding_), after + 1);
        return;
      }
    }
    const bool count = kCountWords.count(Lower(next)) > 0;
    const std::string before = Lower(WordBefore(i_));
    // Four bare digits from 1000 to 1999 are a year unless a neighbour marks an amount: "1945" is
    // "neunzehnhundertfünfundvierzig", but "1500 Meter" and "rund 1500" are cardinals. "1.500" has
    // a point and is never a year.
    if (AllDigits(t.text) && t.text.size() == 4 && *value >= 1000 && *value <= 1999 && !count &&
        !kApproximations.count(before)) {
      Emit(YearWords(*value), after);
      return;
    }
    // Handled here because the abbreviation table knows only the plural "Millionen" and
    // "Milliarden". The index after the word skips its point as well.
    if (*value == 1 && (next == "Mio" || next == "Mrd")) {
      const std::size_t word = SkipSpace(after);
      const Token* dot = At(word + 1);
      if (dot && dot->text == ".") {
        Emit(next == "Mio" ? "eine Million" : "eine Milliarde", word + 2);
        return;
      }
    }
    // "ein Kilometer", "ein Mensch", but "Sputnik eins," and "eins von drei".
    if (*value == 1 && follower && follower->type == Type::Space && (StartsUpper(next) || count)) spoken = "ein";
    else spoken = CardinalWords(*value);
    // A unit letter right after the number.
    const std::size_t unitAt = SkipSpace(after);
    // These letters are units only at this place, so the number consumes them itself: "5 m"
    // becomes "fünf Meter". Elsewhere a lone "m" stays as it is.
    if (const Token* unit = At(unitAt); unit && unit->type == Type::Word)
      for (const auto& r : kUnitsAfterNumber)
        if (unit->text == r.written) {
          Emit(spoken + " " + r.spoken, unitAt + 1);
          return;
        }
    Emit(spoken, after);
  }

  // "1980er" and "H2O": digits and letters in one word.
  void Mixed(const Token& t) {
    std::string spoken, run;
    bool digits = false, guess = false;
    // Speaks the finished run and clears it. It reads `digits` as the kind of that run, so the
    // loop must call it before setting `digits` for the next character.
    auto flush = [&](bool nextIsDigits) {
      if (run.empty()) return;
      if (digits) {
        auto v = ParseInteger(run);
        // The same year range as in Number, but without looking at neighbours: "1980er" is year
        // words plus "er", "20er" is "zwanzig" plus "er".
        std::string w = v ? (run.size() == 4 && *v >= 1000 && *v <= 1999 ? YearWords(*v) : CardinalWords(*v)) : run;
        // "20er": "zwanziger"; "1980er": "neunzehnhundertachtziger".
        spoken += (spoken.empty() || !nextIsDigits ? "" : " ") + w;
      } else if (!HasLower(run)) {
        // Capitals are letters: "H2O" -> "H zwei O".
        guess = true;
        std::size_t pos = 0;
        std::string spelled;
        while (pos < run.size()) {
          std::string letter;
          engine::utf8::Append(letter, engine::utf8::Next(run, pos));
          spelled += (spelled.empty() ? "" : " ") + letter;
        }
        spoken += (spoken.empty() ? "" : " ") + spelled;
      } else {
        // A suffix ("er", "fach") joins the number it follows.
        spoken += run;
      }
      run.clear();
    };
    // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are never ASCII
    // digits, so such a character stays whole within its run.
    for (char ch : t.text) {
      const bool d = ch >= '0' && ch <= '9';
      if (!run.empty() && d != digits) {
        flush(d);
        if (d && !spoken.empty()) spoken += " ";
      }
      digits = d;
      run += ch;
    }
    flush(false);
    // Spaces around a spelled number: "H zwei O".
    if (guess && info_) info_->guesses.push_back(t.text);
    Emit(spoken, i_ + 1);
  }

  void Roman(unsigned value, const Token& t) {
    const std::size_t after = i_ + 1;
    const Token* dot = At(after);
    const std::string name = WordBefore(i_);
    // Needs a capitalised name in front that also has lower-case letters, a point after the
    // numeral and a value up to 40. Otherwise the numeral is a plain number after words such as
    // "Teil", or is spelled letter by letter.
    if (dot && dot->type == Type::Punct && dot->text == "." && value <= 40 && StartsUpper(name) && HasLower(name)) {
      // A ruler's number: "Ludwig XIV." -> "Ludwig der Vierzehnte".
      const std::string earlier = Lower(WordBefore(i_, 2));
      std::string article = "der", ending = "te";
      // The article follows the word before the name: "mit Ludwig XIV." gives "dem Vierzehnten",
      // "des" gives "des Vierzehnten", anything else "der Vierzehnte".
      if (kDativePrepositions.count(earlier)) article = "dem", ending = "ten";
      else if (earlier == "des") article = "des", ending = "ten";
      std::string ordinal = OrdinalWords(value, ending);
      // Changing one byte is enough because the ordinals up to 40 begin with an ASCII letter.
      ordinal[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(ordinal[0])));
      // The full stop also ends the sentence when nothing or a new sentence follows.
      const std::string next = NextWord(after + 1);
      const bool endsSentence = after + 1 >= tokens_.size() || (!next.empty() && StartsUpper(next));
      Emit(article + " " + ordinal + (endsSentence ? "." : ""), after + 1);
      return;
    }
    if (kNumberedWords.count(Lower(name))) {
      Emit(CardinalWords(value), after);
      return;
    }
    Spell(t);
  }

  void Spell(const Token& t) {
    std::string spelled;
    std::size_t pos = 0;
    while (pos < t.text.size()) {
      std::string letter;
      engine::utf8::Append(letter, engine::utf8::Next(t.text, pos));
      spelled += (spelled.empty() ? "" : " ") + letter;
    }
    // A single letter is spoken as it stands; only longer spellings are recorded as guesses.
    if (info_ && engine::utf8::Length(t.text) > 1) info_->guesses.push_back(t.text);
    Emit(spelled, i_ + 1);
  }

  // Appends the spoken text and moves on to token `next`, or past a dash when a digit follows it
  // directly. In "1939–1945" i_ then points at 1945, which the next Step speaks by its own rules.
  // A dash with spaces around it is left as punctuation.
  void Emit(const std::string& spoken, std::size_t next) {
    out_ += spoken;
    // A range: "1939–1945" -> "... bis ...".
    const Token* dash = At(next);
    const std::size_t other = next + 1;
    lastWasNumber_ = true;
    if (dash && dash->type == Type::Punct && (dash->text == "–" || dash->text == "-") && At(other) &&
        At(other)->type == Type::Word && AllDigits(At(other)->text.substr(0, 1))) {
      out_ += " bis ";
      next = other;
    }
    i_ = next;
  }

  void Step() {
    const Token& t = tokens_[i_];
    if (t.type == Type::Punct && (t.text == "%" || t.text == "€")) {
      // "100 %" and "100%" alike.
      if (!out_.empty() && out_.back() != ' ') out_ += ' ';
      out_ += t.text == "%" ? "Prozent" : "Euro";
      lastWasNumber_ = false;
      ++i_;
      return;
    }
    if (t.type != Type::Word) {
      out_ += t.text;
      if (t.type == Type::Punct) lastWasNumber_ = false;
      ++i_;
      return;
    }
    // The lexicon comes before every rule for words, so an entry can override how a number, unit
    // or capital abbreviation would be spoken.
    if (TryLexicon() || TryAbbreviation()) return;
    if (AllDigits(t.text.substr(0, 1)) && !HasLetter(t.text)) {
      Number(t);
      return;
    }
    // Cleared only after the branch to Number, which still has to read it.
    lastWasNumber_ = false;
    if (HasDigit(t.text)) {
      Mixed(t);
      return;
    }
    if (t.text.size() >= 1 && !HasLower(t.text)) {
      // Roman numerals are tried before spelling because both consist of capitals; "XIV" would
      // otherwise be spelled out. A single capital that is no numeral falls through to the plain
      // words.
      if (auto roman = ParseRoman(t.text)) {
        Roman(*roman, t);
        return;
      }
      if (engine::utf8::Length(t.text) >= 2) {
        Spell(t);
        return;
      }
    }
    if (info_) info_->plainWords.push_back(t.text);
    out_ += t.text;
    ++i_;
  }

  std::vector<Token> tokens_;
  const Lexicon* lexicon_;
  RenderInfo* info_;
  std::string out_;
  // Index of the token to be rendered next.
  std::size_t i_ = 0;
  // Set by Emit and kept across spaces; punctuation, replacements and other words clear it.
  bool lastWasNumber_ = false;
  // The ending of the latest ordinal, kept so that one after "und", "oder" or "bis" can repeat it.
  std::string lastOrdinalEnding_;
};

}  // namespace

// ---------------------------------------------------------------- public

std::string CardinalWords(unsigned long long n) {
  if (n == 0) return "null";
  static const std::pair<unsigned long long, std::pair<const char*, const char*>> big[] = {
      {1000000000000ULL, {"Billion", "Billionen"}},
      {1000000000ULL, {"Milliarde", "Milliarden"}},
      {1000000ULL, {"Million", "Millionen"}}};
  std::string out;
  // Takes the units from large to small and leaves the remainder in n: 2001500 gives "zwei
  // Millionen", then 1500 as "tausendfünfhundert".
  for (const auto& [unit, names] : big) {
    if (n < unit) continue;
    const unsigned long long count = n / unit;
    if (!out.empty()) out += " ";
    // The nouns are feminine, so one of them is "eine Million". Larger counts recurse with a
    // smaller number and take the plural.
    out += count == 1 ? std::string("eine ") + names.first
                      : CardinalWords(count) + " " + names.second;
    n %= unit;
  }
  // What remains is below 1000000, which is the range Below1e6 expects.
  if (n) out += (out.empty() ? "" : " ") + Below1e6(static_cast<unsigned>(n), true);
  return out;
}

std::string YearWords(unsigned long long year) {
  // In this range the year counts in hundreds: 1945 is "neunzehn" + "hundert" + "fünfundvierzig",
  // and 1900 ends after "hundert". Other years are cardinals: 1066 is "tausendsechsundsechzig".
  if (year >= 1100 && year <= 1999) {
    std::string out = std::string(kOnes[year / 100]) + "hundert";
    if (year % 100) out += Below1000(static_cast<unsigned>(year % 100), true);
    return out;
  }
  return CardinalWords(year);
}

std::string OrdinalWords(unsigned long long n, const std::string& ending) {
  if (n == 0) return "nullten";
  return OrdinalStem(n) + ending;
}

// A faulty row is reported and the rest is still read, so one run shows the errors of the whole
// table. On a repeated word the first entry stays.
Lexicon Lexicon::FromTable(const SourceTable& table, Diagnostics& diag) {
  Lexicon lexicon;
  for (const char* col : {"word", "say", "note"})
    if (!table.Column(col)) diag.Error(table.file, 1, std::string("header: missing column ") + col);
  for (const auto& r : table.rows) {
    LexiconEntry e{table.Field(r, "word"), table.Field(r, "say"), table.Field(r, "note"), r.line};
    if (e.word.empty()) {
      diag.Error(table.file, r.line, "an entry without a word");
      continue;
    }
    if (lexicon.Find(e.word)) {
      diag.Error(table.file, r.line, "\"" + e.word + "\" is listed twice");
      continue;
    }
    // Spoken forms go straight to the output without passing through Number, so digits in them
    // would remain digits.
    if (HasDigit(e.say)) {
      diag.Error(table.file, r.line, "the spoken form of \"" + e.word + "\" holds digits: write them as words");
      continue;
    }
    // This entry is reported but still added; the rows refused above are not.
    if (e.say.empty() && e.note.empty())
      diag.Error(table.file, r.line, "\"" + e.word + "\" is spoken as written: the note must say why that is right");
    lexicon.Add(std::move(e));
  }
  return lexicon;
}

void Lexicon::Add(LexiconEntry entry) {
  // The new entry's index is the current size, because it is appended only at the end of this
  // method.
  byWord_[entry.word] = entries_.size();
  const auto key = KeyTokens(entry.word);
  // A word without tokens is not filed by first token: Match would succeed on its empty key
  // without consuming anything, and the renderer would not advance.
  if (!key.empty()) {
    auto& list = byFirst_[key.front()];
    list.push_back(entries_.size());
    // Longest first: "Rio de Janeiro" before "Rio".
    std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
      // The new entry is in `list` but not yet in entries_, so its index equals the size and its
      // length is taken from `key`.
      auto words = [&](std::size_t k) { return k == entries_.size() ? key.size() : KeyTokens(entries_[k].word).size(); };
      return words(a) > words(b);
    });
  }
  entries_.push_back(std::move(entry));
}

// Returns the entries whose first token is `word`, in the longest-first order that Add keeps and
// TryLexicon needs. The pointers lead into entries_, so the Lexicon must outlive them.
std::vector<const LexiconEntry*> Lexicon::StartingWith(const std::string& word) const {
  std::vector<const LexiconEntry*> out;
  if (auto it = byFirst_.find(word); it != byFirst_.end())
    for (std::size_t k : it->second) out.push_back(&entries_[k]);
  return out;
}

const LexiconEntry* Lexicon::Find(const std::string& word) const {
  auto it = byWord_.find(word);
  return it == byWord_.end() ? nullptr : &entries_[it->second];
}

// Keeps only the pointer: the lexicon must outlive this object. Null means rendering without one.
SpokenForm::SpokenForm(const Lexicon* lexicon) : lexicon_(lexicon) {}

// Each call uses a fresh Renderer, so no number state carries over from one text to the next.
// Results are appended to `info`, not cleared first, so one RenderInfo can collect several texts.
std::string SpokenForm::Render(const std::string& text, RenderInfo* info) const {
  return Renderer(text, lexicon_, info).Run();
}

}  // namespace content
