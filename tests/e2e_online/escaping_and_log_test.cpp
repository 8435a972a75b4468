// What goes over the wire and into the log: query values escaped as the
// server decodes them, and no password or session id in any log line.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "e2e_online/online_test.h"
#include "online/account_calls.h"
#include "online/query_escape.h"
#include "online/user_session.h"
#include "online/web_request.h"

using namespace spl;

namespace e2e {
namespace {

class Wire : public OnlineTest {
 protected:
  // The one "Request: " line that contains `part`.
  std::string RequestWith(const std::string& part) {
    // Stays empty when no line matches, so callers compare with "" to assert that a line exists.
    // With several matches the last one wins.
    std::string found;
    for (const auto& line : app->LogLines("Request: "))
      if (line.find(part) != std::string::npos) found = line;
    return found;
  }
};

TEST_F(Wire, ValuesArriveAsTyped) {
  SignUp("gustav+quiz@example.org");
  // A bare + in a query decodes to a space, so the plus has to leave as %2b. The closing & pins
  // the end of the value.
  EXPECT_NE(RequestWith("/CreateAccount.php?email=gustav%2bquiz%40example.org&"), "");
  EXPECT_EQ(SqlText("SELECT email FROM accounts"), "gustav+quiz@example.org");

  struct Case {
    std::string typed, sent;
  };
  // A space becomes +; the other escapes are lowercase hex, one per UTF-8 byte, so ß (C3 9F)
  // leaves as %c3%9f. The characters ( ) * ~ . - _ pass unescaped.
  const Case cases[] = {
      {"Anna Lena", "Anna+Lena"},
      {"Weiß", "Wei%c3%9f"},
      {"a+b", "a%2bb"},
      {"@&;:<>=?\"'/\\!#%+$,{}|^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
      {"(Zoë)*~.-_", "(Zo%c3%ab)*~.-_"},
      {"Tab\there", "Tab%09here"},
  };
  for (const Case& c : cases) {
    app->user()->firstName = c.typed;
    ASSERT_EQ(app->Await(account::UpdateProfile(true)), 0) << c.typed;
    // The neighbouring parameter names enclose the value, so a partly escaped one cannot match.
    EXPECT_NE(RequestWith("&firstname=" + c.sent + "&lastname="), "") << c.typed;
    EXPECT_EQ(SqlText("SELECT firstname FROM profiles"), c.typed);
  }
}

TEST_F(Wire, NoPasswordOrSessionIdReachesALog) {
  const std::string generated = SignUp("fritz@example.org");
  // Session ids are collected after each login, since a new login may bring a new one. No entry
  // may be empty: find("") returns 0, which would fail the check on every line.
  std::vector<std::string> secrets = {generated, app->user()->sessionId};
  UserSession::Clear();
  ASSERT_EQ(app->Await(account::Login("fritz@example.org", generated)), 0);
  secrets.push_back(app->user()->sessionId);
  ASSERT_EQ(app->Await(account::ChangePassword(generated, "ganz geheim 2")), 0);
  UserSession::Clear();
  // The fresh install in SetUp ended at the terms scene; with this flag set, start-up can go on to
  // the silent login.
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  app->Launch();  // the silent login with the stored, new password
  ASSERT_NE(app->user(), nullptr);
  secrets.push_back(app->user()->sessionId);
  app->manager->TrackSocialShare("other");
  app->Settle();
  // The new password contains spaces, so it is searched for as typed and with + as a query carries
  // it.
  for (const std::string s : {"ganz geheim 2", "ganz+geheim+2"}) secrets.push_back(s);
  secrets.push_back(EscapeQueryValue(generated));

  for (const auto& line : app->log)
    for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  for (const auto& line : LogLines())  // the server's access log as well
    for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  // The lines are there, with the secrets masked.
  EXPECT_NE(RequestWith("/Login.php?"), "");
  EXPECT_NE(RequestWith("&password=***&password_new=***"), "");
  EXPECT_NE(RequestWith("/Launch.php?"), "");
  EXPECT_NE(RequestWith("/SocialShareClicked.php?sid=***&"), "");
  bool maskedCreated = false, maskedSid = false;
  // One masked line of each kind is enough, hence the |= across all results.
  for (const auto& line : app->LogLines("Result: ")) {
    maskedCreated |= line.find("\"createdPassword\":\"***\"") != std::string::npos;
    maskedSid |= line.find("\"sid\":\"***\"") != std::string::npos;
  }
  EXPECT_TRUE(maskedCreated);
  EXPECT_TRUE(maskedSid);
}

TEST_F(Wire, APutLogsItsBodyMaskedAndARefusalGivesNoResult) {
  WebRequest put;
  app->Await(put.Put(app->manager->ApiUrl() + "/SaveFeedback.php?sid=abc",
                     R"({"password":"geheim","password_new":"neu","grade":3})", false));
  EXPECT_EQ(put.Result(), nullptr);  // the calls take GET only: 405
  EXPECT_EQ(put.BaseErrorCode(), WebRequest::MISSING_ERROR_CODE);
  // Comparing the whole list also proves that the body was logged exactly once and that the grade
  // stays readable.
  EXPECT_EQ(app->LogLines("Request body data: "),
            std::vector<std::string>{R"(Request body data: {"password":"***","password_new":"***","grade":3})"});
  EXPECT_NE(RequestWith("/SaveFeedback.php?sid=***"), "");
  bool refused = false;
  for (const auto& line : LogLines()) refused |= line.find("\"PUT /api/SaveFeedback.php?sid=***\" 405") != std::string::npos;
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace e2e
