/*
 * Builds one JSON line per event and passes it in turn to the listener, the watchers and the file.
 * These outputs are process-wide, and with none of them set Emit returns before building a line.
 */
#include "engine/core/trace.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/time.h"

namespace engine {
namespace {
std::FILE* file = nullptr;
Trace::Listener listener;
std::vector<std::pair<int, Trace::Listener>> watchers;
int lastWatcher = 0;
bool telling = false;  // watchers are being told: removals wait until the end
}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  file = std::fopen(path.c_str(), "w");
  return file != nullptr;
}

void Trace::Close() {
  if (file) std::fclose(file);
  file = nullptr;
}

bool Trace::IsOn() { return file != nullptr || listener != nullptr || !watchers.empty(); }

void Trace::Emit(const char* event, nlohmann::json fields) {
  if (!IsOn()) return;
  nlohmann::json line = {{"t", Time::Now()}, {"f", Time::Frame()}, {"ev", event}};
  // Fields are added last, so one named t, f or ev replaces the standard value.
  if (fields.is_object())
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  if (listener) listener(line);
  // An event emitted by a watcher skips the watchers, which prevents endless recursion; it still
  // reaches the listener and the file, ahead of the line being told.
  if (!watchers.empty() && !telling) {
    telling = true;
    for (std::size_t i = 0; i < watchers.size(); ++i)
      if (watchers[i].second) watchers[i].second(line);
    telling = false;
    std::erase_if(watchers, [](const auto& w) { return !w.second; });
  }
  if (file) {
    // Invalid UTF-8 is replaced, because dump would throw on it by default.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
    std::fflush(file);
  }
}

void Trace::SetListener(Listener l) { listener = std::move(l); }

int Trace::AddWatcher(Listener watcher) {
  // Ids count up from 1 and are not reused, so a stale id does not remove a newer watcher.
  watchers.emplace_back(++lastWatcher, std::move(watcher));
  return lastWatcher;
}

void Trace::RemoveWatcher(int id) {
  for (auto& w : watchers)
    if (w.first == id) w.second = nullptr;
  if (!telling) std::erase_if(watchers, [](const auto& w) { return !w.second; });
}

}  // namespace engine
