// The login-type and account calls over real HTTP, checked in the store too.
#include <gtest/gtest.h>

#include "server/server_fixture.h"

namespace spl::server::testing {
namespace {

// The fixture adds nothing of its own, but gives these tests their suite name. Several of them
// count whole tables or select without a WHERE clause, so each test relies on starting with a
// store that holds no accounts or sessions.
class AccountCalls : public ServerTest {};

// Reads the code out of the "login" object. An answer that is not JSON or has no such object
// yields -100, which no test here expects, so the comparison fails with a readable value instead
// of the JSON access going wrong.
int LoginCode(const Reply& reply) {
  if (!reply.json.is_object() || !reply.json.contains("login")) return -100;
  return reply.json["login"]["error_code"].get<int>();
}

// Follows one account from creation to a second login. The address is registered with capitals and
// a plus sign and later typed in another case, so the test also shows that the lookup ignores case
// while the answer echoes the spelling given at registration.
TEST_F(AccountCalls, CreateAccountHandsOutItsPasswordOnceAndThatPasswordLogsIn) {
  Params params = LoginParams("Anna.Berg+quiz@example.de");
  params.emplace_back("randomPassword", "1");
  Reply created = Get("/api/CreateAccount.php", params);
  ASSERT_EQ(created.status, 200);
  ASSERT_EQ(LoginCode(created), 0) << created.body;
  // This is a reference into created, so that reply must stay alive and unchanged until the ids
  // are compared further down.
  const nlohmann::json& login = created.json["login"];
  std::string password = login["createdPassword"];
  EXPECT_EQ(password.size(), 12u);
  EXPECT_EQ(login["password_random"], 1);
  EXPECT_EQ(login["acc_type"], 0);
  EXPECT_EQ(login["email"], "Anna.Berg+quiz@example.de");
  EXPECT_EQ(login["act-date"], "");
  EXPECT_EQ(created.json["sid"].get<std::string>().size(), 32u);
  EXPECT_TRUE(created.json["socialshare"]["testgroup"].is_string());
  EXPECT_TRUE(created.json["blocklists"].is_object());

  // Only a salted Argon2id hash is stored, and the session only as a digest.
  std::string hash = SqlText("SELECT password_hash FROM accounts");
  // Searching backwards from position 0 can only match at position 0, which makes this a test for
  // the prefix.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
  EXPECT_EQ(hash.find(password), std::string::npos);
  // The two counts belong together. Zero rows match the sid as the client holds it, which would
  // also be true of an empty table, so the next count shows that one session was in fact stored
  // under another value.
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM sessions WHERE digest = ?1", {created.json["sid"]}), 0);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM sessions"), 1);
  EXPECT_EQ(SqlText("SELECT device FROM sessions"), "Pixel 7");

  Reply again = Login("anna.berg+quiz@EXAMPLE.de", password);
  ASSERT_EQ(LoginCode(again), 0) << again.body;
  EXPECT_FALSE(again.json["login"].contains("createdPassword"));
  // Each login opens a session of its own, so the sid differs, while the account id has to stay
  // the same.
  EXPECT_NE(again.json["sid"], created.json["sid"]);
  EXPECT_EQ(again.json["login"]["id"], login["id"]);

  // The confirmation mail went to the outbox, without the password.
  std::vector<std::string> mails = Mails();
  // Exactly one mail also means that the second login sent none. The assertion has to stop the
  // test here because the next lines index the first mail.
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].find("To: Anna.Berg+quiz@example.de"), std::string::npos);
  EXPECT_NE(mails[0].find("/account/confirm?token="), std::string::npos);
  EXPECT_EQ(mails[0].find(password), std::string::npos);
}

