// The e-mail address and password forms of the profile, and its notice for
// an unconfirmed address, against the real server: every refusal has its
// message on the field it concerns, a server that is down, answers garbage
// or takes too long gives the connection message and a retry that works,
// and nothing typed is lost on the way. Screenshots: prefix acct2_.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e_screens/profile_editor.h"
#include "engine/core/time.h"
#include "engine/net/net_test_support.h"
#include "online/server_session.h"
#include "online/user_session.h"
#include "online/web_request.h"

using spl::CustomPlayerPrefs;

namespace e2e {
namespace {

// The field's text as it would be pasted (typing refuses spaces in an
// address field).
void Paste(testsupport::ScreenApp& app, const std::string& path, const std::string& text) {
  // A missing path and a node of another type both end up as null here, so one check covers the
  // two.
  auto* field = dynamic_cast<engine::InputField*>(app.Find(path));
  ASSERT_NE(field, nullptr) << path;
  field->SetText(text);
}

// The fixture carries one account through a test: OpenAs creates it on the server and starts the
// app with it, Submit provokes one refusal, and Addresses reads the row back. OpenAs has to come
// first, because Addresses looks up the id it stores.
class Credentials : public ProfileEditor {
 protected:
  // On the dashboard with the profile open, logged in as `email`.
  std::unique_ptr<testsupport::ScreenApp> OpenAs(const std::string& email, const std::string& password) {
    // The account must exist with this password before the app starts, since the silent login uses
    // it. Passing true marks the profile as done, which keeps the pop-up off the dashboard.
    account = MakeAccount(email, password, true);
    auto app = StartOnDashboard(email, password);
    EXPECT_TRUE(OpenProfile(*app));
    return app;
  }
  // Taps a button and waits until the refusal is shown.
  void Submit(testsupport::ScreenApp& app, const std::string& button, std::size_t errorsBefore) {
    // The caller counts the traced errors before this tap. A refusal decided without the server
    // can be traced right away, and a count taken afterwards would then wait in vain for another
    // one.
    ASSERT_TRUE(app.Driver().Tap(button));
    ASSERT_TRUE(app.Driver().RunUntil([&] { return TracedErrors().size() > errorsBefore; }, 15));
    // The wait above ends with the trace entry; the extra time lets the form show the message
    // before the caller reads it or takes a screenshot.
    app.Driver().RunSeconds(0.6);
  }
  // The account's active and pending addresses, "active|pending".
  std::string Addresses() {
    return SqlText("SELECT email || '|' || email_pending FROM accounts WHERE id = ?", {std::to_string(account.id)});
  }

