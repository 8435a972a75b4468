// The account scene against the real server: a new install makes an
// account, a known device logs in, a generated password is replaced, a
// forgotten one is reset, and every refusal shows its message on the
// fields it concerns. Screenshots: prefix account_.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "e2e_screens/account_screens.h"
#include "engine/ui/text.h"
#include "online/screens/account_management.h"
#include "online/user_session.h"

using spl::CustomPlayerPrefs;
using testsupport::ScreenApp;

namespace e2e {
namespace {

// Every text on the screens of the app, for what must never be shown.
void CollectTexts(const engine::Node& node, std::vector<std::string>& out) {
  // The cast gives null for a node that is not a text, so such a node adds nothing itself, but its
  // children are still visited. Nothing here asks whether a node is active, so the texts of hidden
  // panels are collected along with the visible ones.
  if (auto* text = dynamic_cast<const engine::Text*>(&node)) out.push_back(text->GetText());
  for (std::size_t i = 0; i < node.ChildCount(); ++i) CollectTexts(*node.Child(i), out);
}

// Handed to `Start` as the preparation, or called inside a longer one. Each test that uses it then
// waits for AccountManagement as its scene.
void PrepareTerms() { CustomPlayerPrefs::SetHasAgreedToTerms(true); }

// The account made first has two uses: its address is the one refused as already used, and its
// session id is a foreign secret that must not turn up in the app's log or trace.
TEST_F(AccountScreens, ANewInstallCreatesAnAccountAndGoesOnToTheTutorialSelection) {
  Created existing = CreateAccount("max@example.de");
  auto app = Start(PrepareTerms);
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  EXPECT_TRUE(app->IsShown(kScreen + std::string("AccountCreation")));
  EXPECT_FALSE(app->IsShown(kScreen + std::string("Login")));
  app->Screenshot("account_creation");

  // `asksServer` tells whether the tap may cost a request. "ida@beispiel" is refused inside the
  // app with 0 calls, while "ida@@example.de" gets past the app's own check and is refused after 1
  // call, though both show the same message.
  struct Refusal {
    const char* address;
    const char* key;
    bool asksServer;
    const char* screenshot;
  };
  for (const Refusal& r :
       {Refusal{"ida@beispiel", "General.StatusEmail", false, "account_creation_invalid"},
        Refusal{"ida@@example.de", "General.StatusEmail", true, nullptr},
        Refusal{"max@example.de", "Account.Error.EmailAddressAlreadyUsed", true, "account_creation_already_used"}}) {
    ASSERT_TRUE(Enter(*app, kCreation + "/EmailAddress", r.address));
    // Taken right before the tap, so that only the difference counts and the calls made by earlier
    // rows drop out.
    const std::size_t calls = ApiCalls();
    ASSERT_TRUE(app->Tap(kCreation + "/Create"));
    EXPECT_TRUE(app->Driver().RunUntil([&] { return Message(*app, kCreation) == Localized(r.key); }, 5)) << r.address;
    EXPECT_TRUE(MessageShown(*app, kCreation)) << r.address;
    EXPECT_TRUE(Marked(*app, kCreation + "/EmailAddress")) << r.address;
    EXPECT_EQ(ApiCalls() - calls, r.asksServer ? 1u : 0u) << r.address;
    // An assertion that ends the test, because the lines below call `back()`, which is undefined
    // on an empty vector.
    ASSERT_FALSE(TracedErrors().empty());
    EXPECT_EQ(TracedErrors().back().value("key", ""), r.key);
    EXPECT_EQ(TracedErrors().back().value("where", ""), "AccountCreation");
    if (r.screenshot) app->Screenshot(r.screenshot);
  }
  // None of the three refusals may leave a user behind. The accepted address below is what brings
  // one.
  EXPECT_EQ(app->Manager().GetUser(), nullptr);

  ASSERT_TRUE(Enter(*app, kCreation + "/EmailAddress", "ida@example.de"));
  ASSERT_TRUE(app->Tap(kCreation + "/Create"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kSuccess + "/Next"); }, 5));
  // The wait ends as soon as Next is shown. The checks below also need the creation panel gone and
  // its field unmarked, so the app runs on for a moment first.
  app->Driver().RunSeconds(0.5);
  EXPECT_FALSE(app->IsShown(kScreen + std::string("AccountCreation")));
  EXPECT_FALSE(Marked(*app, kCreation + "/EmailAddress"));
  EXPECT_EQ(TextAt(*app, kSuccess + "/EmailAddress"), "ida@example.de");
  app->Screenshot("account_creation_success");