TEST_F(AccountCalls, CreateAccountErrorCodes) {
  // This is the only account the test makes. The count at the end is still 1, so none of the
  // refused calls left a row behind.
  CreateAccount("taken@example.de");
  struct Case {
    const char* email;
    const char* randomPassword;
    int code;
  };
  // The last two rows use a valid, free address, so their code 1 can only come from the
  // randomPassword parameter, once with a wrong value and once left out altogether.
  const Case cases[] = {
      {"TAKEN@example.de", "1", 4},   // already used, whatever the case
      {"no-at-sign.de", "1", 2},      // invalid address
      {"two@@example.de", "1", 2},
      {"a@nodot", "1", 2},
      {"", "1", 2},
      {"new@example.de", "0", 1},     // only generated passwords are served
      {"new@example.de", nullptr, 1},
  };
  for (const Case& c : cases) {
    Params params = LoginParams(c.email);
    if (c.randomPassword != nullptr) params.emplace_back("randomPassword", c.randomPassword);
    Reply reply = Get("/api/CreateAccount.php", params);
    // A refusal is still HTTP status 200. The client learns of the failure from the error code in
    // the body alone.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(LoginCode(reply), c.code) << c.email;
    EXPECT_FALSE(reply.json.contains("sid")) << c.email;
  }
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM accounts"), 1);
}

TEST_F(AccountCalls, LoginErrorCodesAndSessionsOnlyOnSuccess) {
  Created account = CreateAccount("lena@example.de");
  struct Case {
    const char* email;
    std::string password;
    int code;
  };
  // The first three rows carry the right password, so code 1 comes from the address alone, and a
  // malformed address gets the same answer as an unknown one. The good login stands last, so it
  // also shows that the six failures before it did not lock the account.
  const Case cases[] = {
      {"nobody@example.de", account.password, 1},  // unknown address
      {"lena-at-example.de", account.password, 1}, // malformed address
      {"", account.password, 1},
      {"lena@example.de", "wrong-password", 2},
      {"lena@example.de", "", 2},
      {"lena@example.de", account.password + "x", 2},
      {"lena@example.de", account.password, 0},
  };
  for (const Case& c : cases) {
    Reply reply = Login(c.email, c.password);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(LoginCode(reply), c.code) << c.email << " / " << c.password;
    // This checks both directions: a sid must be there on success and must be absent on every
    // failure.
    EXPECT_EQ(reply.json.contains("sid"), c.code == 0) << c.email;
  }
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM sessions"), 2);  // creation and the one good login
}

TEST_F(AccountCalls, ConfirmationLinkConfirmsOnceAndResendKnowsIt) {
  Created account = CreateAccount("max@example.de");
  Reply resend = Get("/api/ResendActivationLink.php", {{"sid", account.sid}});
  EXPECT_EQ(resend.json["resendactivationlink"]["error_code"], 0);
  std::vector<std::string> mails = Mails();
  // One mail comes from the creation and one from the resend. The link is taken from the second.
  ASSERT_EQ(mails.size(), 2u);

  // Either link works; the one used is spent.
  std::string link = LinkIn(mails[1], "/account/confirm?token=");
  ASSERT_FALSE(link.empty());
  Reply page = GetRaw(link);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("Konto bestätigt"), std::string::npos);
  // The address of this page contains the token, and no-store tells browsers and proxies not to
  // keep a copy of the answer.
  EXPECT_EQ(page.Header("Cache-Control"), "no-store");
  // The three 404 checks cover a token already spent, one of plausible form that is not on record,
  // and a request with no token at all.
  EXPECT_EQ(GetRaw(link).status, 404);
  EXPECT_EQ(GetRaw("/account/confirm?token=0123456789abcdef0123456789abcdef").status, 404);
  EXPECT_EQ(GetRaw("/account/confirm").status, 404);

  std::string actDate = SqlText("SELECT act_date FROM accounts");
  EXPECT_EQ(actDate.size(), 19u) << actDate;  // "yyyy-MM-dd HH:mm:ss"
  EXPECT_EQ(Login("max@example.de", account.password).json["login"]["act-date"], actDate);

  // The same session asks again. Before the confirmation the code was 0, now it is 1, so the
  // session survives confirming and the answer follows the state of the account.
  resend = Get("/api/ResendActivationLink.php", {{"sid", account.sid}});
  EXPECT_EQ(resend.json["resendactivationlink"]["error_code"], 1);  // already confirmed
}

