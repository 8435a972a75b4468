/*
 * Supplies the device model, the operating system name and the app version as plain strings. The
 * system name takes the most work: two os-release files are tried in turn, each text goes through
 * the PRETTY_NAME parser, and the kernel's uname is the fallback. The first answer is kept for the
 * life of the process.
 */
#include "engine/device/device_info.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#ifndef SPL_APP_VERSION
#error "SPL_APP_VERSION must be defined by the build"
#endif

namespace engine {
namespace {

// An empty file gives an empty string; nullopt is kept for a file that cannot be opened.
std::optional<std::string> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One os-release value: unquoted, or in single or double quotes, where a
// backslash escapes the next character (the shell-like syntax the file uses).
std::string Unquote(std::string_view v) {
  if (v.empty() || (v.front() != '"' && v.front() != '\'')) {
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return std::string(v);
  }
  const char quote = v.front();
  std::string out;
  // Ends at the closing quote or, without one, at the end of the text. Only double quotes honour
  // the backslash: "a\"b" gives a"b, while 'a\b' keeps its backslash.
  for (std::size_t i = 1; i < v.size(); ++i) {
    char c = v[i];
    if (c == quote) break;
    if (c == '\\' && quote == '"' && i + 1 < v.size()) c = v[++i];
    out.push_back(c);
  }
  return out;
}

std::string DetectOperatingSystem() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    if (auto text = ReadFile(path))
      if (auto name = DeviceInfo::PrettyNameOf(*text)) return *name;
  }
  struct utsname u {};
  if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
  return "Linux";
}

}  // namespace

std::optional<std::string> DeviceInfo::PrettyNameOf(std::string_view osRelease) {
  constexpr std::string_view key = "PRETTY_NAME=";
  std::optional<std::string> found;
  std::size_t pos = 0;
  while (pos < osRelease.size()) {
    std::size_t end = osRelease.find('\n', pos);
    if (end == std::string_view::npos) end = osRelease.size();
    std::string_view line = osRelease.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, key.size()) == key) found = Unquote(line.substr(key.size()));  // last one wins
    // A last line without a newline has end at the text's size, so pos moves past it and the loop
    // stops.
    pos = end + 1;
  }
  // The last entry decides, so an empty one hides an earlier filled one.
  if (found && found->empty()) return std::nullopt;
  return found;
}

std::string DeviceInfo::Model() { return "PC"; }

std::string DeviceInfo::OperatingSystem() {
  static const std::string name = DetectOperatingSystem();
  return name;
}

std::string DeviceInfo::AppVersion() { return SPL_APP_VERSION; }

}  // namespace engine