  // The generated password is stored for the silent login, and only there.
  const std::string password = CustomPlayerPrefs::Password();
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "ida@example.de");
  // This login is made by the test itself, past the app, so code 0 proves that the stored password
  // is the one the server knows.
  EXPECT_EQ(LoginCode(Login("ida@example.de", password)), 0);
  const spl::User* user = app->Manager().GetUser();
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(user->isNew);
  std::vector<std::string> texts;
  // Starts at the root of the scene, so the panels that are hidden by now are searched for the
  // password too.
  CollectTexts(*app->Find("AccountManagement"), texts);
  for (const std::string& t : texts) EXPECT_EQ(t.find(password), std::string::npos) << t;
  ExpectNowhere(password, "the generated password");
  ExpectNowhere(user->sessionId, "the session id");
  ExpectNowhere(existing.sid, "another session id");

  ASSERT_TRUE(app->Tap(kSuccess + "/Next"));
  EXPECT_TRUE(app->WaitForScene("TutorialSelection"));
  // With this flag set, the scene opens on the login panel instead of the creation panel, as the
  // next test shows.
  EXPECT_TRUE(CustomPlayerPrefs::HasAccount());
}

TEST_F(AccountScreens, LoginShowsEachRefusalOnBothFieldsAndThenLeadsToTheDashboard) {
  Created account = CreateAccount("max@example.de");
  // Replaces the generated password with a chosen one. With a generated one, the login would lead
  // to the password assignment, as in the test after this, and not to the Dashboard.
  ASSERT_EQ(Get("/api/ChangePassword.php",
                {{"sid", account.sid}, {"password", account.password}, {"password_new", "geheim1234"}})
                .json["changepassword"]["error_code"],
            0);
  // The account is known but no credentials are saved, so the app has to ask for them. The
  // tutorial selection counts as seen, which is why the login ends on the Dashboard; the reset
  // test leaves that flag out and ends on TutorialSelection.
  auto app = Start([] {
    PrepareTerms();
    CustomPlayerPrefs::SetHasAccount(true);
    CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
  });
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  EXPECT_TRUE(app->IsShown(kScreen + std::string("Login")));
  EXPECT_FALSE(MessageShown(*app, kLogin));
  app->Screenshot("account_login");

  struct Refusal {
    const char* address;
    const char* password;
    const char* key;
    bool asksServer;
  };
  // The first two rows cost no call: one address has no dot in its domain, and "geheim1" has 7
  // characters, one fewer than the 8 that the assignment panel demands. The last two are well
  // formed and reach the server, which tells a wrong password from an unknown address by a
  // different key.
  for (const Refusal& r : {Refusal{"max@examplede", "geheim1234", "Account.Error.CredentialsWrong", false},
                           Refusal{"max@example.de", "geheim1", "Account.Error.CredentialsWrong", false},
                           Refusal{"max@example.de", "falsch12345", "Account.Error.CredentialsWrong", true},
                           Refusal{"nobody@example.de", "geheim1234", "Account.Error.CredentialsInvalid", true}}) {
    const std::string what = std::string(r.address) + " / " + r.password;
    ASSERT_TRUE(Enter(*app, kLogin + "/EmailAddress", r.address));
    ASSERT_TRUE(Enter(*app, kLogin + "/Password", r.password));
    const std::size_t calls = ApiCalls();
    // Three rows in a row expect the same message, so the text alone could not tell a new refusal
    // from the one still standing. The number of traced errors grows with each refusal, and the
    // wait below relies on that.
    const std::size_t errors = TracedErrors().size();
    ASSERT_TRUE(app->Tap(kLogin + "/Login"));
    EXPECT_TRUE(app->Driver().RunUntil([&] { return TracedErrors().size() > errors; }, 5)) << what;
    app->Driver().RunSeconds(0.5);
    EXPECT_EQ(Message(*app, kLogin), Localized(r.key)) << what;
    EXPECT_TRUE(MessageShown(*app, kLogin)) << what;
    EXPECT_TRUE(Marked(*app, kLogin + "/EmailAddress")) << what;
    EXPECT_TRUE(Marked(*app, kLogin + "/Password")) << what;
    EXPECT_EQ(ApiCalls() - calls, r.asksServer ? 1u : 0u) << what;
    EXPECT_EQ(TracedErrors().back().value("key", ""), r.key) << what;
    EXPECT_EQ(app->Manager().GetUser(), nullptr) << what;
    // A refused password must not be stored, since the stored one is what the silent login uses.
    EXPECT_EQ(CustomPlayerPrefs::Password(), "") << what;
    // Wrapped in a string because comparing two `const char*` would compare addresses, not
    // characters.
    if (std::string(r.password) == "falsch12345") app->Screenshot("account_login_wrong");
  }

  ASSERT_TRUE(Enter(*app, kLogin + "/Password", "geheim1234"));
  ASSERT_TRUE(Enter(*app, kLogin + "/EmailAddress", "max@example.de"));
  ASSERT_TRUE(app->Tap(kLogin + "/Login"));
  ASSERT_TRUE(app->WaitForScene("Dashboard"));
  // A login allows the pop-up: an account that never filled in its profile
  // gets the profile card first.
  EXPECT_TRUE(app->IsShown("Dashboard/Screen/Profile"));
  EXPECT_FALSE(app->IsShown("Dashboard/Screen/Menu"));
  const spl::User* user = app->Manager().GetUser();
  ASSERT_NE(user, nullptr);
  // The counterpart to the first test, where the account created by the app itself has `isNew`
  // set.
  EXPECT_FALSE(user->isNew);
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "max@example.de");
  EXPECT_EQ(CustomPlayerPrefs::Password(), "geheim1234");
  // Both passwords went to the server, one accepted and one refused, so both paths are checked for
  // leaks into the log or the trace.
  for (const char* secret : {"geheim1234", "falsch12345"}) ExpectNowhere(secret, "a typed password");
  ExpectNowhere(user->sessionId, "the session id");
}

