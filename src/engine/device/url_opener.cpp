/*
 * Checks a URL against character, scheme and host rules, then starts a launcher program with it
 * or, with launching off, just remembers it. Settings, the last accepted URL and the ids of
 * started processes share one state object, created on first use. Open ties the steps together: it
 * collects exited launchers, checks, records, then launches. Child processes are never waited for
 * in a blocking way.
 */
#include "engine/device/url_opener.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace engine {
namespace {

struct State {
  bool launching = true;
  std::vector<std::string> launcher{"xdg-open"};
  std::vector<std::string> schemes{"http", "https", "mailto", "tel", "market"};
  std::string last;
  std::vector<pid_t> running;
};

State& S() {
  static State state;
  return state;
}

// Plain ASCII tests, so the process locale cannot change which schemes pass.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns false in every case, so a failed check can store its reason and leave in one statement;
// a null `why` drops the text.
bool Reject(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

UrlOpenResult Launch(const std::string& url) {
  State& s = S();
  if (s.launcher.empty()) return {UrlOpenStatus::Failed, "no launcher is set"};
  // Everything the child needs is built here, before the spawn.
  std::vector<char*> argv;
  // The pointers borrow from the stored command and from `url`, so neither may change before the
  // spawn call returns. The casts only satisfy the char* signature; the strings are not written
  // to.
  for (auto& a : s.launcher) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(const_cast<char*>(url.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Keep our sockets and files out of the browser.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  // The error comes back as the return value, not through errno, which is why `rc` goes to
  // strerror below.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    return {UrlOpenStatus::Failed, "cannot start " + s.launcher.front() + ": " + std::strerror(rc)};
  // Kept so that ReapLaunchers can collect the exit status; otherwise an exited child would stay
  // as a zombie while the app runs.
  s.running.push_back(pid);
  return {UrlOpenStatus::Opened, {}};
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url, std::string* why) {
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without this cast.
    auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return Reject(why, "the URL holds a space or a control character");
  }
  std::size_t colon = url.find(':');
  // The order matters: an empty URL has no colon and leaves at the first test, before url[0] is
  // read.
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0]))
    return Reject(why, "the URL has no scheme");
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
      return Reject(why, "the URL has no scheme");
    scheme.push_back(Lower(c));
  }
  const auto& allowed = S().schemes;
  if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end())
    return Reject(why, "the scheme \"" + scheme + "\" is not allowed");
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
        rest[2] == '#')
      return Reject(why, "the web address has no host");
  } else if (rest.empty()) {
    return Reject(why, "the URL is empty after its scheme");
  }
  return true;
}

UrlOpenResult UrlOpener::Open(std::string_view url) {
  ReapLaunchers();
  std::string why;
  if (!IsAllowed(url, &why)) return {UrlOpenStatus::Rejected, why};
  State& s = S();
  // Recorded before launching, so the URL is remembered even when the launcher fails to start. The
  // copy also gives Launch a null-terminated string, which a string_view does not promise.
  s.last.assign(url);
  if (!s.launching) return {UrlOpenStatus::Recorded, {}};
  return Launch(s.last);
}

void UrlOpener::SetLaunching(bool launch) { S().launching = launch; }
bool UrlOpener::IsLaunching() { return S().launching; }

void UrlOpener::SetLauncher(std::vector<std::string> command) { S().launcher = std::move(command); }
const std::vector<std::string>& UrlOpener::Launcher() { return S().launcher; }

void UrlOpener::SetAllowedSchemes(std::vector<std::string> schemes) {
  // IsAllowed lowers only the URL's scheme before comparing, so the list itself must be lower
  // case.
  for (auto& scheme : schemes)
    for (auto& c : scheme) c = Lower(c);
  S().schemes = std::move(schemes);
}
const std::vector<std::string>& UrlOpener::AllowedSchemes() { return S().schemes; }

const std::string& UrlOpener::LastOpenedUrl() { return S().last; }

std::size_t UrlOpener::ReapLaunchers() {
  auto& running = S().running;
  running.erase(std::remove_if(running.begin(), running.end(),
                               [](pid_t pid) {
                                 int status = 0;
                                 // WNOHANG makes this return 0 at once for a child that still
                                 // runs, which keeps it in the list.
                                 pid_t r = waitpid(pid, &status, WNOHANG);
                                 return r == pid || r < 0;  // exited, or not ours any more
                               }),
                running.end());
  return running.size();
}

}  // namespace engine
