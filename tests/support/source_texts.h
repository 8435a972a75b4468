// source_texts.h — the localization table as the sources hold it
// (content/localization/*.csv), for tests that check keys against it.
#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/storage/file_io.h"
#include "engine/text/table_reader.h"

namespace testsupport {

// Every key of every table file with its text (a later file wins).
inline std::unordered_map<std::string, std::string> SourceTexts() {
  std::unordered_map<std::string, std::string> texts;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(SPL_SOURCE_DIR) / "content" /
                                                          "localization"))
    if (e.path().extension() == ".csv")
      if (auto bytes = engine::ReadWholeFile(e.path())) engine::ReadKeyedTexts(bytes.Value(), texts);
  return texts;
}

// A source file's text ("" when it cannot be read).
inline std::string SourceFile(const std::filesystem::path& path) {
  auto bytes = engine::ReadWholeFile(path);
  return bytes ? bytes.Value() : std::string();
}

}  // namespace testsupport
