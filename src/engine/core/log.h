// log.h — the diagnostic log.
//
// Lines go to stderr as "[level] text". Start-up switches the diagnostic log
// off (`SetEnabled(false)`); warnings and errors are still written then.
// A test can capture every line, enabled or not, with `SetCapture`.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Off: Info lines are dropped (they still reach a capture).
  static void SetEnabled(bool enabled);
  static bool IsEnabled();
  // Silences stderr entirely (tests that expect errors).
  static void SetQuiet(bool quiet);

  // Every line, with its level, goes to `capture` as well; nullptr ends it.
  using Capture = std::function<void(LogLevel, std::string_view)>;
  static void SetCapture(Capture capture);
};

}  // namespace engine
