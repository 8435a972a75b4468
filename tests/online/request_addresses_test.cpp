/*
 * Pins the exact text of the request addresses, from the escaping of a single value to whole calls
 * with their parameter order, and then the masking that hides secrets before an address or reply
 * is logged. The expected strings are compared character by character, so a reordered parameter or
 * a capital hex digit fails here.
 */
#include <gtest/gtest.h>

#include "online/query_escape.h"
#include "online/server_calls.h"

using namespace spl;

// A space becomes "+", so a real plus has to become "%2b" to stay distinct. Hex digits are lower
// case, and text is escaped byte by byte in UTF-8: "ß" gives the two bytes "%c3%9f".
TEST(QueryEscape, Cases) {
  struct Case { std::string in, out; };
  for (const auto& c : std::vector<Case>{
           {"", ""},
           {"anna+test@web.de", "anna%2btest%40web.de"},
           {"Anna Maria", "Anna+Maria"},
           {"Straße", "Stra%c3%9fe"},
           {"a&b=c?d", "a%26b%3dc%3fd"},
           {"@&;:<>=?\"'/\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
           {"keep-_.~*()", "keep-_.~*()"},
           {"tab\there", "tab%09here"},
       })
    EXPECT_EQ(EscapeQueryValue(c.in), c.out) << c.in;
}

// Optional parts differ in how they are left out: without an option and a comment, `SaveFeedback`
// drops both parameters, whereas `NextTurn` keeps an empty "sid=". Players are numbered from 1 in
// list order, independent of their colour ids.
TEST(ServerCalls, AddressesAsTheServerExpectsThem) {
  const ClientInfo client{"PC Linux", "Debian 12", "0.1.0"};
  EXPECT_EQ(calls::Login("http://h/api", client, "a+b@c.de", "geheim 1"),
            "http://h/api/Login.php?email=a%2bb%40c.de&device=PC+Linux&os=android&version=Debian+12&language=de"
            "&password=geheim+1");
  EXPECT_EQ(calls::NewGame("http://h/api", "s1", "0.1.0", {{"Anna Lena", 0}, {"Bo", 2}, {"Jürgen", 3}}),
            "http://h/api/NewGame.php?sid=s1&variant=0&appversion=0.1.0&players=3&player1_name=Anna+Lena"
            "&player1_color=0&player2_name=Bo&player2_color=2&player3_name=J%c3%bcrgen&player3_color=3");
  EXPECT_EQ(calls::SaveFeedback("http://h/api", "s1", 2, "0.1.0", 3, 4, std::nullopt, ""),
            "http://h/api/SaveFeedback.php?sid=s1&featureversion=2&appversion=0.1.0&player_no=3&grade=4");
  EXPECT_EQ(calls::SaveFeedback("http://h/api", "s1", 2, "0.1.0", 3, 4, 1, "Toll!"),
            "http://h/api/SaveFeedback.php?sid=s1&featureversion=2&appversion=0.1.0&player_no=3&grade=4&option=1"
            "&comment=Toll%21");
  EXPECT_EQ(calls::NextTurn("http://h/api", "", 17, "KnowIt.db", true, false),
            "http://h/api/NextTurn.php?sid=&challenge_id=17&game=KnowIt.db&successful=1&joker=0");
  EXPECT_EQ(calls::UpdateProfile("http://h/api", "s", ProfileFields{"f", "Eva", "Groß", "1990-02-01", "Weg 1", "50667",
                                                                     "Köln", "DE", true}),
            "http://h/api/UpdateProfile.php?sid=s&complemented=1&sex=f&firstname=Eva&lastname=Gro%c3%9f"
            "&dob=1990-02-01&street=Weg+1&zip=50667&city=K%c3%b6ln&country=DE&newsletter=1");
}

// The "&" in the old password is escaped, so the mask covers the whole value. In JSON an escaped
// quote must not end the value early, or "z9" would remain readable.
TEST(ServerCalls, SecretsAreMaskedInLogLines) {
  const std::string url = calls::ChangePassword("http://h/api", "sid9", "alt&1", "neu");
  EXPECT_EQ(MaskSecretsInUrl(url), "http://h/api/ChangePassword.php?sid=***&password=***&password_new=***");
  EXPECT_EQ(MaskSecretsInUrl("http://h/api.json"), "http://h/api.json");
  EXPECT_EQ(MaskJsonMember(R"({"login":{"createdPassword":"Xy\"z9","error_code":0}})", "createdPassword"),
            R"({"login":{"createdPassword":"***","error_code":0}})");
}