TEST_F(AccountCalls, PasswordForgottenMailsAResetLinkWhoseFormSetsTheNewPassword) {
  Created account = CreateAccount("ida@example.de");
  Created other = CreateAccount("otto@example.de");
  ASSERT_EQ(Get("/api/ChangeEmail.php", {{"sid", other.sid},
                                         {"email_new", "otto.neu@example.de"},
                                         {"password", other.password}})
                .json["changeemail"]["error_code"],
            0);
  struct Case {
    const char* email;
    int code;
  };
  // Only the last row sends a mail. It has to stay last, because the reset link is read from the
  // newest mail, and the total of four counts on the three refused rows sending nothing.
  const Case cases[] = {
      {"unknown@example.de", 1},
      {"not-an-address", 1},
      {"otto.neu@example.de", 2},  // waits to be confirmed as a new address
      {"IDA@example.de", 0},
  };
  for (const Case& c : cases) {
    Reply reply = Get("/api/PasswordForgotten.php", {{"email", c.email}});
    EXPECT_EQ(reply.json["passwordforgotten"]["error_code"], c.code) << c.email;
  }
  std::vector<std::string> mails = Mails();
  ASSERT_EQ(mails.size(), 4u);  // two confirmations, one change, one reset
  std::string link = LinkIn(mails.back(), "/account/reset?token=");
  ASSERT_FALSE(link.empty()) << mails.back();
  // Cuts the link behind its first equals sign. In "/account/reset?token=abc" that sign is at
  // index 20, so the token starts at 21.
  std::string token = link.substr(link.find('=') + 1);

  Reply form = GetRaw(link);
  EXPECT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("<form method=\"post\" action=\"/account/reset\">"), std::string::npos);
  // Posts the form as a browser would. The passwords contain spaces and must be escaped, while the
  // token goes in just as the mailed link carries it.
  auto submit = [&](const std::string& password, const std::string& repeat) {
    return Post("/account/reset",
                "token=" + token + "&password=" + Escape(password) +
                    "&password_repeat=" + Escape(repeat),
                "application/x-www-form-urlencoded");
  };
  // Mistakes keep the link usable.
  EXPECT_EQ(submit("kurz", "kurz").status, 400);
  // Both entries are long enough here, so the 400 comes from their being different. The pair
  // before it was equal but too short.
  EXPECT_EQ(submit("ein langes Passwort", "ein anderes Passwort").status, 400);
  Reply done = submit("ein langes Passwort", "ein langes Passwort");
  EXPECT_EQ(done.status, 200) << done.body;
  // Repeats the submission that just succeeded. It now gets 404 rather than 400, because the token
  // was used up by the success.
  EXPECT_EQ(submit("ein langes Passwort", "ein langes Passwort").status, 404);

  // Old sessions end; the new password works, the generated one does not.
  EXPECT_EQ(Get("/api/FinishGame.php", {{"sid", account.sid}}).json["error_code"], -1);
  EXPECT_EQ(LoginCode(Login("ida@example.de", account.password)), 2);
  Reply login = Login("ida@example.de", "ein langes Passwort");
  EXPECT_EQ(LoginCode(login), 0);
  // A generated password is reported as 1, as after creation. Setting one's own through the form
  // turns it to 0.
  EXPECT_EQ(login.json["login"]["password_random"], 0);
  EXPECT_NE(login.json["login"]["act-date"], "");  // reading the mail proved the address
}