  // Holds the password passed to OpenAs, not the generated one: MakeAccount overwrites it after
  // the change on the server.
  Created account;
};

// All refusals run on one open form before the single accepted change, so the row read after the
// loop shows whether any of them left something behind.
TEST_F(Credentials, ANewAddressIsTheLoginAddressAtOnceAndActiveOnceItsLinkIsOpened) {
  // Owns the address that the third refusal below tries to take in different letter case.
  CreateAccount("lea@example.de");
  auto app = OpenAs("max@example.de", "geheim1234");
  ASSERT_TRUE(TapInForm(*app, FieldPath("EmailAddress") + "/Open"));
  ASSERT_TRUE(app->IsShown(kEmailChange + "/Ok"));
  EXPECT_EQ(FieldText(*app, kEmailChange + "/EmailAddress"), "");
  app->Screenshot("acct2_email_change");

  // One submission and its expected outcome. The field named in `marked` must be marked and the
  // other one must not; `asksServer` tells a check made in the form from one made by the server.
  struct Refusal {
    std::string address, password, key;
    const char* marked;  // "EmailAddress" or "Password"
    bool asksServer;
    const char* screenshot;
  };
  const std::string longAddress = std::string(290, 'a') + "@example.de";  // 301 characters
  for (const Refusal& r : {
           // "max@example" is stopped in the form without a call. The address with a space and the
           // overlong one get past that check, and the server refuses them with the same message
           // key.
           Refusal{"max@example", "geheim1234", "General.StatusEmail", "EmailAddress", false, "acct2_email_change_invalid"},
           Refusal{"neu@example.de", "geheim1", "Account.Error.PasswordTooShort", "Password", false, nullptr},
           Refusal{"LEA@Example.DE", "geheim1234", "Account.Error.EmailAddressTaken", "EmailAddress", true,
                   "acct2_email_change_taken"},
           Refusal{"neu@example.de", "falsch12345", "Account.Error.PasswordWrong", "Password", true,
                   "acct2_email_change_wrong_password"},
           Refusal{"max mustermann@example.de", "geheim1234", "General.StatusEmail", "EmailAddress", true, nullptr},
           Refusal{longAddress, "geheim1234", "General.StatusEmail", "EmailAddress", true, nullptr},
       }) {
    const std::string what = r.address + " / " + r.password;
    Paste(*app, kEmailChange + "/EmailAddress", r.address);
    ASSERT_TRUE(Enter(*app, kEmailChange + "/Password", r.password));
    // Both counts are taken after the typing and right before the tap, so the differences belong
    // to this submission alone.
    const std::size_t calls = ApiCalls(), errors = TracedErrors().size();
    Submit(*app, kEmailChange + "/Ok", errors);
    // The too-short message has a placeholder for the minimum length. "geheim1" has 7 characters,
    // so the expected text is built with 8; the other messages take no argument.
    const std::vector<engine::FormatArg> args =
        r.key == "Account.Error.PasswordTooShort" ? std::vector<engine::FormatArg>{8} : std::vector<engine::FormatArg>{};
    EXPECT_EQ(Message(*app, kEmailChange), Localized(r.key, args)) << what;
    EXPECT_TRUE(MessageShown(*app, kEmailChange)) << what;
    // Checking both fields also catches a mark left over from the row before: the first row marks
    // the address, and the second must clear it while marking the password.
    EXPECT_EQ(Marked(*app, kEmailChange + "/EmailAddress"), std::string(r.marked) == "EmailAddress") << what;
    EXPECT_EQ(Marked(*app, kEmailChange + "/Password"), std::string(r.marked) == "Password") << what;
    EXPECT_EQ(ApiCalls() - calls, r.asksServer ? 1u : 0u) << what;
    // Submit has already waited for a new entry, so the last one belongs to this row.
    EXPECT_EQ(TracedErrors().back().value("where", ""), "EmailAddressChange") << what;
    // What was typed stays for the correction.
    EXPECT_EQ(FieldText(*app, kEmailChange + "/EmailAddress"), r.address) << what;
    EXPECT_EQ(FieldText(*app, kEmailChange + "/Password"), r.password) << what;
    if (r.screenshot) app->Screenshot(r.screenshot);
  }
  // Four of the six refusals reached the server, and still no address is pending.
  EXPECT_EQ(Addresses(), "max@example.de|");

  // A plus sign and umlauts go to the server as they are.
  const std::string fresh = "max+quiz@bücher.de";
  Paste(*app, kEmailChange + "/EmailAddress", fresh);
  ASSERT_TRUE(Enter(*app, kEmailChange + "/Password", "geheim1234"));
  ASSERT_TRUE(app->Tap(kEmailChange + "/Ok"));
  // The success panel depends on the server's answer, so it is waited for instead of being checked
  // right after the tap.
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kEmailChangeDone + "/Ok"); }, 10));
  app->Driver().RunSeconds(0.5);
  EXPECT_FALSE(MessageShown(*app, kEmailChange));
  EXPECT_EQ(TextAt(*app, kEmailChangeDone + "/EmailAddress"), fresh);
  app->Screenshot("acct2_email_change_success");
  // Comparing the whole stored text would reveal a plus sign that had turned into a space on its
  // way through a URL query.
  EXPECT_EQ(Addresses(), "max@example.de|" + fresh);  // pending until the link is opened
  // The app switches to the new address at once and keeps the former one separately, while the
  // server still lists the new one as pending.
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), fresh);
  EXPECT_EQ(CustomPlayerPrefs::EmailAddressOld(), "max@example.de");
  EXPECT_EQ(TextAt(*app, kUserName), fresh);  // no name yet: the header shows the address
  ASSERT_TRUE(app->Tap(kEmailChangeDone + "/Ok"));
  EXPECT_TRUE(app->IsShown(kProfileForm));
  EXPECT_EQ(FieldText(*app, FieldPath("EmailAddress")), fresh);

  // Meanwhile the new address logs in; the link makes it the active one.
  EXPECT_EQ(LoginCode(Login(fresh, "geheim1234")), 0);
  // The address change was the last step that sent a mail, so its link is in the newest one.
  const std::string link = LinkIn(Mails().back(), "/account/confirm-email?token=");
  ASSERT_FALSE(link.empty());
  ASSERT_EQ(GetRaw(link).status, 200);
  // Opening the link moves the pending address into the active column and empties the pending one.
  EXPECT_EQ(Addresses(), fresh + "|");
  // Done last so that the refused attempts, the accepted change and the extra login all count; the
  // second secret comes from the fourth refusal.
  ExpectNowhere("geheim1234", "the password");
  ExpectNowhere("falsch12345", "a wrong password");
}

