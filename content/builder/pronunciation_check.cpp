#include "pronunciation_check.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/render/utf8.h"
#include "engine/text/german.h"
#include "process.h"

namespace content {

namespace {

std::string Lower(const std::string& s) { return engine::GermanCulture::ToLower(s); }

bool HasDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Links between the parts of a compound: "Geburtstag" (s), "Sonnenblume" (n).
const char* const kLinks[] = {"", "s", "es", "n", "en", "er", "e"};

// Words espeak-ng's German dictionary lists, from its translation trace.
std::set<std::string> EspeakKnows(const std::vector<std::string>& words) {
  std::set<std::string> known;
  if (words.empty()) return known;
  const auto file = std::filesystem::temp_directory_path() / ("spl-words-" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(file, std::ios::binary);
    for (const auto& w : words) out << w << "\n";
  }
  auto run = RunProcess({"espeak-ng", "-v", "de", "-q", "-X", "-b", "1", "-f", file.string()});
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (!run.Ok()) return known;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Found: '", 0) != 0) continue;
    const auto end = line.find('\'', 8);
    if (end != std::string::npos) known.insert(line.substr(8, end - 8));
  }
  return known;
}

}  // namespace

PronunciationCheck::PronunciationCheck(const Lexicon& lexicon) : lexicon_(lexicon), form_(&lexicon) {}

bool PronunciationCheck::LoadWordList(const std::filesystem::path& file, Diagnostics& diag) {
  std::ifstream in(file);
  if (!in) {
    diag.Error("", 0, "the German word list " + file.string() +
                          " is missing (Debian package wngerman; scripts/install-deps.sh installs it)");
    return false;
  }
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) words_.insert(Lower(line));
  return true;
}

void PronunciationCheck::AddKnownWords(const std::vector<std::string>& words) {
  for (const auto& w : words) words_.insert(Lower(w));
}

// The list holds inflected forms, but not every verb form: "quakt" and
// "freundet" are taken as forms of "quaken" and "freunden".
bool PronunciationCheck::InWordList(const std::string& lower) const {
  if (words_.count(lower)) return true;
  for (const char* ending : {"et", "t", "st", "e"})
    if (lower.size() > std::strlen(ending) + 2 && lower.ends_with(ending) &&
        words_.count(lower.substr(0, lower.size() - std::strlen(ending)) + "en"))
      return true;
  return false;
}

// Parts of at least three letters from the list, joined by the usual links:
// "Jokerereignis" = "joker" + "ereignis". The last part may be inflected as
// the list has it.
bool PronunciationCheck::IsCompound(const std::string& lower) const {
  const std::size_t n = lower.size();
  std::vector<char> reach(n + 1, 0);
  reach[0] = 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (!reach[i]) continue;
    for (std::size_t j = i + 3; j <= n; ++j) {
      // A part may drop its final "e" ("Erdgeschichte", "Schulanfang"); no
      // part may look foreign on its own.
      const std::string part = lower.substr(i, j - i);
      if (!(InWordList(part) || (j < n && InWordList(part + "e"))) || LooksForeign(part)) continue;
      for (const char* link : kLinks) {
        const std::size_t k = j + std::char_traits<char>::length(link);
        if (k <= n && lower.compare(j, k - j, link) == 0 && (k < n || *link == 0)) reach[k] = 1;
      }
    }
  }
  return reach[n] != 0;
}