TEST_F(AccountCalls, ChangeEmailWaitsForConfirmationOfTheNewAddress) {
  Created account = CreateAccount("alt@example.de");
  CreateAccount("besetzt@example.de");
  struct Case {
    const char* email;
    std::string password;
    int code;
  };
  // The order shows which check comes first: "kurz" is also the wrong password, yet it gets code
  // 2, so the length is tested before the password is compared. The successful row is last because
  // it changes the pending address that the lines below read.
  const Case cases[] = {
      {"neu@example.de", "kurz", 2},               // password too short
      {"neu@example.de", "falsches-passwort", 3},  // password wrong
      {"kein-at-zeichen", account.password, 5},    // malformed new address
      {"BESETZT@example.de", account.password, 1}, // already used
      {"neu@example.de", account.password, 0},
  };
  for (const Case& c : cases) {
    Reply reply = Get("/api/ChangeEmail.php",
                      {{"sid", account.sid}, {"email_new", c.email}, {"password", c.password}});
    EXPECT_EQ(reply.json["changeemail"]["error_code"], c.code) << c.email;
    if (c.code == 0) {
      EXPECT_EQ(reply.json["changeemail"]["email_old"], "alt@example.de");
    }
  }
  // Two accounts exist in this test, so the queries must select by id. The active address stays in
  // place, and the new one waits in email_pending.
  EXPECT_EQ(SqlText("SELECT email FROM accounts WHERE id = ?1", {std::to_string(account.id)}),
            "alt@example.de");
  EXPECT_EQ(SqlText("SELECT email_pending FROM accounts WHERE id = ?1",
                    {std::to_string(account.id)}),
            "neu@example.de");

  // The app now logs in with the new address and keeps the old one.
  Params launch = LoginParams("neu@example.de");
  // These parameters are sent twice unchanged, before and after the confirmation, so any
  // difference between the two answers comes from the state of the account.
  launch.emplace_back("password", account.password);
  launch.emplace_back("email_old", "alt@example.de");
  Reply pending = Get("/api/Launch.php", launch);
  ASSERT_EQ(LoginCode(pending), 0) << pending.body;
  EXPECT_EQ(pending.json["login"]["email"], "neu@example.de");
  EXPECT_EQ(pending.json["login"]["email_old"], "alt@example.de");
  EXPECT_EQ(pending.json["login"]["act-date"], "");  // the new address is not confirmed
  // Until the change is confirmed both addresses log in. After the confirmation the old one gets
  // code 1, as an unknown address does.
  EXPECT_EQ(LoginCode(Login("alt@example.de", account.password)), 0);

  // Resending sends the e-mail-change link again, to the new address.
  Reply resend = Get("/api/ResendActivationLink.php", {{"sid", account.sid}});
  EXPECT_EQ(resend.json["resendactivationlink"]["error_code"], 0);
  std::string mail = Mails().back();
  EXPECT_NE(mail.find("To: neu@example.de"), std::string::npos);
  std::string link = LinkIn(mail, "/account/confirm-email?token=");
  ASSERT_FALSE(link.empty());
  EXPECT_EQ(GetRaw(link).status, 200);

  Reply confirmed = Get("/api/Launch.php", launch);
  ASSERT_EQ(LoginCode(confirmed), 0);
  EXPECT_EQ(confirmed.json["login"]["email"], "neu@example.de");
  EXPECT_EQ(confirmed.json["login"]["email_old"], "");
  EXPECT_NE(confirmed.json["login"]["act-date"], "");
  EXPECT_EQ(LoginCode(Login("alt@example.de", account.password)), 1);

  // Changing back to the active address withdraws a pending change.
  Reply change = Get("/api/ChangeEmail.php", {{"sid", account.sid},
                                              {"email_new", "dritte@example.de"},
                                              {"password", account.password}});
  // The confirmed address has become the active one, so it is now the one reported as old.
  EXPECT_EQ(change.json["changeemail"]["email_old"], "neu@example.de");
  // The capitals show that the comparison with the active address ignores case too. The empty
  // email_old in the answer means that no change is waiting any more.
  Reply back = Get("/api/ChangeEmail.php", {{"sid", account.sid},
                                            {"email_new", "NEU@example.de"},
                                            {"password", account.password}});
  EXPECT_EQ(back.json["changeemail"]["error_code"], 0);
  EXPECT_EQ(back.json["changeemail"]["email_old"], "");
  EXPECT_EQ(SqlText("SELECT email_pending FROM accounts WHERE id = ?1",
                    {std::to_string(account.id)}),
            "");
}

