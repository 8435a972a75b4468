/*
 * Checks localization tables and merges them into one map from key to text. Files are read in the
 * given order and a later text replaces an earlier one, with a warning. Each ordinary text has its
 * placeholders parsed, checked for gaps and compared with the number of values listed for its key.
 * The countries file is checked for key form and counted, but stays out of the map. Keys that the
 * app or the configuration needs are looked up last, once every file has been merged.
 */
#include "localization_check.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/text/table_reader.h"

namespace content {

// Maps each key to the number of values passed for it, which is an upper limit: a text may use
// fewer. The map is built on the first call and lives to the end of the program, so the reference
// stays valid.
const std::map<std::string, int>& RequiredKeys() {
  static const std::map<std::string, int> keys = {
      {"Loading.Megabytes", 0},
      {"Loading.Kilobytes", 0},
      {"Loading.Progress", 3},  // downloaded size, total size, unit
      {"General.StatusEmail", 0},
      {"GameSplash.Tutorial.Headline", 0},
      {"SeeIt.DescriptionEmoji", 0},
      {"PhaseEnd.Text1", 0},
      {"PhaseEnd.Text2", 0},
      {"PhaseEnd.Text3", 0},
      // The answering player's name; with a substitute also the original player's.
      {"Result.Correct", 1},
      {"Result.Incorrect1", 1},
      {"Result.Incorrect2", 1},
      {"Result.SubstitutePlayer.Correct", 2},
      {"Result.SubstitutePlayer.Incorrect", 2},
      // The names of the k scoring players (k = 1..3); 4 means everybody, without names.
      {"Result.Battle.Correct1", 1},
      {"Result.Battle.Correct2", 2},
      {"Result.Battle.Correct3", 3},
      {"Result.Battle.Correct4", 0},
      {"Result.Battle.Incorrect", 0},
      {"Result.ExtraQuestion.Correct", 0},
      {"Result.ExtraQuestion.Incorrect", 0},
      // The winners' names; 4 means everybody tied, without names.
      {"Victory.Text1", 1},
      {"Victory.Text2", 2},
      {"Victory.Text3", 3},
      {"Victory.Text4", 0},
      {"Error.Connection.Headline", 0},
      {"Error.Connection.Retry", 0},
      {"Error.Connection.Offline", 0},
      {"Error.Content.Headline", 0},
      {"Error.Content.Retry", 0},
  };
  return keys;
}

// Collects the indexes in order of appearance, repeats included; doubled braces are literal text.
// "{0} of {1:F1} {{x}}" gives 0 and 1. On failure `indexes` may already hold those found before
// the bad spot.
bool PlaceholderIndexes(const std::string& text, std::vector<int>& indexes, std::string& error) {
  indexes.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        ++i;
        continue;
      }
      error = "a lone \"}\" at offset " + std::to_string(i) + " (write \"}}\" for a brace)";
      return false;
    }
    if (c != '{') continue;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      ++i;
      continue;
    }
    // The first closing brace ends the placeholder, so a format part cannot contain one.
    const std::size_t close = text.find('}', i);
    if (close == std::string::npos) {
      error = "a \"{\" at offset " + std::to_string(i) + " is never closed";
      return false;
    }
    const std::string inner = text.substr(i + 1, close - i - 1);
    std::size_t digits = 0;
    while (digits < inner.size() && inner[digits] >= '0' && inner[digits] <= '9') ++digits;
    // At most three digits keep std::stoi in range. What follows the number must start with a
    // colon, a comma or a space: {12:F1} passes, {12a} does not.
    if (digits == 0 || digits > 3 || (digits < inner.size() && inner[digits] != ':' && inner[digits] != ',' &&
                                      inner[digits] != ' ')) {
      error = "placeholder {" + inner + "} is not of the form {0}, {1:F1}, ...";
      return false;
    }
    indexes.push_back(std::stoi(inner.substr(0, digits)));
    i = close;
  }
  return true;
}

