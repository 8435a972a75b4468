// diagnostics.h — the errors and warnings of one content build.
//
// Every message names where it comes from: "content/questions/base/KnowIt.tsv:12:
// column solution: 5 is not one of 1, 2, 3, 4". The builder collects all
// messages of a run (so one build shows every problem at once) and fails when
// there is at least one error.
#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace content {

class Diagnostics {
 public:
  // `file` as the user should read it (relative to the source root); `line`
  // 0 when the message is about the whole file.
  void Error(const std::string& file, std::size_t line, const std::string& message);
  void Warning(const std::string& file, std::size_t line, const std::string& message);

  std::size_t ErrorCount() const;
  std::size_t WarningCount() const;
  bool Ok() const { return ErrorCount() == 0; }
  // Every message in the order it was reported, "error: " / "warning: " first.
  std::vector<std::string> Messages() const;
  // Only the errors, without the "error: " prefix.
  std::vector<std::string> Errors() const;

 private:
  struct Entry {
    bool error;
    std::string text;
  };
  static std::string Where(const std::string& file, std::size_t line);
  mutable std::mutex mutex_;  // voice synthesis reports from worker threads
  std::vector<Entry> entries_;
};

}  // namespace content
