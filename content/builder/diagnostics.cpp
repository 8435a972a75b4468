/*
 * Collects messages in one list in the order they arrive, each with its place already written into
 * the text and a flag telling errors from warnings. One mutex guards the list, and the readers
 * count or copy under it, so callers get a snapshot that later reports don't change.
 */
#include "diagnostics.h"

namespace content {

std::string Diagnostics::Where(const std::string& file, std::size_t line) {
  if (file.empty()) return "";
  return line ? file + ":" + std::to_string(line) + ": " : file + ": ";
}

void Diagnostics::Error(const std::string& file, std::size_t line, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back({true, Where(file, line) + message});
}

void Diagnostics::Warning(const std::string& file, std::size_t line, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back({false, Where(file, line) + message});
}

std::size_t Diagnostics::ErrorCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  for (const auto& e : entries_) n += e.error ? 1 : 0;
  return n;
}

std::size_t Diagnostics::WarningCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t n = 0;
  for (const auto& e : entries_) n += e.error ? 0 : 1;
  return n;
}

std::vector<std::string> Diagnostics::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back((e.error ? "error: " : "warning: ") + e.text);
  return out;
}

std::vector<std::string> Diagnostics::Errors() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.error) out.push_back(e.text);
  return out;
}

}  // namespace content
