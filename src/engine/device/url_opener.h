// url_opener.h — opening a link in the system: browser, mail, phone, store.
//
// The app opens web pages ("http:", "https:"), "mailto:" and "tel:" links and
// the store page ("market:"). A URL is checked before anything happens:
//
//   - it starts with a scheme (a letter, then letters, digits, '+', '-', '.',
//     then ':'), and the scheme is on the allow-list (case does not matter);
//   - it holds no space and no control character (bytes 0x00-0x20, 0x7F):
//     a real URL carries those percent-encoded;
//   - "http:"/"https:" are followed by "//" and a host; other schemes by
//     something at all.
//
// An accepted URL is handed to a launcher program, by default `xdg-open`, as
// exactly one argument: the process is started directly (posix_spawnp), never
// through a shell, so ';', '$(...)', quotes or '&' in a URL are just
// characters of that one argument. The launcher inherits no file descriptor
// beyond stdin, stdout and stderr. Exited launchers are reaped on the next
// `Open` or `ReapLaunchers()`.
//
// Headless runs and tests switch launching off (`SetLaunching(false)`): the
// URL is then checked and recorded, and nothing is started.
//
//   auto r = engine::UrlOpener::Open("mailto:info@example.org");
//   if (!r) engine::Log::Warning(r.error);
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class UrlOpenStatus {
  Opened,    // the launcher was started
  Recorded,  // launching is off: checked and recorded only
  Rejected,  // the URL failed the check; nothing was recorded or started
  Failed,    // accepted, but the launcher could not be started
};

struct UrlOpenResult {
  UrlOpenStatus status = UrlOpenStatus::Rejected;
  std::string error;  // why it was rejected or failed; empty otherwise
  // True when the URL went where it should (Opened or Recorded).
  explicit operator bool() const {
    return status == UrlOpenStatus::Opened || status == UrlOpenStatus::Recorded;
  }
};

class UrlOpener {
 public:
  static UrlOpenResult Open(std::string_view url);

  // The check alone; on false, `why` (if given) says what is wrong.
  static bool IsAllowed(std::string_view url, std::string* why = nullptr);

  // Whether accepted URLs start the launcher (default true).
  static void SetLaunching(bool launch);
  static bool IsLaunching();

  // The launcher command: a program (looked up in PATH) and fixed arguments;
  // the URL is appended as the last argument. Default {"xdg-open"}. An empty
  // command makes every accepted URL fail.
  static void SetLauncher(std::vector<std::string> command);
  static const std::vector<std::string>& Launcher();

  // The schemes accepted, lower case, without ':'. Default
  // {"http", "https", "mailto", "tel", "market"}.
  static void SetAllowedSchemes(std::vector<std::string> schemes);
  static const std::vector<std::string>& AllowedSchemes();

  // The last URL that was accepted (opened, recorded, or failed to start),
  // exactly as given; empty before the first.
  static const std::string& LastOpenedUrl();

  // Collects launcher processes that have exited; returns how many still run.
  static std::size_t ReapLaunchers();
};

}  // namespace engine
