// The account calls of the app against the real server: what the app keeps
// (user record, stored credentials) and what the server stored.
#include <gtest/gtest.h>

#include "app/app_config.h"
#include "app/shared/custom_player_prefs.h"
#include "e2e_online/online_test.h"
#include "online/account_calls.h"
#include "online/server_calls.h"
#include "online/user_session.h"
#include "online/web_request.h"
#include "server/secrets.h"
#include "server/store.h"

using namespace spl;

namespace e2e {
namespace {

// What a call returns when no reply supplied a code; below it marks calls that end without asking
// the server.
constexpr int kMarker = WebRequest::MISSING_ERROR_CODE;

using Accounts = OnlineTest;

// The call returns only a code, so the generated password is read back from the preferences. That
// copy then serves three checks: the hash in the database must not contain it, a fresh login must
// accept it, and the two refused calls at the end must leave it as it was.
TEST_F(Accounts, CreateAccountHandsOutTheGeneratedPasswordOnce) {
  const std::string email = "eva+spiel@example.org";
  ASSERT_EQ(app->Await(account::CreateAccount(email)), 0);
  ASSERT_NE(app->user(), nullptr);
  EXPECT_TRUE(app->user()->isNew);
  EXPECT_TRUE(app->user()->hasRandomPassword);
  EXPECT_FALSE(app->user()->isConfirmed);
  EXPECT_EQ(app->user()->emailAddress, email);
  const std::string password = CustomPlayerPrefs::Password();
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), email);
  EXPECT_EQ(password.size(), 12u);

  // The server keeps the address as typed and only a hash of the password.
  EXPECT_EQ(SqlInt("SELECT password_random FROM accounts WHERE email = ?", {email}), 1);
  // instr gives 0 when the plain password does not occur in the stored hash, so the whole
  // condition yields 1 only if that holds and the hash has the argon2id form.
  EXPECT_EQ(SqlInt("SELECT instr(password_hash, ?) = 0 AND password_hash LIKE '$argon2id$%' FROM accounts",
                   {password}),
            1);
  ASSERT_EQ(Mails().size(), 1u);
  EXPECT_FALSE(LinkIn(Mails()[0], "/account/confirm?token=").empty());

  // A login with it works, and its reply does not repeat it.
  WebRequest login;
  // Sent as a bare WebRequest instead of account::Login, which hands back only a code: the JSON of
  // the reply has to be inspected here.
  app->Await(login.Get(calls::Login(app->manager->ApiUrl(), GameManager::Client(), email, password), false));
  ASSERT_EQ(login.GetChildErrorCode("login"), 0);
  EXPECT_FALSE((*login.Result())["login"].contains("createdPassword"));

  // Refusals change nothing that is stored.
  EXPECT_EQ(app->Await(account::CreateAccount(email)), 4);
  // Code 4 above stands for an address that already has an account, code 2 for one without an @.
  // Neither adds a row, so the count below stays at 1.
  EXPECT_EQ(app->Await(account::CreateAccount("eva.example.org")), 2);
  EXPECT_EQ(CustomPlayerPrefs::Password(), password);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM accounts"), 1);
}

// Runs one table of logins against a single account and compares code, user record and stored
// credentials after each.
TEST_F(Accounts, LoginAnswersByCodeAndStoresOnlyWhatSucceeded) {
  const std::string password = SignUp("anna@example.org");
  struct Case {
    std::string email, password;
    int code;
  };
  // A wrong or empty password gives 2, an address without an account gives 1, even with a valid
  // password. The successful case has to stay last, because the checks after the loop read the
  // user it leaves behind.
  const Case cases[] = {
      {"anna@example.org", "falsches Passwort", 2},
      {"anna@example.org", "", 2},
      {"niemand@example.org", password, 1},
      {"anna", password, 1},
      {"anna@example.org", password, 0},
  };
  for (const Case& c : cases) {
    // SignUp and earlier cases leave a user and credentials. Both are wiped before each login, so
    // whatever is found afterwards was put there by this case alone.
    UserSession::Clear();
    CustomPlayerPrefs::SaveLoginCredentials("", "");
    EXPECT_EQ(app->Await(account::Login(c.email, c.password)), c.code) << c.email << " / " << c.password;
    EXPECT_EQ(app->user() != nullptr, c.code == 0) << c.email;
    EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), c.code == 0 ? c.email : "");
    EXPECT_EQ(CustomPlayerPrefs::Password(), c.code == 0 ? c.password : "");
  }
  EXPECT_FALSE(app->user()->isNew);
  EXPECT_EQ(app->user()->id, std::to_string(AccountId("anna@example.org")));
}

