/*
 * Covers parsing JSON text and reading it through JsonView. ParseJson returns either a value or an
 * error text, and a view over the value answers each typed read with an optional. A missing
 * member, a wrong type and a step through a non-object all read as absent, so callers can chain
 * lookups without checking each level.
 */
#include <gtest/gtest.h>

#include "engine/text/json.h"

using namespace engine;

TEST(Json, MembersReadAsAbsentWhenMissingOrMistyped) {
  JsonParseResult parsed = ParseJson(R"({
    "text": "a", "int": -3, "big": 18446744073709551615, "float": 2.5, "whole": 3.0,
    "yes": true, "nothing": null, "empty": "",
    "login": {"error_code": 0, "email_old": "x@y.de"},
    "list": [1, "two", {"three": 3}]
  })");
  ASSERT_TRUE(parsed) << parsed.error;
  JsonView root(*parsed.value);

  EXPECT_EQ(root.Text("text"), "a");
  EXPECT_EQ(root.Text("empty"), "");
  EXPECT_EQ(root.Text("int"), std::nullopt);
  EXPECT_EQ(root.Integer("int"), -3);
  EXPECT_EQ(root.Integer("big"), std::nullopt);     // beyond int64
  EXPECT_EQ(root.Integer("float"), std::nullopt);
  EXPECT_EQ(root.Integer("whole"), std::nullopt);   // a float, even if whole
  EXPECT_EQ(root.Integer("text"), std::nullopt);
  EXPECT_EQ(root.Integer("empty"), std::nullopt);
  EXPECT_EQ(root.Float("float"), 2.5);
  // Widening goes one way: an integer reads as a float, while "whole" above is refused as an
  // integer.
  EXPECT_EQ(root.Float("int"), -3.0);
  EXPECT_EQ(root.Boolean("yes"), true);
  EXPECT_EQ(root.Boolean("int"), std::nullopt);
  EXPECT_EQ(root.Boolean("missing"), std::nullopt);
  // A null member exists, so Has is true, yet a typed read of it gives nothing.
  EXPECT_TRUE(root.Has("nothing"));
  EXPECT_TRUE(root.Child("nothing").IsNull());
  EXPECT_EQ(root.Text("nothing"), std::nullopt);

  EXPECT_EQ(root.Child("login").Integer("error_code"), 0);
  EXPECT_EQ(root.Child("login").Text("email_old"), "x@y.de");
  // Chains through absent or non-object nodes stay absent.
  EXPECT_EQ(root.Child("changepassword").Integer("error_code"), std::nullopt);
  EXPECT_FALSE(root.Child("text").Child("x").IsPresent());
  EXPECT_FALSE(JsonView().Child("a").IsPresent());

  JsonView list = root.Child("list");
  ASSERT_TRUE(list.IsArray());
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.At(0).AsInteger(), 1);
  EXPECT_EQ(list.At(1).AsText(), "two");
  EXPECT_EQ(list.At(2).Integer("three"), 3);
  // Index 3 is one past the end and gives an absent view.
  EXPECT_FALSE(list.At(3).IsPresent());
  EXPECT_EQ(list.Elements().size(), 3u);
  EXPECT_EQ(root.Child("login").Size(), 0u);  // Size counts array elements only
  // Names come back in alphabetical order; the document has error_code first.
  EXPECT_EQ(root.Child("login").Names(), (std::vector<std::string>{"email_old", "error_code"}));
}

TEST(Json, BadTextGivesAReasonInsteadOfAnException) {
  // In turn: no text, an unclosed object, a trailing comma, content after the value, an unknown
  // word, and a byte that is not valid UTF-8.
  for (const char* text : {"", "{", "{\"a\":1,}", "[1] 2", "nope", "\"\xff\""}) {
    SCOPED_TRACE(text);
    JsonParseResult r = ParseJson(text);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("parse error"), std::string::npos) << r.error;
  }
  // White space around the value is allowed.
  EXPECT_TRUE(ParseJson(" [] "));
}
