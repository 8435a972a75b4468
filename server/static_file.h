// static_file.h — what a static web server answers for one file: its
// validators, conditional requests and byte ranges, decided without I/O.
//
// The content folder is plain files, so that any web server or CDN can serve
// it; the server's own /content answers the way they do:
//   - `ETag` (strong, from size and modification time) and `Last-Modified`;
//   - `If-None-Match` (weak comparison, "*" too) and, without it,
//     `If-Modified-Since`: 304 when the copy the client holds is current;
//   - `Range: bytes=` with one range ("a-b", "a-", "-n"): 206 with
//     `Content-Range`, clipped to the file; a start past the end is 416 with
//     "bytes */<size>". Several ranges or a malformed header get the whole
//     file (a server may ignore Range), and so does a range whose `If-Range`
//     names another version.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spl::server {

struct FileVersion {
  std::uint64_t size = 0;
  std::int64_t modifiedNanos = 0;  // modification time, Unix nanoseconds
};

// "\"<size hex>-<mtime ns hex>\"".
std::string EntityTag(const FileVersion& version);
// IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string HttpDate(std::int64_t unixSeconds);
// An IMF-fixdate as Unix seconds; nullopt for anything else.
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

// The request headers that matter; an empty view means "not sent".
struct StaticRequest {
  std::string_view ifNoneMatch, ifModifiedSince, range, ifRange;
};

struct StaticReply {
  int status = 200;            // 200, 206, 304 or 416
  std::uint64_t offset = 0;    // the bytes of the file to send (200, 206)
  std::uint64_t length = 0;
  std::string contentRange;    // for 206 and 416, else empty
};

StaticReply PlanStaticReply(const FileVersion& version, const StaticRequest& request);

}  // namespace spl::server
