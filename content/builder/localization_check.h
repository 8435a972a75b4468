// localization_check.h — checks of the localization table.
//
// The table's files (content/localization/*.csv) use the app's own format:
// semicolon-separated, double-quoted fields where needed, no header; column 1
// the key, column 2 the text (engine/text/table_reader.h). The files are
// packed in name order, and a key in a later file wins.
//
// Checks, each reported with file and line:
//   - every placeholder "{n...}" of a text is well formed, numbered from 0
//     without gaps ("{0} und {2}" lacks {1});
//   - the keys the code asks for are there, with no more placeholders than
//     the code fills in (RequiredKeys below), and keys named in the
//     configuration files are there;
//   - a key defined twice (a warning: the later one wins);
//   - a quoted field that never closes (it would swallow the rest).
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace content {

struct LocalizationFile {
  std::string name;  // file name, e.g. "texts.csv"
  std::string path;  // as shown in messages
  std::string bytes;
};

struct LocalizedEntry {
  std::string text;
  std::string file;
  std::size_t line = 0;
};

// Key -> the number of arguments the code passes (the highest placeholder
// allowed is one less; 0: a plain text).
const std::map<std::string, int>& RequiredKeys();

// The placeholder indexes of `text` in order of appearance; false with
// `error` set when a brace is malformed.
bool PlaceholderIndexes(const std::string& text, std::vector<int>& indexes, std::string& error);

// Parses and checks every file; `countriesName` is the countries file's name
// without extension ("countries"), whose keys must be "General.Country" + two
// capital letters. `configKeys` are keys that configuration files name
// (key -> where). Returns the merged texts (countries left out).
std::map<std::string, LocalizedEntry> CheckLocalization(const std::vector<LocalizationFile>& files,
                                                        const std::string& countriesName,
                                                        const std::map<std::string, std::string>& configKeys,
                                                        Diagnostics& diag, std::size_t* countryCount = nullptr);

}  // namespace content