bool PronunciationCheck::LooksForeign(const std::string& w) {
  // Accented letters other than ä, ö, ü and ß.
  std::size_t pos = 0;
  while (pos < w.size()) {
    const char32_t c = engine::utf8::Next(w, pos);
    if (c >= 0xC0 && c != 0xE4 && c != 0xF6 && c != 0xFC && c != 0xDF && c != 0xC4 && c != 0xD6 && c != 0xDC)
      return true;
  }
  auto has = [&](const char* part) { return w.find(part) != std::string::npos; };
  auto ends = [&](const char* part) { return w.ends_with(part); };
  auto vowel = [](char c) { return std::string_view("aeiouy").find(c) != std::string_view::npos; };
  const std::size_t len = w.size();
  if (len >= 2 && w.back() == 'y' && !vowel(w[len - 2])) return true;  // Baby, Hobby
  if (len >= 2 && w.back() == 'w' && vowel(w[len - 2])) return true;   // Glasgow, Show
  if (ends("ay") || ends("ey") || ends("oy")) return true;              // Bombay, Hockey
  if (has("ou") || has("eau") || has("dj")) return true;
  // "sh", "kh", "zh", "wh" begin English and Arabic names (Shanghai, Khalifa);
  // inside a German word they are a seam ("Weisheit", "Blockhaus").
  for (const char* start : {"sh", "kh", "zh", "wh"})
    if (w.starts_with(start)) return true;
  if (ends("sh") || ends("gh") || has("ght")) return true;
  for (std::size_t i = 0; i + 1 < len; ++i)
    // "c" outside "ch", "ck" and "sch": Cern, Vancouver, Creme.
    if (w[i] == 'c' && w[i + 1] != 'h' && w[i + 1] != 'k') return true;
  return len >= 1 && w.back() == 'c';
}

std::string PronunciationCheck::Add(const std::string& where, const std::string& text, bool respelled) {
  RenderInfo info;
  std::string spoken = form_.Render(text, &info);
  if (HasDigit(spoken)) digits_.emplace(spoken, where);
  for (const auto& g : info.guesses) guesses_.emplace(g, where);
  for (const auto& e : info.entries)
    if (const LexiconEntry* entry = lexicon_.Find(e); entry && entry->say.empty()) usedAsWritten_.insert(e);
  if (!respelled)
    for (const auto& w : info.plainWords) {
      // Hyphenated words are checked part by part ("Nord-Ostsee-Kanal"), and
      // so are the two sides of an apostrophe ("geht’s").
      std::size_t start = 0;
      while (start <= w.size()) {
        std::size_t dash = std::min({w.find('-', start), w.find('\'', start), w.find("’", start)});
        const std::string part = w.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
        if (engine::utf8::Length(part) > 1) {
          const std::string lower = Lower(part);
          const bool known = (InWordList(lower) && !LooksForeign(lower)) || IsCompound(lower);
          if (!known && !lexicon_.Find(part)) candidates_.emplace(part, where);
        }
        if (dash == std::string::npos) break;
        start = dash + (w.compare(dash, 3, "’") == 0 ? 3 : 1);
      }
    }
  return spoken;
}

void PronunciationCheck::Run(Diagnostics& diag, bool askEspeak) {
  std::vector<std::string> ask;
  for (const auto& [word, _] : candidates_) ask.push_back(Lower(word));
  const std::set<std::string> espeak = askEspeak ? EspeakKnows(ask) : std::set<std::string>{};
  unknown_.clear();
  auto split = [](const std::string& where, std::string& file) {
    const auto colon = where.rfind(':');
    std::size_t line = 0;
    file = where;
    if (colon != std::string::npos && colon + 1 < where.size() &&
        std::all_of(where.begin() + static_cast<long>(colon) + 1, where.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      file = where.substr(0, colon);
      line = std::stoul(where.substr(colon + 1));
    }
    return line;
  };
  for (const auto& [word, where] : candidates_) {
    if (espeak.count(Lower(word))) continue;
    unknown_.insert(word);
    std::string file;
    const std::size_t line = split(where, file);
    diag.Error(file, line,
               "\"" + word + "\" is " + (InWordList(Lower(word)) || IsCompound(Lower(word)) ? "a foreign-looking word" : "not in the German word list") +
                   " and not in content/voice/lexicon.tsv: add an entry (its respelling, or the reason it reads right)");
  }
  for (const auto& [word, where] : guesses_) {
    std::string file;
    const std::size_t line = split(where, file);
    diag.Error(file, line, "\"" + word + "\" would be spelled letter by letter: confirm it in content/voice/lexicon.tsv");
  }
  for (const auto& [spoken, where] : digits_) {
    std::string file;
    const std::size_t line = split(where, file);
    diag.Error(file, line, "digits left in the spoken text \"" + spoken.substr(0, 60) + "\": write a build_say form");
  }
}

std::vector<std::string> PronunciationCheck::Remaining() const {
  std::vector<std::string> out;
  for (const auto& word : usedAsWritten_)
    if (const LexiconEntry* e = lexicon_.Find(word)) out.push_back(word + ": " + e->note);
  return out;
}

}  // namespace content
