#include "engine/core/trace.h"

#include <cstdio>

#include "engine/core/time.h"

namespace engine {
namespace {
std::FILE* file = nullptr;
Trace::Listener listener;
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

bool Trace::IsOn() { return file != nullptr || listener != nullptr; }

void Trace::Emit(const char* event, nlohmann::json fields) {
  if (!IsOn()) return;
  nlohmann::json line = {{"t", Time::Now()}, {"f", Time::Frame()}, {"ev", event}};
  if (fields.is_object())
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  if (listener) listener(line);
  if (file) {
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
    std::fflush(file);
  }
}

void Trace::SetListener(Listener l) { listener = std::move(l); }

}  // namespace engine
