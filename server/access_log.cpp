/*
 * Builds the single text line written per request and masks the secrets in its target.
 * AccessLogLine passes the raw target through MaskSecrets, which cuts the query into pairs and
 * decodes a copy of each key to compare it with the secret names. The masked text then goes
 * through AppendPrintable, so masking sees the bytes as they were sent and escaping comes last.
 * Nothing is kept between calls.
 */
#include "server/access_log.h"

#include <array>
#include <cstdio>

namespace spl::server {

namespace {

constexpr std::array<std::string_view, 5> kSecretKeys = {"password", "password_new",
                                                         "createdPassword", "sid", "token"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decoding comes first because a key can be spelled in several ways: "s%69d" decodes to "sid" and
// matches. The comparison is exact, so case counts.
bool IsSecretKey(std::string_view rawKey) {
  std::string key = DecodeQueryComponent(rawKey);
  for (std::string_view secret : kSecretKeys) {
    if (key == secret) return true;
  }
  return false;
}

// Keeps the log line on one line and printable whatever the client sent.
void AppendPrintable(std::string& out, std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
}

}  // namespace

// A "%" counts as an escape only with two hex digits after it: "%41" gives "A", while "%4" and
// "%zz" are copied unchanged. The output is never longer than the input.
std::string DecodeQueryComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string MaskSecrets(std::string_view target) {
  std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::string(target);
  std::string out(target.substr(0, question + 1));
  std::string_view query = target.substr(question + 1);
  bool first = true;
  while (true) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    if (!first) out += '&';
    first = false;
    std::size_t eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    // A pair without "=" has no value to hide and is copied whole. The key is written as it was
    // sent, not decoded.
    if (eq != std::string_view::npos && IsSecretKey(key)) {
      out += key;
      out += "=***";
    } else {
      out += pair;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

std::string AccessLogLine(std::string_view remote, std::string_view method,
                          std::string_view target, int status, std::size_t bytes, double millis) {
  std::string line;
  AppendPrintable(line, remote);
  line += " \"";
  AppendPrintable(line, method);
  line += ' ';
  AppendPrintable(line, MaskSecrets(target));
  line += "\" ";
  line += std::to_string(status);
  line += ' ';
  line += std::to_string(bytes);
  if (millis < 0) {
    line += " -";
  } else {
    char time[32];
    std::snprintf(time, sizeof time, " %.2fms", millis);
    line += time;
  }
  return line;
}

}  // namespace spl::server