// The refusals must leave both the form's input and the stored password alone. After them come the
// two ways the form closes: an unchanged password without a call, and a new one after exactly one
// call.
TEST_F(Credentials, APasswordChangeIsCheckedHereFirstAndStoredForTheNextLogin) {
  auto app = OpenAs("eva@example.de", "geheim1234");
  ASSERT_TRUE(TapInForm(*app, FieldPath("Password") + "/Open"));
  ASSERT_TRUE(app->IsShown(kPasswordChange + "/Ok"));
  app->Screenshot("acct2_password_change");

  struct Refusal {
    const char *current, *next, *key, *marked;
    bool asksServer;
    const char* screenshot;
  };
  // In the first and third rows the new password is long enough, so only the current one can be at
  // fault. In the second the current one is right and "kurz123" has 7 characters, one below the
  // minimum.
  for (const Refusal& r : {
           // Too short to be anybody's password: wrong, not too short.
           Refusal{"geheim1", "ganz neues Passwort", "Account.Error.PasswordWrong", "CurrentPassword", false, nullptr},
           Refusal{"geheim1234", "kurz123", "Account.Error.PasswordTooShort", "NewPassword", false,
                   "acct2_password_change_short"},
           Refusal{"falsch12345", "ganz neues Passwort", "Account.Error.PasswordWrong", "CurrentPassword", true,
                   "acct2_password_change_wrong"},
       }) {
    const std::string what = std::string(r.current) + " -> " + r.next;
    ASSERT_TRUE(Enter(*app, kPasswordChange + "/CurrentPassword", r.current));
    ASSERT_TRUE(Enter(*app, kPasswordChange + "/NewPassword", r.next));
    const std::size_t calls = ApiCalls(), errors = TracedErrors().size();
    Submit(*app, kPasswordChange + "/Ok", errors);
    // The key is a plain character pointer here; without the std::string the comparison would be
    // between addresses, not texts.
    const std::vector<engine::FormatArg> args = std::string(r.key) == "Account.Error.PasswordTooShort"
                                                    ? std::vector<engine::FormatArg>{8}
                                                    : std::vector<engine::FormatArg>{};
    EXPECT_EQ(Message(*app, kPasswordChange), Localized(r.key, args)) << what;
    EXPECT_EQ(Marked(*app, kPasswordChange + "/CurrentPassword"), std::string(r.marked) == "CurrentPassword") << what;
    EXPECT_EQ(Marked(*app, kPasswordChange + "/NewPassword"), std::string(r.marked) == "NewPassword") << what;
    EXPECT_EQ(ApiCalls() - calls, r.asksServer ? 1u : 0u) << what;
    EXPECT_EQ(FieldText(*app, kPasswordChange + "/NewPassword"), r.next) << what;
    // The stored password is what the next silent login sends, so it may change only once the
    // server has accepted the new one.
    EXPECT_EQ(CustomPlayerPrefs::Password(), "geheim1234") << what;
    if (r.screenshot) app->Screenshot(r.screenshot);
  }

  // The same password again closes the form without a call.
  ASSERT_TRUE(Enter(*app, kPasswordChange + "/CurrentPassword", "geheim1234"));
  ASSERT_TRUE(Enter(*app, kPasswordChange + "/NewPassword", "geheim1234"));
  std::size_t calls = ApiCalls();
  ASSERT_TRUE(app->Tap(kPasswordChange + "/Ok"));
  // No waiting is needed: nothing is asked of the server, so the form is closed as soon as the tap
  // is done.
  EXPECT_TRUE(app->IsShown(kProfileForm));
  EXPECT_EQ(ApiCalls(), calls);

  // Eight characters are enough, however many bytes they take; the form
  // opens empty again.
  ASSERT_TRUE(TapInForm(*app, FieldPath("Password") + "/Open"));
  EXPECT_EQ(FieldText(*app, kPasswordChange + "/CurrentPassword"), "");
  EXPECT_FALSE(MessageShown(*app, kPasswordChange));
  // Exactly 8 characters. In UTF-8 the first seven take 2 bytes each and the last one 3, which
  // makes 17 bytes.
  const std::string umlauts = "äöüßÄÖÜẞ";
  ASSERT_TRUE(Enter(*app, kPasswordChange + "/CurrentPassword", "geheim1234"));
  ASSERT_TRUE(Enter(*app, kPasswordChange + "/NewPassword", umlauts));
  calls = ApiCalls();
  ASSERT_TRUE(app->Tap(kPasswordChange + "/Ok"));
  // The profile form comes back only after the answer, so from here on the call count and the
  // stored password are final.
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kProfileForm); }, 10));
  EXPECT_EQ(ApiCalls() - calls, 1u);
  EXPECT_EQ(CustomPlayerPrefs::Password(), umlauts);
  EXPECT_EQ(FieldText(*app, FieldPath("Password")), umlauts);  // shown masked
  EXPECT_EQ(LoginCode(Login("eva@example.de", umlauts)), 0);
  // Together with the login above this shows that the server replaced the password: the new one
  // gets 0, the old one is refused with 2.
  EXPECT_EQ(LoginCode(Login("eva@example.de", "geheim1234")), 2);
  for (const char* secret : {"geheim1234", "falsch12345", "ganz neues Passwort"}) ExpectNowhere(secret, "a password");
  ExpectNowhere(umlauts, "the new password");
}