// The saved credentials log the app in at the start. Because the server still counts the password
// as generated, the scene opens on the assignment panel instead of going on.
TEST_F(AccountScreens, AServerGeneratedPasswordIsReplacedBeforeGoingOn) {
  Created account = CreateAccount("lea@example.de");
  auto app = Start([&] {
    PrepareTerms();
    CustomPlayerPrefs::SaveLoginCredentials("lea@example.de", account.password);
  });
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  // A user is there before anything was tapped, so the silent login has already succeeded.
  ASSERT_NE(app->Manager().GetUser(), nullptr);
  EXPECT_TRUE(app->IsShown(kScreen + std::string("PasswordAssignment")));
  EXPECT_NE(TextAt(*app, kAssignment + "/Text").find("lea@example.de"), std::string::npos);
  app->Screenshot("account_password_assignment");

  ASSERT_TRUE(Enter(*app, kAssignment + "/Password", "kurz123"));
  const std::size_t calls = ApiCalls();
  ASSERT_TRUE(app->Tap(kAssignment + "/Save"));
  // "kurz123" has 7 characters, one below the minimum of 8. The app refuses it by itself, so the
  // message is read right after the tap without waiting, and the number of calls stays the same.
  EXPECT_EQ(Message(*app, kAssignment), Localized("Account.Error.PasswordTooShort", {8}));
  // The comparison above would also hold if the text had no place for the number. This check makes
  // sure that the 8 really appears.
  EXPECT_NE(Message(*app, kAssignment).find('8'), std::string::npos);
  EXPECT_TRUE(Marked(*app, kAssignment + "/Password"));
  EXPECT_EQ(ApiCalls(), calls);
  app->Screenshot("account_password_assignment_short");

  ASSERT_TRUE(Enter(*app, kAssignment + "/Password", "mein neues Passwort"));
  ASSERT_TRUE(app->Tap(kAssignment + "/Save"));
  ASSERT_TRUE(app->WaitForScene("TutorialSelection"));
  EXPECT_EQ(CustomPlayerPrefs::Password(), "mein neues Passwort");
  EXPECT_TRUE(CustomPlayerPrefs::HasAccount());
  // Logs in past the app to show that the server took the new password, spaces included.
  // `password_random` at 0 means that it no longer counts as generated.
  const auto login = Login("lea@example.de", "mein neues Passwort");
  EXPECT_EQ(LoginCode(login), 0);
  EXPECT_EQ(login.json["login"]["password_random"], 0);
  ExpectNowhere("mein neues Passwort", "the new password");
  ExpectNowhere(account.password, "the generated password");
}

