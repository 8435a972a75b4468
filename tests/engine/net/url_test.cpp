/*
 * Checks the URL and header helpers against literal expected strings: percent-encoding and its
 * reverse, the masking of secret values, and the parsing of header lines. Table rows go through a
 * loop that prints the input with a failure, so a new case is just a new row. The tests share no
 * state and need no server.
 */
#include <gtest/gtest.h>

#include "engine/net/http_headers.h"
#include "engine/net/url.h"

using namespace engine;
using namespace std::string_literals;

TEST(UrlEscape, EncodesEverythingButTheUnreservedSetAndRoundTrips) {
  struct Case {
    std::string text, escaped;
  };
  // The last row needs the s suffix, since a plain literal would end at its zero byte. Straße
  // shows that escaping works on UTF-8 bytes: ß is C3 9F and gives two escapes.
  const Case cases[] = {
      {"", ""},
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a b", "a%20b"},
      {"max+moritz@example.de", "max%2Bmoritz%40example.de"},
      {"Straße", "Stra%C3%9Fe"},
      {"/?#[]&=%:;,'\"!$", "%2F%3F%23%5B%5D%26%3D%25%3A%3B%2C%27%22%21%24"},
      {"\x01\x1f\x7f\xff", "%01%1F%7F%FF"},
      {"a\0b"s, "a%00b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlEscape(c.text), c.escaped) << c.text;
    EXPECT_EQ(UrlUnescape(c.escaped), c.text) << c.escaped;
  }
}

TEST(UrlEscape, UnescapeKeepsMalformedSequencesAndOptionallyReadsPlus) {
  struct Case {
    std::string text;
    bool plusAsSpace;
    std::string plain;
  };
  // A percent sign without two hex digits after it stays, and reading goes on at the next
  // character: in %%41 the first sign is kept and %41 becomes A. An escaped %2B stays a plus even
  // when plain pluses become spaces.
  const Case cases[] = {
      {"%c3%9F", false, "ß"},  // either case of hex digits
      {"100%", false, "100%"},
      {"%4", false, "%4"},
      {"%zz%4g", false, "%zz%4g"},
      {"%%41", false, "%A"},
      {"a+b%2B", false, "a+b+"},
      {"a+b%2B", true, "a b+"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlUnescape(c.text, c.plusAsSpace), c.plain) << c.text;
}

TEST(UrlEscape, PercentEncodeFollowsACustomSet) {
  // A form-style set: printable ASCII kept except a list, "+" for a space,
  // lower-case digits.
  EscapeSet set;
  // The range covers all six listed characters, so Encode has to take them out again. A literal
  // plus must be escaped, or it would read back as a space.
  set.KeepRange(0x21, 0x7E).Encode("@&=+%/").SpaceAsPlus().LowerCaseHex();
  EXPECT_EQ(PercentEncode("a+b c@ß/x", set), "a%2bb+c%40%c3%9f%2fx");
  EXPECT_EQ(PercentEncode("a b", EscapeSet()), "%61%20%62");
}

TEST(MaskUrlSecrets, HidesTheValuesOfSecretParametersOnly) {
  struct Case {
    std::string url, masked;
  };
  // createdPassword is masked but mypassword is not: names are compared whole and with case, not
  // by their ending.
  const Case cases[] = {
      {"http://h/Login.php?email=a%40b&password=pw&language=de",
       "http://h/Login.php?email=a%40b&password=***&language=de"},
      {"http://h/p.php?sid=abc", "http://h/p.php?sid=***"},
      {"http://h/p?password=a&password_new=b&createdPassword=c", "http://h/p?password=***&password_new=***&createdPassword=***"},
      {"http://h/p?sid=a&x=1&sid=b", "http://h/p?sid=***&x=1&sid=***"},
      {"http://h/p?password=", "http://h/p?password=***"},
      {"http://h/p?x=1&&password=z", "http://h/p?x=1&&password=***"},
      // Not secret: other names, a name without a value, the fragment.
      {"http://h/p?mypassword=x&passwordx=y&Password=z", "http://h/p?mypassword=x&passwordx=y&Password=z"},
      {"http://h/p?password", "http://h/p?password"},
      {"http://h/p?x=1#password=f", "http://h/p?x=1#password=f"},
      {"http://h/p", "http://h/p"},
      {"", ""},
      // The password of a user-info part.
      {"https://user:secret@h:8080/p?sid=s", "https://user:***@h:8080/p?sid=***"},
      {"https://user@h/p", "https://user@h/p"},
      {"https://h/a:b@c", "https://h/a:b@c"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskUrlSecrets(c.url), c.masked) << c.url;

  // A list given by the caller replaces the built-in names, so sid stays readable here.
  EXPECT_EQ(MaskUrlSecrets("http://h/p?token=t&sid=s", {"token"}), "http://h/p?token=***&sid=s");
}

TEST(HttpHeaders, LookupIgnoresCaseAndContentLengthMustBeADecimalNumber) {
  HttpHeaders h;
  EXPECT_TRUE(h.AddLine("Content-Type:  text/plain; charset=utf-8 \r\n"));
  EXPECT_TRUE(h.AddLine("Set-Cookie: a=1\r\n"));
  EXPECT_TRUE(h.AddLine("set-cookie: b=2\r\n"));
  EXPECT_FALSE(h.AddLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_FALSE(h.AddLine("\r\n"));
  EXPECT_EQ(h.Get("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(h.Get("SET-COOKIE"), "a=1");
  EXPECT_EQ(h.Size(), 3u);
  EXPECT_EQ(h.Get("Missing"), "");
  EXPECT_FALSE(h.ContentLength());
  // Set replaces both stored cookie lines with one, which takes the count from 3 to 2.
  h.Set("SET-cookie", "c=3");
  EXPECT_EQ(h.Size(), 2u);
  EXPECT_EQ(h.Get("Set-Cookie"), "c=3");

  struct Case {
    std::string value;
    std::optional<std::uint64_t> length;
  };
  // The fourth row is one above the largest 64-bit value and must give no length rather than wrap
  // to 0.
  const Case cases[] = {
      {"0", 0},
      {"12345", 12345},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {"-1", std::nullopt},
      {"+5", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    HttpHeaders one;
    one.Add("content-length", c.value);
    EXPECT_EQ(one.ContentLength(), c.length) << c.value;
  }
}
