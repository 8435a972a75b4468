/*
 * Decides from the bytes buffered so far whether they hold a whole request, need more input or
 * must be refused. `FrameRequest` finds the end of the head, reads the headers that describe the
 * body, and measures the body by its length or by walking its chunks. It keeps no state between
 * calls, so each call starts again from the first buffered byte. Ambiguous framing is refused,
 * because two hops could disagree on where the request ends.
 */
#include "server/request_framing.h"

#include <cstdint>

namespace spl::server {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// What the headers say about the body.
struct BodyHeaders {
  bool malformed = false;
  bool chunked = false;
  bool hasLength = false;
  std::uint64_t length = 0;
  bool expectContinue = false;
};

// `head` ends with the line end of its last header, so each line found here is terminated, and the
// loop stops when nothing follows that final line end.
BodyHeaders ReadBodyHeaders(std::string_view head) {
  BodyHeaders body;
  bool hasCoding = false;
  std::size_t pos = head.find(kLineEnd);  // skip the request line
  while (pos != std::string_view::npos && pos + 2 < head.size()) {
    pos += 2;
    std::size_t end = head.find(kLineEnd, pos);
    std::string_view line = head.substr(pos, end == std::string_view::npos ? end : end - pos);
    pos = end;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;  // the HTTP layer judges it
    std::string_view name = line.substr(0, colon);
    std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (EqualsNoCase(name, "Content-Length")) {
      std::uint64_t n = 0;
      // Eighteen digits always fit in 64 bits, so an accepted length cannot have wrapped. A sign,
      // a comma list such as "5, 5" or an empty value is malformed.
      bool digits = !value.empty() && value.size() <= 18;
      for (char c : value) {
        if (c < '0' || c > '9') digits = false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
      }
      // Repeated lengths pass if they agree; 5 followed by 6 is malformed.
      if (!digits || (body.hasLength && n != body.length)) body.malformed = true;
      body.hasLength = true;
      body.length = n;
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      // Only a single "chunked" can be framed; anything else could be read
      // differently by another hop.
      if (hasCoding || !EqualsNoCase(value, "chunked")) body.malformed = true;
      hasCoding = true;
      body.chunked = true;
    } else if (EqualsNoCase(name, "Expect")) {
      body.expectContinue = EqualsNoCase(value, "100-continue");
    }
  }
  if (body.chunked && body.hasLength) body.malformed = true;
  return body;
}

enum class Scan { Incomplete, Complete, Malformed };

// Scans chunks from the body's start; `*length` is the body's length once
// complete.
Scan ScanChunked(std::string_view body, std::size_t* length) {
  // For "5\r\nhello\r\n0\r\n\r\n" the data starts at 3, the next size line at 10, the trailer at
  // 13, and the length is 15.
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = body.find(kLineEnd, pos);
    if (end == std::string_view::npos) return Scan::Incomplete;
    std::string_view sizeText = body.substr(pos, end - pos);
    // Anything after a semicolon is a chunk extension and is ignored.
    sizeText = TrimBlanks(sizeText.substr(0, sizeText.find(';')));
    // Eight hex digits keep the size within 32 bits.
    if (sizeText.empty() || sizeText.size() > 8) return Scan::Malformed;
    std::size_t size = 0;
    for (char c : sizeText) {
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return Scan::Malformed;
      size = size * 16 + static_cast<std::size_t>(digit);
    }
    pos = end + 2;
    if (size == 0) break;
    // The chunk's data and its closing line end must both have arrived before the scan moves on.
    if (body.size() < pos + size + 2) return Scan::Incomplete;
    if (body.substr(pos + size, 2) != kLineEnd) return Scan::Malformed;
    pos += size + 2;
  }
  // Trailer lines up to an empty one.
  for (;;) {
    std::size_t end = body.find(kLineEnd, pos);
    if (end == std::string_view::npos) return Scan::Incomplete;
    if (end == pos) {
      *length = pos + 2;
      return Scan::Complete;
    }
    pos = end + 2;
  }
}

}  // namespace

Framing FrameRequest(std::string_view buffered, const FramingLimits& limits) {
  using Kind = Framing::Kind;
  std::size_t headEnd = buffered.substr(0, limits.maxHeadBytes).find("\r\n\r\n");
  if (headEnd == std::string_view::npos) {
    // Only the part within the limit goes on, so the HTTP layer never sees
    // the head end and refuses it.
    if (buffered.size() >= limits.maxHeadBytes) return {Kind::Refuse, limits.maxHeadBytes, false};
    return {};
  }
  headEnd += 4;
  // Cuts off the blank line's own line end but keeps the one that closes the last header.
  BodyHeaders headers = ReadBodyHeaders(buffered.substr(0, headEnd - 2));
  if (headers.malformed) return {Kind::Refuse, headEnd, false};
  std::string_view body = buffered.substr(headEnd);
  // "Content-Length: 0" announces nothing, so a GET may carry it.
  bool announcesBody = headers.chunked || (headers.hasLength && headers.length > 0);
  if (announcesBody && buffered.substr(0, 5) != "POST ") {
    return {Kind::Refuse, headEnd, false};  // no body is waited for here
  }

  if (headers.chunked) {
    std::size_t length = 0;
    // The limit covers the chunk framing too, not just the data. If the scan is still unfinished
    // with that many bytes buffered, more input could not complete it, so the request is refused.
    Scan scan = ScanChunked(body.substr(0, limits.maxBodyBytes), &length);
    if (scan == Scan::Complete) return {Kind::Complete, headEnd + length, false};
    if (scan == Scan::Malformed || body.size() >= limits.maxBodyBytes) {
      return {Kind::Refuse, headEnd, false};
    }
    return {Kind::Incomplete, 0, headers.expectContinue};
  }
  // Compared before the addition below, so a huge announced length does not reach the sum.
  if (headers.length > limits.maxBodyBytes) return {Kind::Refuse, headEnd, false};
  std::size_t length = headEnd + static_cast<std::size_t>(headers.length);
  // Without a length header the request ends with its head. Bytes beyond `length` are not counted
  // as part of this request.
  if (buffered.size() >= length) return {Kind::Complete, length, false};
  return {Kind::Incomplete, 0, headers.expectContinue};
}

}  // namespace spl::server