TEST_F(AccountScreens, PasswordResetTakesTheLoginAddressAndHandsTheCorrectedOneBack) {
  Created account = CreateAccount("ida@example.de");
  auto app = Start([] {
    PrepareTerms();
    CustomPlayerPrefs::SetHasAccount(true);
  });
  ASSERT_TRUE(app->WaitForScene("AccountManagement"));
  // The address lacks a dot in its domain. The reset panel must first take it over as it is and
  // then refuse it.
  ASSERT_TRUE(Enter(*app, kLogin + "/EmailAddress", "ida@example"));

  // Cancel hands nothing back.
  ASSERT_TRUE(app->Tap(kLogin + "/PasswordReset"));
  ASSERT_TRUE(app->IsShown(kResetInput + "/EmailAddress"));
  ASSERT_TRUE(Enter(*app, kResetInput + "/EmailAddress", "jemand@example.de"));
  ASSERT_TRUE(app->Tap(kResetInput + "/Cancel"));
  ASSERT_TRUE(app->IsShown(kLogin + "/EmailAddress"));
  EXPECT_EQ(FieldText(*app, kLogin + "/EmailAddress"), "ida@example");

  ASSERT_TRUE(app->Tap(kLogin + "/PasswordReset"));
  EXPECT_EQ(FieldText(*app, kResetInput + "/EmailAddress"), "ida@example");
  EXPECT_FALSE(MessageShown(*app, kResetInput));
  app->Screenshot("account_password_reset");
  const std::size_t calls = ApiCalls();
  ASSERT_TRUE(app->Tap(kResetInput + "/Send"));
  EXPECT_EQ(Message(*app, kResetInput), Localized("General.StatusEmail"));
  EXPECT_TRUE(Marked(*app, kResetInput + "/EmailAddress"));
  // The refusal comes from the app itself, so no reset request may have gone out for this address.
  EXPECT_EQ(ApiCalls(), calls);
  app->Screenshot("account_password_reset_invalid");

  ASSERT_TRUE(Enter(*app, kResetInput + "/EmailAddress", "ida@example.de"));
  ASSERT_TRUE(app->Tap(kResetInput + "/Send"));
  ASSERT_TRUE(app->Driver().RunUntil([&] { return app->IsShown(kResetSuccess + "/Next"); }, 5));
  app->Driver().RunSeconds(0.5);
  EXPECT_EQ(TextAt(*app, kResetSuccess + "/EmailAddress"), "ida@example.de");
  app->Screenshot("account_password_reset_success");
  ASSERT_TRUE(app->Tap(kResetSuccess + "/Next"));
  ASSERT_TRUE(app->IsShown(kLogin + "/EmailAddress"));
  EXPECT_FALSE(app->IsShown(kScreen + std::string("PasswordReset")));
  // The login field held "ida@example" until now. Only a reset that was sent hands its address
  // back.
  EXPECT_EQ(FieldText(*app, kLogin + "/EmailAddress"), "ida@example.de");

  // The mailed link sets a new password, which the login panel then takes.
  const std::string link = LinkIn(Mails().back(), "/account/reset?token=");
  // An empty link means that the newest mail holds no reset link, and the token could not be cut
  // out of it.
  ASSERT_FALSE(link.empty());
  // Takes all that follows the first '=', so a link ending in "?token=abc" gives "abc".
  const std::string token = link.substr(link.find('=') + 1);
  // Posts the form as a browser would after following the link. The spaces in the password have to
  // be escaped for this content type, and both password fields carry the same value. The login
  // below depends on the 200.
  ASSERT_EQ(Post("/account/reset",
                 "token=" + token + "&password=" + spl::server::testing::Escape("ganz neues Passwort") +
                     "&password_repeat=" + spl::server::testing::Escape("ganz neues Passwort"),
                 "application/x-www-form-urlencoded")
                .status,
            200);
  // Only the password is typed. The address is the one the reset handed back, so this login also
  // proves that it arrived in a usable form.
  ASSERT_TRUE(Enter(*app, kLogin + "/Password", "ganz neues Passwort"));
  ASSERT_TRUE(app->Tap(kLogin + "/Login"));
  // The app goes straight on without the assignment panel: a password set through the link does
  // not count as generated.
  ASSERT_TRUE(app->WaitForScene("TutorialSelection"));
  EXPECT_EQ(CustomPlayerPrefs::Password(), "ganz neues Passwort");
  ExpectNowhere("ganz neues Passwort", "the new password");
  ExpectNowhere(account.password, "the generated password");
}

}  // namespace
}  // namespace e2e
