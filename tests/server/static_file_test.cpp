// How the content folder answers validators, revalidation and byte ranges.
#include "server/static_file.h"

#include <gtest/gtest.h>

namespace spl::server {
namespace {

// 1000 bytes, last changed at 2026-12-30 19:38:55.5 UTC.
const FileVersion kFile{1000, 1'798'659'535'500'000'000};

// PlanStaticReply gets just the file's size and time and the request's values, so these cases need
// neither a file nor a server.
TEST(StaticFile, ConditionalAndRangeRequestsAnswerAsAStaticServer) {
  const std::string tag = EntityTag(kFile);
  const std::string weak = "W/" + tag;
  // kFile changed half a second after this date. HTTP dates have whole seconds, so the fraction
  // must be dropped in the comparison, or a client sending back our own date would get the file
  // again.
  const std::string modified = HttpDate(1'798'659'535);
  const std::string earlier = HttpDate(1'798'659'534);
  const std::string list = "\"alt\", " + tag;  // the cases hold views: named, so it outlives them
  struct Case {
    const char* what;
    // In the order of the braces below: known tags, known date, range, and the tag or date the
    // range depends on.
    StaticRequest request;
    int status;
    // Both are 0 for 304 and 416, which send no bytes of the file.
    std::uint64_t offset, length;
    std::string contentRange;
  };
  // A tag decides before a date. Range ends are inclusive and cut to the file: "500-99999" becomes
  // 500-999, so 500 bytes, and "-5" starts at 1000 - 5 = 995. A range that is malformed or not
  // supported gives the whole file with 200; one that is well formed but holds no byte gives 416.
  const Case cases[] = {
      {"plain", {}, 200, 0, 1000, ""},
      {"current tag", {tag, {}, {}, {}}, 304, 0, 0, ""},
      {"weak form of the tag", {weak, {}, {}, {}}, 304, 0, 0, ""},
      {"tag in a list", {list, {}, {}, {}}, 304, 0, 0, ""},
      {"any", {"*", {}, {}, {}}, 304, 0, 0, ""},
      {"other tag, a date that would match", {"\"alt\"", modified, {}, {}}, 200, 0, 1000, ""},
      {"not modified since", {{}, modified, {}, {}}, 304, 0, 0, ""},
      {"modified since", {{}, earlier, {}, {}}, 200, 0, 1000, ""},
      {"unreadable date", {{}, "gestern", {}, {}}, 200, 0, 1000, ""},
      {"first ten", {{}, {}, "bytes=0-9", {}}, 206, 0, 10, "bytes 0-9/1000"},
      {"from 990", {{}, {}, "bytes=990-", {}}, 206, 990, 10, "bytes 990-999/1000"},
      {"last 5", {{}, {}, "bytes=-5", {}}, 206, 995, 5, "bytes 995-999/1000"},
      {"last 5000: all", {{}, {}, "bytes=-5000", {}}, 206, 0, 1000, "bytes 0-999/1000"},
      {"end clipped", {{}, {}, "bytes=500-99999", {}}, 206, 500, 500, "bytes 500-999/1000"},
      {"start past the end", {{}, {}, "bytes=1000-", {}}, 416, 0, 0, "bytes */1000"},
      {"empty suffix", {{}, {}, "bytes=-0", {}}, 416, 0, 0, "bytes */1000"},
      {"two ranges: whole file", {{}, {}, "bytes=0-1,5-6", {}}, 200, 0, 1000, ""},
      {"backwards: whole file", {{}, {}, "bytes=9-0", {}}, 200, 0, 1000, ""},
      {"other unit: whole file", {{}, {}, "items=0-1", {}}, 200, 0, 1000, ""},
      {"if-range, our tag", {{}, {}, "bytes=0-9", tag}, 206, 0, 10, "bytes 0-9/1000"},
      {"if-range, other tag", {{}, {}, "bytes=0-9", "\"alt\""}, 200, 0, 1000, ""},
      {"if-range, weak tag", {{}, {}, "bytes=0-9", weak}, 200, 0, 1000, ""},
      {"if-range, our date", {{}, {}, "bytes=0-9", modified}, 206, 0, 10, "bytes 0-9/1000"},
      {"if-range, older date", {{}, {}, "bytes=0-9", earlier}, 200, 0, 1000, ""},
  };
  for (const Case& c : cases) {
    StaticReply reply = PlanStaticReply(kFile, c.request);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.offset, c.offset) << c.what;
    EXPECT_EQ(reply.length, c.length) << c.what;
    EXPECT_EQ(reply.contentRange, c.contentRange) << c.what;
  }
  // An empty file has no byte to send.
  EXPECT_EQ(PlanStaticReply({0, 0}, {{}, {}, "bytes=0-", {}}).status, 416);
}

TEST(StaticFile, TagsFollowTheVersionAndDatesReadBack) {
  // One nanosecond or one byte of difference must be enough for a new tag, even where the HTTP
  // date stays the same.
  EXPECT_NE(EntityTag(kFile), EntityTag({1000, kFile.modifiedNanos + 1}));
  EXPECT_NE(EntityTag(kFile), EntityTag({1001, kFile.modifiedNanos}));
  EXPECT_EQ(HttpDate(1'798'659'535), "Wed, 30 Dec 2026 19:38:55 GMT");
  EXPECT_EQ(ParseHttpDate("Wed, 30 Dec 2026 19:38:55 GMT"), 1'798'659'535);
  // Nothing at all, a German month name, the older date form with a two-digit year, and an hour
  // that does not exist.
  for (const char* bad : {"", "Wed, 30 Dez 2026 19:38:55 GMT", "Wednesday, 30-Dec-26 19:38:55 GMT",
                          "Wed, 30 Dec 2026 25:38:55 GMT"}) {
    EXPECT_FALSE(ParseHttpDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace spl::server
