/*
 * Supplies the local date and time, from a process-wide pinned value if there is one, else from
 * the system clock.
 */
#include "engine/core/local_time.h"

#include <cstdio>
#include <ctime>

namespace engine {
namespace {
std::optional<LocalDateTime> pinned;
}

std::string LocalDateTime::IsoDate() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

LocalDateTime LocalTime::Now() {
  if (pinned) return *pinned;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void LocalTime::Pin(std::optional<LocalDateTime> t) { pinned = t; }

}  // namespace engine
