// request_framing.h — where one HTTP/1.1 request ends in the bytes received.
//
// The connection loop reads a whole request before a serving thread sees it,
// so it must know where the request line, the headers and the body end
// without parsing more than that. The HTTP layer then parses the request for
// real; framing only finds its length.
//
//   Framing f = FrameRequest(buffered, limits);
//   Incomplete  wait for more bytes (nothing over a limit yet)
//   Complete    `length` bytes hold the whole request (head and body)
//   Refuse      the request can never be framed: the head is over its limit
//               (`length` is the limit), the body is longer than allowed, or
//               the framing headers are malformed or contradict each other (a
//               smuggling attempt; `length` ends at the head). The first
//               `length` bytes go to the HTTP layer, which answers with its
//               own error (400, 413, 414), and the connection closes after it.
//
// Bodies are read for POST only (the server takes none with any other
// method, so waiting for one would only let a client hold the connection):
// any other request that announces a body is refused at its head.
// Bodies: "Content-Length" (digits only; repeated values must agree) or
// "Transfer-Encoding: chunked" (chunk sizes in hex, extensions and trailers
// allowed). Any other transfer coding, or both headers at once, is refused.
// No body header means no body. `expectContinue` is set while the head is
// complete, asks "Expect: 100-continue" and the body has not all arrived.
//
// Pure and total: any bytes are a valid argument.
#pragma once
#include <cstddef>
#include <string_view>

namespace spl::server {

struct FramingLimits {
  std::size_t maxHeadBytes = 32 * 1024;  // request line and headers with their end
  std::size_t maxBodyBytes = 64 * 1024;  // the body as sent (chunk framing included)
};

struct Framing {
  enum class Kind { Incomplete, Complete, Refuse };
  Kind kind = Kind::Incomplete;
  std::size_t length = 0;  // Complete, Refuse: bytes that belong to this request
  bool expectContinue = false;
};

Framing FrameRequest(std::string_view buffered, const FramingLimits& limits);

}  // namespace spl::server
