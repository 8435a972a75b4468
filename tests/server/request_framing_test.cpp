/*
 * Feeds FrameRequest raw request bytes from a table and compares the kind, the length and the
 * 100-continue flag it reports. The table goes from input that needs more bytes, through bodies
 * framed by Content-Length or by chunks, to requests that must be refused. The small limits let
 * short strings cross them, and the case name is printed with a failed check.
 */
#include "server/request_framing.h"

#include <gtest/gtest.h>

#include <string>

namespace spl::server {
namespace {

using Kind = Framing::Kind;

constexpr std::size_t kAll = static_cast<std::size_t>(-1);  // every byte given

TEST(RequestFraming, FindsTheEndOfHeadAndBodyAndRefusesWhatCannotBeFramed) {
  // Small on purpose: a Content-Length of 49 is one byte too many, and chunk size "40" is hex, so
  // 64 bytes against 48.
  const FramingLimits limits{.maxHeadBytes = 200, .maxBodyBytes = 48};
  const std::string get = "GET /api.json HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::string post = "POST /account/reset HTTP/1.1\r\nHost: a\r\n";
  auto withLength = [&](const std::string& value) {
    return post + "Content-Length: " + value + "\r\n\r\n";
  };
  const std::string twoLengths = post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n";
  const std::string chunkedHead = post + "Transfer-Encoding: chunked\r\n\r\n";
  // Two chunks of 5 and 3 bytes, then the zero chunk and a trailer line. The first 20 bytes end
  // right after the size line "3", so the case cut there has a size without its data.
  const std::string chunks = "5;name=x\r\nhello\r\n3\r\nabc\r\n0\r\nTrailer: t\r\n\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    Kind kind;
    // For a refused body this is the size of the head, even when body bytes follow. For a head
    // over its limit it is the limit itself, 200.
    std::size_t length;  // Complete and Refuse; kAll: all of `bytes`
    bool expectContinue = false;
  };
  const Case cases[] = {
      {"nothing yet", "", Kind::Incomplete, 0},
      {"headers without their end", get.substr(0, get.size() - 2), Kind::Incomplete, 0},
      {"a head", get, Kind::Complete, get.size()},
      {"a head and the start of the next", get + "GET /", Kind::Complete, get.size()},
      {"body short of its length", withLength("5") + "hel", Kind::Incomplete, 0},
      {"body of its length and more", withLength("5") + "helloGET", Kind::Complete,
       withLength("5").size() + 5},
      {"length in any case, blanks around",
       post + "content-LENGTH:  5 \r\n\r\nhello", Kind::Complete, kAll},
      {"repeated equal lengths", post + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello",
       Kind::Complete, kAll},
      {"two different lengths", twoLengths + "hello!", Kind::Refuse, twoLengths.size()},
      {"length with a sign", withLength("+5") + "hello", Kind::Refuse, withLength("+5").size()},
      {"length with junk", withLength("5x") + "hello", Kind::Refuse, withLength("5x").size()},
      {"empty length", withLength("") + "hello", Kind::Refuse, withLength("").size()},
      {"length over the body limit", withLength("49"), Kind::Refuse, kAll},
      {"length and chunked at once",
       post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", Kind::Refuse, kAll},
      {"another transfer coding", post + "Transfer-Encoding: gzip, chunked\r\n\r\n",
       Kind::Refuse, kAll},
      {"chunks with extension and trailer", chunkedHead + chunks + "GET", Kind::Complete,
       chunkedHead.size() + chunks.size()},
      {"chunks without the last", chunkedHead + chunks.substr(0, 20), Kind::Incomplete, 0},
      {"chunk size not hex", chunkedHead + "zz\r\nhello\r\n", Kind::Refuse, chunkedHead.size()},
      {"chunk longer than its size", chunkedHead + "2\r\nhello\r\n", Kind::Refuse,
       chunkedHead.size()},
      {"chunks over the body limit", chunkedHead + "40\r\n" + std::string(48, 'x'), Kind::Refuse,
       chunkedHead.size()},
      {"a body on a GET is not waited for",
       "GET /api.json HTTP/1.1\r\nContent-Length: 5\r\n\r\n", Kind::Refuse, kAll},
      {"a zero length on a GET", "GET /api.json HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
       Kind::Complete, kAll},
      {"a head over its limit", "GET /" + std::string(200, 'a') + "\r\n\r\n", Kind::Refuse,
       limits.maxHeadBytes},
      {"continue asked, body missing", post + "Expect: 100-continue\r\nContent-Length: 5\r\n\r\n",
       Kind::Incomplete, 0, true},
      {"continue asked, body here",
       post + "Expect: 100-Continue\r\nContent-Length: 5\r\n\r\nhello", Kind::Complete, kAll},
  };
  for (const Case& c : cases) {
    Framing framing = FrameRequest(c.bytes, limits);
    EXPECT_EQ(framing.kind, c.kind) << c.name;
    // An incomplete request has no end yet, so its length is not compared.
    if (c.kind != Kind::Incomplete) {
      EXPECT_EQ(framing.length, c.length == kAll ? c.bytes.size() : c.length) << c.name;
    }
    // Compared for complete and refused requests too: once the body is here, as in "continue
    // asked, body here", the flag must be false again.
    EXPECT_EQ(framing.expectContinue, c.expectContinue) << c.name;
  }
}

}  // namespace
}  // namespace spl::server
