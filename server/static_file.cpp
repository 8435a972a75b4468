/*
 * Decides the answer for one file from its size, its modification time and the text of the request
 * headers, without touching the file itself. `PlanStaticReply` leads: it builds the entity tag,
 * tries the conditional headers for a 304, and only then looks at the range. The parsing helpers
 * report input they cannot read as nullopt or false, and the plan then goes on as if that header
 * did not apply, so a malformed header never becomes an error reply. Nothing is kept between
 * calls, so they may come in any order.
 */
#include "server/static_file.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace spl::server {

namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Both tables are indexed by `std::tm` fields, where 0 is Sunday and January. `ParseHttpDate` also
// uses the index as the month, so the order must stay.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Accepts text made of digits throughout: `from_chars` takes no sign or leading space for an
// unsigned value, and the end check rejects trailing characters. A number beyond 64 bits gives
// nullopt as well.
std::optional<std::uint64_t> Digits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Drops the weak mark, so that W/"5-a" and "5-a" compare equal.
std::string_view Opaque(std::string_view tag) {
  if (tag.starts_with("W/")) tag.remove_prefix(2);
  return tag;
}

// If-None-Match: "*" or a list of tags, compared weakly.
bool AnyTagMatches(std::string_view list, std::string_view ours) {
  if (TrimSpaces(list) == "*") return true;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    // Without a comma `substr` takes the whole rest. Splitting at every comma is enough, since our
    // own tag holds only hex digits, a dash and quotes.
    if (Opaque(TrimSpaces(list.substr(0, comma))) == Opaque(ours)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// If-Range holds a strong tag or a date; the range counts only for our version.
bool IfRangeHolds(std::string_view ifRange, std::string_view tag, std::int64_t modifiedSeconds) {
  ifRange = TrimSpaces(ifRange);
  if (ifRange.starts_with("W/")) return false;  // weak tags never match here
  if (ifRange.starts_with("\"")) return ifRange == tag;
  auto date = ParseHttpDate(ifRange);
  // The date must be equal, not merely later as for `If-Modified-Since`: the client joins the
  // range to bytes it already has, so both must come from one version.
  return date && *date == modifiedSeconds;
}

// `ParseRange` returns it with at least one bound set and, when both are, with `first` <= `last`.
struct ByteRange {
  std::optional<std::uint64_t> first, last;  // "a-b", "a-" (no last), "-n" (no first; last = n)
};

// One "bytes=" range; nullopt for several or a malformed header.
std::optional<ByteRange> ParseRange(std::string_view header) {
  header = TrimSpaces(header);
  // The length check comes first because the view need not end in a NUL and `strncasecmp` could
  // read past it.
  if (header.size() < 6 || strncasecmp(header.data(), "bytes=", 6) != 0) return std::nullopt;
  std::string_view spec = TrimSpaces(header.substr(6));
  if (spec.find(',') != std::string_view::npos) return std::nullopt;
  std::size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view a = TrimSpaces(spec.substr(0, dash)), b = TrimSpaces(spec.substr(dash + 1));
  ByteRange range;
  if (a.empty()) {
    range.last = Digits(b);
    if (!range.last) return std::nullopt;
    return range;
  }
  range.first = Digits(a);
  if (!range.first) return std::nullopt;
  if (!b.empty()) {
    range.last = Digits(b);
    // A reversed range such as "500-200" counts as malformed and gets the whole file, not a 416.
    if (!range.last || *range.last < *range.first) return std::nullopt;
  }
  return range;
}

}  // namespace

std::string EntityTag(const FileVersion& version) {
  // Two 64-bit numbers take at most 16 hex digits each, so the text fits. Size 1000 and 255 ns
  // give "3e8-ff", quotes included.
  char text[64];
  std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(version.size),
                static_cast<unsigned long long>(version.modifiedNanos));
  return text;
}

std::string HttpDate(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // English names whatever the locale.
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday],
                tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return text;
}

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
  text = TrimSpaces(text);
  // "Sun, 06 Nov 1994 08:49:37 GMT"
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") {
    return std::nullopt;
  }
  std::tm tm{};
  int month = -1;
  for (int m = 0; m < 12; ++m) {
    if (text.substr(8, 3) == kMonths[m]) month = m;
  }
  auto day = Digits(text.substr(5, 2)), year = Digits(text.substr(12, 4)),
       hour = Digits(text.substr(17, 2)), minute = Digits(text.substr(20, 2)),
       second = Digits(text.substr(23, 2));
  // Second 60 is let through for leap seconds; `timegm` carries it into the next minute.
  if (month < 0 || !day || !year || !hour || !minute || !second || text[7] != ' ' ||
      text[11] != ' ' || text[16] != ' ' || text[19] != ':' || text[22] != ':' || *day < 1 ||
      *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  tm.tm_year = static_cast<int>(*year) - 1900;
  tm.tm_mon = month;
  tm.tm_mday = static_cast<int>(*day);
  tm.tm_hour = static_cast<int>(*hour);
  tm.tm_min = static_cast<int>(*minute);
  tm.tm_sec = static_cast<int>(*second);
  return static_cast<std::int64_t>(timegm(&tm));
}

StaticReply PlanStaticReply(const FileVersion& version, const StaticRequest& request) {
  const std::string tag = EntityTag(version);
  // HTTP dates carry whole seconds, so the fraction must go before comparing; otherwise a file
  // would look newer than its own `Last-Modified`.
  const std::int64_t modifiedSeconds = version.modifiedNanos / 1'000'000'000;
  StaticReply reply;
  reply.length = version.size;

  // A tag that was sent but does not match also rules out the date check: two changes within one
  // second share a date but differ in the tag's nanoseconds.
  if (!request.ifNoneMatch.empty()) {
    if (AnyTagMatches(request.ifNoneMatch, tag)) reply.status = 304;
  } else if (!request.ifModifiedSince.empty()) {
    auto since = ParseHttpDate(request.ifModifiedSince);
    if (since && modifiedSeconds <= *since) reply.status = 304;
  }
  if (reply.status == 304) {
    reply.length = 0;
    return reply;
  }

  if (request.range.empty()) return reply;
  if (!request.ifRange.empty() && !IfRangeHolds(request.ifRange, tag, modifiedSeconds)) {
    return reply;
  }
  auto range = ParseRange(request.range);
  if (!range) return reply;
  std::uint64_t first = 0, last = 0;
  if (!range->first) {
    // The last n bytes; all of them when the file is shorter.
    if (*range->last == 0 || version.size == 0) {
      first = version.size;  // unsatisfiable
    } else {
      // For 1000 bytes, "-200" gives 800 to 999 and "-5000" starts at 0. Comparing first keeps the
      // unsigned subtraction from wrapping.
      first = *range->last >= version.size ? 0 : version.size - *range->last;
      last = version.size - 1;
    }
  } else {
    first = *range->first;
    // For 1000 bytes, "900-2000" is clipped to 999. In an empty file `size - 1` wraps around, but
    // the check below answers 416 before `last` is used.
    last = range->last ? std::min(*range->last, version.size - 1) : version.size - 1;
  }
  if (first >= version.size) {
    reply.status = 416;
    reply.length = 0;
    reply.contentRange = "bytes */" + std::to_string(version.size);
    return reply;
  }
  reply.status = 206;
  reply.offset = first;
  // Both ends are inclusive: 900 to 999 is 100 bytes.
  reply.length = last - first + 1;
  reply.contentRange = "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                       std::to_string(version.size);
  return reply;
}

}  // namespace spl::server
