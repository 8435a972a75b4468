// local_time.h — the local date and time of the device.
//
// Read through here (not the C library) so that tests and `--seed` runs can
// pin the date: the question choice prefers dated questions and the voice
// greets by time of day.
#pragma once
#include <optional>
#include <string>

namespace engine {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;

  // "YYYY-MM-DD", as SQLite's DATE() writes it.
  std::string IsoDate() const;
};

class LocalTime {
 public:
  // The pinned time if one is set, else the system's local time.
  static LocalDateTime Now();
  // Pins Now() to `t` (std::nullopt: back to the system clock).
  static void Pin(std::optional<LocalDateTime> t);
};

}  // namespace engine