// The input is typed once and submitted four times, three times without a usable answer and then
// to the real server. The last try can succeed only if the form kept everything.
TEST_F(Credentials, NoUsableAnswerShowsTheConnectionMessageAndTheRetryWorks) {
  nettest::LoopbackServer odd;
  odd.server().Get(R"(/garbage/\w+\.php)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>Wartungsarbeiten</body></html>", "text/html");
  });
  // This answer would count as a success if the app waited for it. It comes after 2.5 seconds, so
  // only the timeout of 1 set below turns it into a failure.
  odd.server().Get(R"(/slow/\w+\.php)", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    res.set_content(R"({"error_code": 0, "changeemail": {"error_code": 0, "email_old": ""}})", "application/json");
  });
  ASSERT_TRUE(odd.Start());

  auto app = OpenAs("ina@example.de", "geheim1234");
  // Kept for the final retry. The login in OpenAs needs the real server, so the address and the
  // timeout are changed only afterwards.
  const std::string real = spl::ServerSession::ApiUrl();
  spl::WebRequest::SetTimeout(1);
  ASSERT_TRUE(TapInForm(*app, FieldPath("EmailAddress") + "/Open"));
  ASSERT_TRUE(Enter(*app, kEmailChange + "/EmailAddress", "ina.neu@example.de"));
  ASSERT_TRUE(Enter(*app, kEmailChange + "/Password", "geheim1234"));
  struct Case {
    std::string api;
    const char* what;
    const char* screenshot;
  };
  // Three kinds of failure: a port where no server is expected to accept the connection, a reply
  // that is not JSON, and a valid reply that comes too late.
  for (const Case& c : {Case{"http://127.0.0.1:1/api", "down", "acct2_email_change_connection_failed"},
                        Case{odd.Url("/garbage"), "garbage", nullptr}, Case{odd.Url("/slow"), "too slow", nullptr}}) {
    spl::ServerSession::SetApiUrl(c.api);
    const std::size_t errors = TracedErrors().size();
    Submit(*app, kEmailChange + "/Ok", errors);
    EXPECT_EQ(Message(*app, kEmailChange), Localized("Account.Error.ConnectionFailed")) << c.what;
    EXPECT_FALSE(Marked(*app, kEmailChange + "/EmailAddress")) << c.what;
    // The form, the dashboard behind it and the busy bar must all be released; a lock that stayed
    // on would block the retry.
    EXPECT_TRUE(app->Find(kEmailChange + "/Ok")->InteractableInHierarchy()) << c.what;
    EXPECT_TRUE(app->Find("Dashboard/Screen")->InteractableInHierarchy()) << c.what;
    EXPECT_FALSE(app->IsShown("LoadingScreen/LoadingTrack")) << c.what;
    EXPECT_EQ(FieldText(*app, kEmailChange + "/EmailAddress"), "ina.neu@example.de") << c.what;
    EXPECT_EQ(FieldText(*app, kEmailChange + "/Password"), "geheim1234") << c.what;
    // The stored address changes only with a confirmed success, so the next login still uses the
    // one the server knows.
    EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "ina@example.de") << c.what;
    if (c.screenshot) app->Screenshot(c.screenshot);
  }

  // The server is back: the same input goes through.
  spl::ServerSession::SetApiUrl(real);
  ASSERT_TRUE(app->Tap(kEmailChange + "/Ok"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kEmailChangeDone + "/Ok"); }, 10));
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "ina.neu@example.de");
  // The timeout is a static setting that outlives this test's app, so the configured value is put
  // back.
  spl::WebRequest::SetTimeout(app->Manager().Config().webRequestTimeout);
  ExpectNowhere("geheim1234", "the password");
}