TEST_F(AccountCalls, HashesOfOtherLimitsAreRenewedAtLogin) {
  Created account = CreateAccount("limits@example.de");
  std::string fast = SqlText("SELECT password_hash FROM accounts");
  // The account outlives the restart, so its hash was made under the earlier setting and is
  // checked by a server with the other one.
  Restart([](ServerConfig& c) { c.fastHash = false; });
  EXPECT_EQ(LoginCode(Login("limits@example.de", account.password)), 0);
  std::string renewed = SqlText("SELECT password_hash FROM accounts");
  EXPECT_NE(renewed, fast);
  // An encoded Argon2 hash states its memory cost in KiB, and 65536 / 1024 gives the 64 MiB.
  EXPECT_NE(renewed.find("$m=65536,"), std::string::npos) << renewed;  // 64 MiB
  // The first login was checked against the old hash and this one against the renewed hash, so it
  // proves that the replacement was made from the right password.
  EXPECT_EQ(LoginCode(Login("limits@example.de", account.password)), 0);
}

TEST_F(AccountCalls, ChangePasswordErrorCodesAndTheNewPasswordCounts) {
  Created account = CreateAccount("paul@example.de");
  struct Case {
    std::string current, next;
    int code;
  };
  // The successful change stands last, because after it account.password is no longer the current
  // password and the rows above would not test what they mean to.
  const Case cases[] = {
      {"falsches-passwort", "ein neues Passwort", 2},
      {"", "ein neues Passwort", 2},
      {account.password, "kurz", 1},
      {account.password, "ein neues Passwort", 0},
  };
  for (const Case& c : cases) {
    Reply reply = Get("/api/ChangePassword.php",
                      {{"sid", account.sid}, {"password", c.current}, {"password_new", c.next}});
    EXPECT_EQ(reply.json["changepassword"]["error_code"], c.code) << c.current << " " << c.next;
  }
  EXPECT_EQ(SqlInt("SELECT password_random FROM accounts"), 0);
  EXPECT_EQ(LoginCode(Login("paul@example.de", account.password)), 2);
  EXPECT_EQ(LoginCode(Login("paul@example.de", "ein neues Passwort")), 0);
}

TEST_F(AccountCalls, UpdateProfileIsStoredAndComesBackAtLogin) {
  // The umlauts in the address and the profile make sure that non-ASCII text survives the request,
  // the store and the answer.
  Created account = CreateAccount("jörg@example.de");
  Params profile = {{"sid", account.sid},        {"complemented", "1"},
                    {"sex", "m"},                {"firstname", "Jörg"},
                    {"lastname", "Groß-Müller"}, {"dob", "1984-02-29"},
                    {"street", "Hauptstraße 1"}, {"zip", "80331"},
                    {"city", "München"},         {"country", "DE"},
                    {"newsletter", "1"}};
  EXPECT_EQ(Get("/api/UpdateProfile.php", profile).json["error_code"], 0);
  // Skipping later only marks the profile complemented again.
  EXPECT_EQ(Get("/api/UpdateProfile.php", {{"sid", account.sid}, {"complemented", "1"}})
                .json["error_code"],
            0);

  // Each entry has the sid first and a single faulty field second, so the failure message can name
  // the field through p[1]. 1984 is a leap year and 1983 is not, which makes the first date
  // invalid although its form is right.
  const Params bad[] = {
      {{"sid", account.sid}, {"dob", "1983-02-29"}},  // no such day
      {{"sid", account.sid}, {"dob", "29.02.1984"}},
      {{"sid", account.sid}, {"sex", "x"}},
      {{"sid", account.sid}, {"country", "DEU"}},
      {{"sid", account.sid}, {"newsletter", "yes"}},
      {{"sid", account.sid}, {"firstname", std::string(101, 'a')}},
  };
  for (const Params& p : bad) {
    EXPECT_EQ(Get("/api/UpdateProfile.php", p).json["error_code"], 1) << p[1].first;
  }

  // Logging in after the short update and the refused ones shows that omitted fields kept their
  // values and that a refused call changed nothing.
  Reply login = Login("jörg@example.de", account.password);
  const nlohmann::json& user = login.json["login"];
  EXPECT_EQ(user["sex"], "m");
  EXPECT_EQ(user["firstname"], "Jörg");
  EXPECT_EQ(user["lastname"], "Groß-Müller");
  EXPECT_EQ(user["dob"], "1984-02-29");
  EXPECT_EQ(user["street"], "Hauptstraße 1");
  EXPECT_EQ(user["zip"], "80331");
  EXPECT_EQ(user["city"], "München");
  EXPECT_EQ(user["country"], "DE");
  EXPECT_EQ(user["newsletter"], 1);
  EXPECT_EQ(user["complemented"], 1);
}