// The account is written straight into the server's store. It is flagged passwordRandom and gets
// no profile here, yet the app's record must show no random password and a complemented profile:
// for the promo type these flags do not simply mirror the stored ones.
TEST_F(Accounts, APromotionAccountKeepsNoCredentials) {
  server::PasswordHasher hasher(server::HashStrength::Minimum);
  server::NewAccount promo;
  promo.email = "promo@example.org";
  promo.passwordHash = hasher.Hash("Gutschein2026").value_or("");
  promo.type = server::kAccountTypePromo;
  promo.passwordRandom = true;
  promo.testGroup = "A";
  promo.confirmed = true;
  ASSERT_EQ(server_->GetStore().CreateAccount(promo, now_.load(), nullptr), server::StoreStatus::Ok);

  // Credentials of another account are stored first, so the empty strings expected below prove
  // that the login erased them and did not merely skip saving its own.
  CustomPlayerPrefs::SaveLoginCredentials("alt@example.org", "altes Passwort");
  ASSERT_EQ(app->Await(account::Login("promo@example.org", "Gutschein2026")), 0);
  ASSERT_NE(app->user(), nullptr);
  EXPECT_EQ(app->user()->type, User::Type::Promo);
  EXPECT_FALSE(app->user()->hasRandomPassword);
  EXPECT_TRUE(app->user()->isComplemented);
  EXPECT_TRUE(app->user()->isConfirmed);
  EXPECT_EQ(app->user()->testGroup, "A");
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "");
  EXPECT_EQ(CustomPlayerPrefs::Password(), "");
}

TEST_F(Accounts, ResetAndConfirmationMails) {
  SignUp("bea@example.org");  // mail 1: the confirmation
  EXPECT_EQ(app->Await(account::PasswordForgotten("bea@example.org")), 0);
  EXPECT_EQ(app->Await(account::PasswordForgotten("fremd@example.org")), 1);
  EXPECT_EQ(app->Await(account::ResendActivationLink()), 0);
  auto mails = Mails();
  // Sign-up, reset and resend make three mails; the request for the unknown address returned 1 and
  // added none. The order matters, since the links are picked by index: 1 is the reset, 2 the
  // repeated confirmation.
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_FALSE(LinkIn(mails[1], "/account/reset?token=").empty());
  const std::string confirm = LinkIn(mails[2], "/account/confirm?token=");
  ASSERT_FALSE(confirm.empty());

  // Once confirmed there is nothing to resend.
  EXPECT_EQ(GetRaw(confirm).status, 200);
  EXPECT_NE(SqlText("SELECT act_date FROM accounts"), "");
  EXPECT_EQ(app->Await(account::ResendActivationLink()), 1);

  // Without a user the calls that need a session send nothing.
  UserSession::Clear();
  // The marker alone would not prove that nothing was sent, so the server's call counter is
  // compared before and after the four calls.
  const std::size_t seen = ApiCallsSeen();
  EXPECT_EQ(app->Await(account::ResendActivationLink()), kMarker);
  EXPECT_EQ(app->Await(account::ChangePassword("a", "b")), kMarker);
  EXPECT_EQ(app->Await(account::ChangeEmail("a@b.de", "c")), kMarker);
  EXPECT_EQ(app->Await(account::UpdateProfile(true)), kMarker);
  EXPECT_EQ(ApiCallsSeen(), seen);
}