std::map<std::string, LocalizedEntry> CheckLocalization(const std::vector<LocalizationFile>& files,
                                                        const std::string& countriesName,
                                                        const std::map<std::string, std::string>& configKeys,
                                                        Diagnostics& diag, std::size_t* countryCount) {
  std::map<std::string, LocalizedEntry> texts;
  std::size_t countries = 0;
  for (const auto& f : files) {
    const bool isCountries = std::filesystem::path(f.name).stem().string() == countriesName;
    std::map<std::string, std::size_t> seenHere;
    engine::TableReader reader(f.bytes);
    std::vector<std::string> fields;
    while (reader.Next(fields)) {
      const std::size_t line = reader.RecordLine();
      // Skipped before the key is looked at, so a needed key with an empty text and no other row
      // is also reported as having no text at the end.
      if (fields.size() < 2 || fields[1].empty()) {
        diag.Warning(f.path, line, "row without a text adds nothing");
        continue;
      }
      const std::string& key = fields[0];
      const std::string& text = fields[1];
      if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
        diag.Error(f.path, line, "key \"" + key + "\" is empty or holds a space");
        continue;
      }
      // emplace keeps the first entry, so a third occurrence still names the line of the first.
      if (auto [it, fresh] = seenHere.emplace(key, line); !fresh)
        diag.Warning(f.path, line, "key " + key + " repeats line " + std::to_string(it->second) + " (this one wins)");
      if (isCountries) {
        const std::string prefix = "General.Country";
        // The id stays empty unless the key is exactly two characters longer than the prefix. The
        // size test below then stops before id[0] is read. "General.CountryDE" gives "DE".
        const std::string id = key.size() == prefix.size() + 2 ? key.substr(prefix.size()) : "";
        if (key.rfind(prefix, 0) != 0 || id.size() != 2 || !std::isupper(static_cast<unsigned char>(id[0])) ||
            !std::isupper(static_cast<unsigned char>(id[1])))
          diag.Error(f.path, line, "key " + key + " is not General.Country followed by a two-letter country id");
        ++countries;
        continue;
      }
      std::vector<int> indexes;
      std::string error;
      if (!PlaceholderIndexes(text, indexes, error)) {
        diag.Error(f.path, line, key + ": " + error);
        continue;
      }
      // The set sorts and removes repeats, so "{1} {0} {0}" is walked as 0, 1 and leaves `expect`
      // at 2. With {0} and {2} the walk stops at 2 and reports {1} as missing.
      std::set<int> used(indexes.begin(), indexes.end());
      int expect = 0;
      for (int i : used) {
        if (i != expect) {
          diag.Error(f.path, line, key + ": placeholders must be numbered from {0} without gaps; {" +
                                       std::to_string(expect) + "} is missing");
          break;
        }
        ++expect;
      }
      // Without gaps, `expect` is the number of different placeholders. "{0} {1}" for
      // Result.Correct gives 2 against 1 passed value, and the message names {1}.
      if (auto req = RequiredKeys().find(key); req != RequiredKeys().end() && expect > req->second)
        diag.Error(f.path, line, key + ": uses {" + std::to_string(expect - 1) + "}, but the app passes " +
                                     std::to_string(req->second) + " value(s)");
      // Compares across files only, since repeats within one file were reported above.
      if (auto old = texts.find(key); old != texts.end() && old->second.file != f.path)
        diag.Warning(f.path, line, "key " + key + " also in " + old->second.file + " (this file wins)");
      // A text with a numbering error is stored all the same, which spares its key a second error
      // for having no text.
      texts[key] = {text, f.path, line};
    }
    // Known only after the reader has run through the whole file; 0 means that no quote was left
    // open.
    if (reader.UnclosedQuoteLine())
      diag.Error(f.path, reader.UnclosedQuoteLine(), "a quoted text opens here and never closes");
  }
  for (const auto& [key, _] : RequiredKeys())
    if (!texts.count(key)) diag.Error("content/localization", 0, "the app's key " + key + " has no text");
  // The error is placed at the spot that names the key, which configKeys holds as its value, not
  // at a localization file.
  for (const auto& [key, where] : configKeys)
    if (!texts.count(key)) diag.Error(where, 0, "localization key " + key + " has no text");
  // The caller may pass null when it has no use for the count.
  if (countryCount) *countryCount = countries;
  return texts;
}

}  // namespace content
