// url.h — percent-encoding of URL parts and masking of secrets in URLs.
//
//   engine::UrlEscape("a b&c")        -> "a%20b%26c"
//   engine::UrlUnescape("a%20b%26c")  -> "a b&c"
//   engine::MaskUrlSecrets("https://h/Login.php?email=x&password=pw")
//                                      -> "https://h/Login.php?email=x&password=***"
//
// `UrlEscape` is the standard form (RFC 3986): the unreserved characters
// A-Z a-z 0-9 - . _ ~ stay, every other byte becomes "%" and two upper-case
// hex digits, exactly like curl_easy_escape. Text is taken as bytes, so UTF-8
// comes out byte by byte ("ß" -> "%C3%9F"). Callers with their own rules
// (other characters kept, "+" for a space, lower-case digits) describe them
// in an `EscapeSet` and call `PercentEncode`.
//
// All functions are pure and work on any input; none of them fails.
//
//   engine::HttpOriginOf("https://Quiz.example:8443/api")  -> {"https", "quiz.example"}
//   engine::HttpOriginOf("/other", "http://a.example/x")    -> {"http", "a.example"}
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Which bytes `PercentEncode` keeps as they are, and how it writes the rest.
class EscapeSet {
 public:
  // Nothing kept: every byte is encoded.
  EscapeSet() { keep_.fill(false); }
  // The RFC 3986 unreserved set: A-Z a-z 0-9 - . _ ~
  static EscapeSet Unreserved();

  // Keep (or stop keeping) each byte of `chars`.
  EscapeSet& Keep(std::string_view chars);
  EscapeSet& Encode(std::string_view chars);
  // Keep every byte from `first` to `last` inclusive.
  EscapeSet& KeepRange(unsigned char first, unsigned char last);
  // A space becomes "+" instead of "%20" (form encoding).
  EscapeSet& SpaceAsPlus(bool on = true) { spaceAsPlus_ = on; return *this; }
  // Hex digits in lower case ("%c3") instead of upper case ("%C3").
  EscapeSet& LowerCaseHex(bool on = true) { lowerHex_ = on; return *this; }

  bool Kept(unsigned char c) const { return keep_[c]; }
  bool SpaceAsPlusOn() const { return spaceAsPlus_; }
  bool LowerCaseHexOn() const { return lowerHex_; }

 private:
  std::array<bool, 256> keep_;
  bool spaceAsPlus_ = false;
  bool lowerHex_ = false;
};

// Percent-encodes `text` byte by byte with the rules of `set`.
std::string PercentEncode(std::string_view text, const EscapeSet& set);

// RFC 3986 escaping (see above). The empty string stays empty.
std::string UrlEscape(std::string_view text);

// Decodes "%XY" sequences (either case of hex digits). A "%" that is not
// followed by two hex digits stays as it is, like curl_easy_unescape does.
// With `plusAsSpace`, "+" decodes to a space (query strings of HTML forms).
// The result may hold any byte, including NUL ("%00").
std::string UrlUnescape(std::string_view text, bool plusAsSpace = false);

// Scheme and host of a web address, both in lower case.
struct UrlOrigin {
  std::string scheme;  // "http" or "https"
  std::string host;    // a name or an address (IPv6 without brackets)
  friend bool operator==(const UrlOrigin&, const UrlOrigin&) = default;
};

// The origin of `url`, an absolute http or https address with a host; with
// `base`, a relative `url` is first resolved against it (as a redirect's
// Location is). nullopt for anything else: another scheme, no host, a URL
// curl cannot parse.
std::optional<UrlOrigin> HttpOriginOf(std::string_view url, std::string_view base = {});

// The port `url` (resolved against `base` as above) is reached on: the one
// it names, else its scheme's (80, 443). nullopt where HttpOriginOf is.
std::optional<long> HttpPortOf(std::string_view url, std::string_view base = {});

// The query parameter names whose values `MaskUrlSecrets` hides by default:
// password, password_new, createdPassword, sid.
const std::vector<std::string>& DefaultSecretParameters();

// Returns `url` with the value of every query parameter named in `names`
// replaced by "***" (names compare exactly, case-sensitively; a parameter
// without "=" has no value to hide), and the password of a user-info part
// ("http://user:secret@host/") replaced as well. The fragment stays as is.
std::string MaskUrlSecrets(std::string_view url, const std::vector<std::string>& names);
std::string MaskUrlSecrets(std::string_view url);

}  // namespace engine