TEST_F(Accounts, ChangeEmailAndPasswordThenTheNextStartLogsInWithBoth) {
  const std::string generated = SignUp("carl@example.org");
  CreateAccount("dora@example.org");  // another account, made beside the app

  // Code 3 is a wrong password, code 1 an address that belongs to another account. Both must leave
  // the stored address alone.
  EXPECT_EQ(app->Await(account::ChangeEmail("carl.neu@example.org", "falsches Passwort")), 3);
  EXPECT_EQ(app->Await(account::ChangeEmail("dora@example.org", generated)), 1);
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "carl@example.org");
  ASSERT_EQ(app->Await(account::ChangeEmail("carl.neu@example.org", generated)), 0);
  EXPECT_EQ(app->user()->emailAddress, "carl.neu@example.org");
  EXPECT_EQ(CustomPlayerPrefs::EmailAddress(), "carl.neu@example.org");
  EXPECT_EQ(CustomPlayerPrefs::EmailAddressOld(), "carl@example.org");
  EXPECT_EQ(SqlText("SELECT email || '>' || email_pending FROM accounts WHERE id = ?",
                    {std::to_string(AccountId("carl@example.org"))}),
            "carl@example.org>carl.neu@example.org");

  // Here 2 means the current password is wrong and 1 that the new one is too short ("kurz" has
  // four characters).
  EXPECT_EQ(app->Await(account::ChangePassword("falsches Passwort", "neues Passwort")), 2);
  EXPECT_EQ(app->Await(account::ChangePassword(generated, "kurz")), 1);
  EXPECT_EQ(CustomPlayerPrefs::Password(), generated);
  ASSERT_EQ(app->Await(account::ChangePassword(generated, "neues Passwort")), 0);
  EXPECT_EQ(CustomPlayerPrefs::Password(), "neues Passwort");
  EXPECT_EQ(SqlInt("SELECT password_random FROM accounts WHERE email = 'carl@example.org'"), 0);

  // The next start sends the pending address, the new password and the old
  // address, and stores the old address the server reports.
  UserSession::Clear();
  // Blanked so that the old address expected at the end can only have come back with the login
  // reply.
  CustomPlayerPrefs::SetEmailAddressOld("");
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  // A password still counted as generated, or a failed login, would lead to AccountManagement
  // instead.
  EXPECT_EQ(app->Launch(), "TutorialSelection");
  ASSERT_NE(app->user(), nullptr);
  EXPECT_EQ(app->user()->emailAddress, "carl.neu@example.org");
  EXPECT_EQ(CustomPlayerPrefs::EmailAddressOld(), "carl@example.org");
}

TEST_F(Accounts, UpdateProfileWithAndWithoutItsFields) {
  const std::string password = SignUp("ella@example.org");
  const std::string id = std::to_string(AccountId("ella@example.org"));
  const std::string row =
      "SELECT sex || '|' || firstname || '|' || lastname || '|' || dob || '|' || street || '|' || zip || '|' || "
      "city || '|' || country || '|' || newsletter || '|' || complemented FROM profiles WHERE account_id = ?";

  // With false no profile fields are stored, but the profile still counts as complemented. The
  // eight text columns are empty, each followed by its bar, then newsletter 0 and complemented 1.
  EXPECT_EQ(app->Await(account::UpdateProfile(false)), 0);
  EXPECT_TRUE(app->user()->isComplemented);
  EXPECT_EQ(SqlText(row, {id}), "||||||||0|1");

  // The edits go into the session's own record; UpdateProfile(true) takes no values and sends what
  // it finds there.
  User& u = *app->user();
  u.gender = "f";
  u.firstName = "Ella Marie";
  u.lastName = "Weiß";
  u.dateOfBirth = Date::Parse("1990-02-01");
  u.streetAddress = "Hauptstraße 5";
  u.zipCode = "50667";
  u.city = "Köln";
  u.countryId = "DE";
  u.isSubscribedToNewsletter = true;
  EXPECT_EQ(app->Await(account::UpdateProfile(true)), 0);
  EXPECT_EQ(SqlText(row, {id}), "f|Ella Marie|Weiß|1990-02-01|Hauptstraße 5|50667|Köln|DE|1|1");

  // The next login reads it all back into the record.
  UserSession::Clear();
  ASSERT_EQ(app->Await(account::Login("ella@example.org", password)), 0);
  const User& back = *app->user();
  EXPECT_EQ(back.Name(), "Ella Marie Weiß");
  EXPECT_EQ(back.gender, "f");
  EXPECT_EQ(back.dateOfBirth.Format(), "1990-02-01");
  EXPECT_EQ(back.streetAddress + "|" + back.zipCode + "|" + back.city + "|" + back.countryId,
            "Hauptstraße 5|50667|Köln|DE");
  EXPECT_TRUE(back.isSubscribedToNewsletter);
  EXPECT_TRUE(back.isComplemented);

  // A date of birth taken out again is sent empty.
  app->user()->dateOfBirth = Date();
  EXPECT_EQ(app->Await(account::UpdateProfile(true)), 0);
  EXPECT_EQ(SqlText("SELECT dob FROM profiles WHERE account_id = ?", {id}), "");
}

// The forms check the length before they call; the server checks it again.
TEST(AccountSettings, TheShippedMinimumPasswordLengthIsTheServers) {
  // Compares the shipped app.json with a default-constructed ServerConfig. If the two drifted
  // apart, a form could let through a password that the server then refuses, or reject one it
  // would accept.
  std::string error;
  auto config = AppConfig::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/app.json", &error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(static_cast<std::size_t>(config->minPasswordLength), server::ServerConfig().minPasswordLength);
}

}  // namespace
}  // namespace e2e