TEST_F(Credentials, TheUnconfirmedNoticeSendsTheMailAgainAndAFailureShowsForThreeSeconds) {
  // MakeAccount never opens the confirmation link, so the address is still unconfirmed and the
  // notice appears.
  auto app = OpenAs("nora@example.de", "geheim1234");
  ASSERT_TRUE(app->IsShown(kPendingInfo + "/Input"));
  EXPECT_FALSE(app->IsShown(kPendingInfo + "/Result"));

  const std::size_t mails = Mails().size();
  ASSERT_TRUE(app->Tap(kPendingInfo + "/Input/Column/Resend"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kPendingInfo + "/Result"); }, 5));
  app->Driver().RunSeconds(0.5);
  EXPECT_EQ(TextAt(*app, kPendingInfo + "/Result/Text"), Localized("Account.Confirmation.Success"));
  EXPECT_EQ(Mails().size(), mails + 1);
  app->Screenshot("acct2_profile_resend_success");
  // Longer than the roughly 3.25 seconds after which a failure disappears, so a success treated
  // the same way would be gone by now.
  app->Driver().RunSeconds(5);
  EXPECT_TRUE(app->IsShown(kPendingInfo + "/Result"));  // a success stays

  // Reopened after the address was confirmed elsewhere: the server refuses.
  ASSERT_TRUE(app->Tap(kProfileForm + "/Buttons/Cancel"));
  ASSERT_TRUE(OpenProfile(*app));
  ASSERT_TRUE(app->IsShown(kPendingInfo + "/Input"));
  // The newest mail is the one just sent again. Opening its link outside the app leaves the notice
  // on screen although the address is now confirmed.
  const std::string link = LinkIn(Mails().back(), "/account/confirm?token=");
  ASSERT_FALSE(link.empty());
  ASSERT_EQ(GetRaw(link).status, 200);
  const std::size_t errors = TracedErrors().size();
  ASSERT_TRUE(app->Driver().Tap(kPendingInfo + "/Input/Column/Resend"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return TracedErrors().size() > errors; }, 5));
  // Taken as soon as the failure is traced; the durations below count from here.
  const double failedAt = engine::Time::Unscaled();
  EXPECT_EQ(TracedErrors().back().value("where", ""), "ConfirmationPendingInfo");
  app->Driver().RunSeconds(0.6);
  EXPECT_EQ(TextAt(*app, kPendingInfo + "/Result/Text"), Localized("Account.Confirmation.Error"));
  EXPECT_TRUE(app->Find(kPendingInfo)->InteractableInHierarchy());
  app->Screenshot("acct2_profile_resend_error");
  // With the 0.6 seconds above this makes about 2.8 seconds since the failure, when the result
  // must still be visible.
  app->Driver().RunSeconds(2.2);
  EXPECT_TRUE(app->IsShown(kPendingInfo + "/Result")) << "gone after " << engine::Time::Unscaled() - failedAt << " s";
  // Both conditions are needed: the change is over only when the input is back and the result is
  // gone.
  ASSERT_TRUE(app->Driver().RunUntil(
      [&] { return app->IsShown(kPendingInfo + "/Input") && !app->IsShown(kPendingInfo + "/Result"); }, 2));
  // Accepts 2.9 to 3.6 seconds, counted up to the end of the change back to the input.
  EXPECT_NEAR(engine::Time::Unscaled() - failedAt, 3.25, 0.35);
  ExpectNowhere(spl::UserSession::Current()->sessionId, "the session id");
}

}  // namespace
}  // namespace e2e
