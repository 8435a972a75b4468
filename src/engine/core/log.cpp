/*
 * Sends diagnostic lines to stderr and to an optional capture, under switches that the whole
 * process shares.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
bool enabled = true;
bool quiet = false;
Log::Capture capture;

const char* Name(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (capture) capture(level, text);
  if (quiet || (!enabled && level == LogLevel::Info)) return;
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(stderr, "[%s] %.*s\n", Name(level), static_cast<int>(text.size()), text.data());
}

void Log::SetEnabled(bool on) { enabled = on; }
bool Log::IsEnabled() { return enabled; }
void Log::SetQuiet(bool q) { quiet = q; }
void Log::SetCapture(Capture c) { capture = std::move(c); }

}  // namespace engine
