/*
 * Escapes and unescapes URL text, masks secrets in URLs meant for messages, and extracts scheme,
 * host and port for the redirect checks. Escaping looks up each byte in an `EscapeSet`, a table of
 * bytes to keep that is built by chained calls. Masking only cuts and copies the text, so it also
 * works on strings that are not valid URLs. The origin and port functions share one parser built
 * on curl's URL API, so they judge an address by the same rules and give an empty result when it
 * is not http or https.
 */
#include "engine/net/url.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include <curl/curl.h>

namespace engine {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view MASK = "***";

// Masks the query parameters of `query` (the text between "?" and "#").
void MaskQuery(std::string_view query, const std::vector<std::string>& names, std::string& out) {
  std::size_t pos = 0;
  while (true) {
    // `min` turns "not found" into the end of the text, so the last pair needs no special case.
    // With "sid" in `names`, "a=1&sid=9&b" becomes "a=1&sid=***&b"; the bare "b" has no value to
    // hide and is copied.
    const std::size_t end = std::min(query.find('&', pos), query.size());
    const std::string_view pair = query.substr(pos, end - pos);
    const std::size_t eq = pair.find('=');
    const std::string_view name = pair.substr(0, eq);
    const bool secret = eq != std::string_view::npos &&
                        std::find(names.begin(), names.end(), name) != names.end();
    if (secret) {
      out.append(name);
      out.push_back('=');
      out.append(MASK);
    } else {
      out.append(pair);
    }
    // Tested after the pair is written, so a trailing "&" is followed by one empty pair and is
    // preserved.
    if (end == query.size()) break;
    out.push_back('&');
    pos = end + 1;
  }
}

// Appends `head` (scheme and authority and path) with the password of a
// user-info part masked.
void MaskUserInfo(std::string_view head, std::string& out) {
  const std::size_t scheme = head.find("://");
  if (scheme == std::string_view::npos) {
    out.append(head);
    return;
  }
  const std::size_t authStart = scheme + 3;
  const std::size_t authEnd = std::min(head.find('/', authStart), head.size());
  const std::string_view authority = head.substr(authStart, authEnd - authStart);
  const std::size_t at = authority.rfind('@');
  const std::size_t colon = authority.substr(0, at == std::string_view::npos ? 0 : at).find(':');
  if (at == std::string_view::npos || colon == std::string_view::npos) {
    out.append(head);
    return;
  }
  out.append(head.substr(0, authStart + colon + 1));
  out.append(MASK);
  out.append(head.substr(authStart + at));
}

}  // namespace

EscapeSet EscapeSet::Unreserved() {
  EscapeSet set;
  set.KeepRange('A', 'Z').KeepRange('a', 'z').KeepRange('0', '9').Keep("-._~");
  return set;
}

EscapeSet& EscapeSet::Keep(std::string_view chars) {
  // A plain char may be negative, so it is converted before it serves as an index.
  for (char c : chars) keep_[static_cast<unsigned char>(c)] = true;
  return *this;
}

EscapeSet& EscapeSet::Encode(std::string_view chars) {
  for (char c : chars) keep_[static_cast<unsigned char>(c)] = false;
  return *this;
}

EscapeSet& EscapeSet::KeepRange(unsigned char first, unsigned char last) {
  // The counter is wider than `last`; an unsigned char would wrap at 255 and the loop would not
  // end.
  for (unsigned c = first; c <= last; ++c) keep_[c] = true;
  return *this;
}

std::string PercentEncode(std::string_view text, const EscapeSet& set) {
  const char* digits = set.LowerCaseHexOn() ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out;
  // Worst case: each byte becomes "%" and two digits, as "/" (0x2F) becomes "%2F".
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (set.Kept(c)) {
      out.push_back(ch);
    } else if (c == ' ' && set.SpaceAsPlusOn()) {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 0xF]);
    }
  }
  return out;
}

std::string UrlEscape(std::string_view text) {
  static const EscapeSet unreserved = EscapeSet::Unreserved();
  return PercentEncode(text, unreserved);
}

std::string UrlUnescape(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must be present. A "%" without two hex digits, as in "%4" or "%zz", is copied
    // unchanged.
    if (c == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips the digits, so decoded text is not decoded again: "%2541" gives "%41", not "A".
        i += 2;
        continue;
      }
    }
    out.push_back(plusAsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

const std::vector<std::string>& DefaultSecretParameters() {
  static const std::vector<std::string> names = {"password", "password_new", "createdPassword", "sid"};
  return names;
}

std::string MaskUrlSecrets(std::string_view url, const std::vector<std::string>& names) {
  // The fragment is cut off first, so a "?" inside it does not start a query.
  const std::size_t hash = std::min(url.find('#'), url.size());
  const std::string_view beforeFragment = url.substr(0, hash);
  const std::size_t question = std::min(beforeFragment.find('?'), beforeFragment.size());
  std::string out;
  out.reserve(url.size() + 8);
  MaskUserInfo(beforeFragment.substr(0, question), out);
  if (question < beforeFragment.size()) {
    out.push_back('?');
    MaskQuery(beforeFragment.substr(question + 1), names, out);
  }
  out.append(url.substr(hash));
  return out;
}

std::string MaskUrlSecrets(std::string_view url) { return MaskUrlSecrets(url, DefaultSecretParameters()); }

namespace {
struct ParsedUrl {
  UrlOrigin origin;
  long port = 0;
};

std::optional<ParsedUrl> ParseHttpUrl(std::string_view url, std::string_view base) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
  if (!u) return std::nullopt;
  const std::string text(url);
  if (!base.empty()) {
    const std::string b(base);
    if (curl_url_set(u.get(), CURLUPART_URL, b.c_str(), 0) != CURLUE_OK) return std::nullopt;
  }
  // Without a base, only an absolute URL with its scheme is taken: curl
  // would otherwise guess "http" for "example.org/x".
  if (text.find('\0') != std::string::npos || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  // Copies the part, frees curl's string and lowers the case, so that hosts and schemes can be
  // compared with plain equality.
  auto part = [&](CURLUPart which, unsigned flags = 0) -> std::optional<std::string> {
    char* value = nullptr;
    if (curl_url_get(u.get(), which, &value, flags) != CURLUE_OK || !value) return std::nullopt;
    std::string out(value);
    curl_free(value);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  auto scheme = part(CURLUPART_SCHEME);
  auto host = part(CURLUPART_HOST);
  if (!scheme || !host || host->empty() || (*scheme != "http" && *scheme != "https")) return std::nullopt;
  // Drops the brackets of an IPv6 address: "[::1]" becomes "::1".
  if (host->size() > 2 && host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  const auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!port) return std::nullopt;
  return ParsedUrl{UrlOrigin{*scheme, *host}, std::atol(port->c_str())};
}
}  // namespace

std::optional<UrlOrigin> HttpOriginOf(std::string_view url, std::string_view base) {
  auto parsed = ParseHttpUrl(url, base);
  if (!parsed) return std::nullopt;
  return parsed->origin;
}

std::optional<long> HttpPortOf(std::string_view url, std::string_view base) {
  auto parsed = ParseHttpUrl(url, base);
  if (!parsed) return std::nullopt;
  return parsed->port;
}

}  // namespace engine