TEST_F(AccountCalls, SessionsExpireAfterTheirTimeUnused) {
  Created account = CreateAccount("zeit@example.de");
  // Uses FinishGame as a probe: 2 means the session was accepted, -1 that it was not. The probe is
  // itself a use of the session, so every accepted call moves the expiry.
  auto call = [&] { return Get("/api/FinishGame.php", {{"sid", account.sid}}).json["error_code"]; };
  AdvanceClock(3000);
  EXPECT_EQ(call(), 2);  // alive (nothing to finish); the use pushes the expiry to +3600
  AdvanceClock(3000);
  EXPECT_EQ(call(), 2);  // 6000 s after login, alive thanks to the push
  // The probe at 6000 s moved the expiry to 9600 s. This step brings the clock to 9601 s, one
  // second past it.
  AdvanceClock(3601);
  EXPECT_EQ(call(), -1);
  // A new login works as before.
  EXPECT_EQ(LoginCode(Login("zeit@example.de", account.password)), 0);
}

TEST_F(AccountCalls, EveryCallWithASessionRefusesAMissingUnknownOrMalformedSid) {
  Created account = CreateAccount("sid@example.de");
  const char* calls[] = {"ResendActivationLink", "ChangeEmail",  "ChangePassword",
                         "UpdateProfile",        "NewGame",      "NextTurn",
                         "FinishGame",           "SocialShareClicked", "SaveBlocklistCall",
                         "SubscribeFromPromo",   "SaveFeedback", "GetFeedback"};
  std::string unknown(32, 'a');
  // A real sid has 32 characters, so the two variants of it have 31 and 33. The nullopt entry
  // leaves the parameter out, which is a different case from sending it empty.
  const std::optional<std::string> sids[] = {std::nullopt, "", unknown, account.sid.substr(1),
                                             account.sid + "0", "' OR 1=1 --"};
  for (const char* call : calls) {
    for (const auto& sid : sids) {
      // Nothing but the sid is ever sent, so calls that need further parameters must still refuse
      // the session first. The code is then at the top level of the answer and not inside the
      // object named after the call.
      Params params;
      if (sid) params.emplace_back("sid", *sid);
      Reply reply = Get(std::string("/api/") + call + ".php", params);
      EXPECT_EQ(reply.status, 200) << call;
      EXPECT_EQ(reply.json["error_code"], -1) << call << " sid=" << sid.value_or("<none>");
    }
  }
}

TEST_F(AccountCalls, OneAddressRegisteredConcurrentlyMakesOneAccount) {
  std::vector<std::thread> threads;
  // Eight threads raise these counters, so they must be atomic. An answer with any other code
  // raises neither, and the sums below would then fall short of eight.
  std::atomic<int> created{0}, used{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      Params params = LoginParams("gleichzeitig@example.de");
      params.emplace_back("randomPassword", "1");
      int code = LoginCode(Get("/api/CreateAccount.php", params));
      if (code == 0) ++created;
      if (code == 4) ++used;
    });
  }
  // The threads hold references to the local counters, so all must have ended before the counters
  // are read or go out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(created.load(), 1);
  EXPECT_EQ(used.load(), 7);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM accounts"), 1);
}

}  // namespace
}  // namespace spl::server::testing
