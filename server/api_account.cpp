// The login-type calls and the account calls.
#include "server/api.h"
#include "server/api_replies.h"
#include "server/text_checks.h"

namespace spl::server {

namespace {

// Codes of the child "login" (Launch, Login).
constexpr int kLoginUnknownAddress = 1;  // unknown or malformed address
constexpr int kLoginWrongPassword = 2;
constexpr int kLoginServerFailed = 3;

// Codes of the child "login" (CreateAccount).
constexpr int kCreateUnsupported = 1;  // only server-generated passwords are served
// These numbers share the child "login" with the codes above but mean something else: 2 is a wrong
// password for Launch and Login, and an invalid address here. The app has to read them by the call
// it made.
constexpr int kCreateInvalidAddress = 2;
constexpr int kCreateAddressUsed = 4;
constexpr int kCreateServerFailed = 5;

// "passwordforgotten"
constexpr int kForgottenInvalidAddress = 1;  // malformed or unknown
constexpr int kForgottenChangePending = 2;   // the address waits to be confirmed as a new one
constexpr int kForgottenServerFailed = 3;

// "resendactivationlink"
constexpr int kResendAlreadyConfirmed = 1;
constexpr int kResendMailFailed = 2;
constexpr int kResendServerFailed = 3;

// "changeemail"
constexpr int kChangeEmailAddressUsed = 1;
constexpr int kChangeEmailPasswordShort = 2;
constexpr int kChangeEmailPasswordWrong = 3;
constexpr int kChangeEmailServerFailed = 4;
constexpr int kChangeEmailInvalidAddress = 5;  // the app checks first, so it shows "connection failed"

// "changepassword"
constexpr int kChangePasswordTooShort = 1;
// Concerns the current password, while the code for "too short" concerns the new one.
constexpr int kChangePasswordWrong = 2;
constexpr int kChangePasswordServerFailed = 3;

bool SameAddress(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Checks the length alone, in code points; an empty text passes.
bool IsValidText(std::string_view text, std::size_t maxCodePoints) {
  return CodePointCount(text) <= maxCodePoints;
}

}  // namespace

// `status` must not be null, as it is read and written here. Callers test it for Error first,
// because an empty result can mean either a failure or that no single account fits.
std::optional<Account> Api::AccountForLogin(std::string_view email, std::string_view emailOld,
                                            StoreStatus* status) {
  auto account = store_.AccountByEmail(email, status);
  // An active address wins over pending ones, so someone who merely typed this address as their
  // new one cannot get in the way of its owner.
  if (account || *status == StoreStatus::Error) return account;
  std::vector<Account> pending = store_.AccountsByPendingEmail(email, status);
  if (*status == StoreStatus::Error) return std::nullopt;
  if (pending.size() > 1 && !emailOld.empty()) {
    std::erase_if(pending, [&](const Account& a) { return !SameAddress(a.email, emailOld); });
  }
  // Several candidates are treated like none, so an ambiguous address never opens a guessed
  // account.
  if (pending.size() != 1) {
    *status = StoreStatus::NotFound;
    return std::nullopt;
  }
  *status = StoreStatus::Ok;
  return pending.front();
}

// Refusals go out as the child "login" with a code. On success the whole user record is the reply,
// and a session has been opened for it.
ApiReply Api::LogIn(const Query& q, std::string_view emailOld) {
  std::string_view email = q.Text("email");
  std::string_view password = q.Text("password");
  if (!IsValidEmailAddress(email)) return Child("login", kLoginUnknownAddress);
  StoreStatus status = StoreStatus::Ok;
  auto account = AccountForLogin(email, emailOld, &status);
  if (status == StoreStatus::Error) return Child("login", kLoginServerFailed);
  if (!account) return Child("login", kLoginUnknownAddress);
  // An empty password is refused without running the costly check.
  if (password.empty() || !hasher_.Verify(account->passwordHash, password)) {
    return Child("login", kLoginWrongPassword);
  }
  // Renewal has to happen here, since the plain password is at hand only during a login and a
  // stored hash cannot be converted.
  if (hasher_.NeedsRehash(account->passwordHash)) {
    // Hashes made with other limits (an older setting) are renewed on the way.
    if (auto hash = HashPassword(password)) {
      // The password itself stays the same, so the mark for a generated one is carried over. The
      // result is not needed: if saving fails, the old hash still fits and the next login tries
      // again.
      store_.SetPassword(account->id, *hash, account->passwordRandom);
    }
  }
  auto record = OpenSession(*account, q);
  if (!record) return Child("login", kLoginServerFailed);
  return {200, std::move(*record)};
}

ApiReply Api::Launch(const Query& q) { return LogIn(q, q.Text("email_old")); }

// Passes no old address, so when several accounts wait for the same new address the login ends
// with "unknown address"; Launch can tell them apart.
ApiReply Api::Login(const Query& q) { return LogIn(q, {}); }

// Checks the address, stores the account under a generated password, mails the confirming link and
// opens a session right away. The user can play before the address is confirmed.
ApiReply Api::CreateAccount(const Query& q) {
  if (q.Text("randomPassword") != "1") return Child("login", kCreateUnsupported);
  std::string_view email = q.Text("email");
  if (!IsValidEmailAddress(email)) return Child("login", kCreateInvalidAddress);
  StoreStatus status = StoreStatus::Ok;
  // This early look saves the hashing for an address in use. It cannot replace the Conflict check
  // after CreateAccount, because another request may register the same address in between.
  if (store_.AccountByEmail(email, &status)) return Child("login", kCreateAddressUsed);
  if (status == StoreStatus::Error) return Child("login", kCreateServerFailed);

  std::string password = RandomPassword();
  auto hash = HashPassword(password);
  if (!hash) return Child("login", kCreateServerFailed);
  NewAccount fresh;
  fresh.email = std::string(email);
  fresh.passwordHash = *hash;
  fresh.passwordRandom = true;
  fresh.testGroup = NewTestGroup();
  std::int64_t id = 0;
  status = store_.CreateAccount(fresh, clock_(), &id);
  if (status == StoreStatus::Conflict) return Child("login", kCreateAddressUsed);
  if (status != StoreStatus::Ok) return Child("login", kCreateServerFailed);
  // Reads the new account back because SendLink and OpenSession need a full Account, while `fresh`
  // holds just the values handed in.
  auto account = store_.AccountById(id);
  if (!account) return Child("login", kCreateServerFailed);
  // A lost confirmation mail is not fatal: the profile can send it again.
  SendLink(TokenKind::ConfirmAccount, *account, account->email, {});
  auto record = OpenSession(*account, q);
  if (!record) return Child("login", kCreateServerFailed);
  // The generated password appears in this one reply and nowhere else.
  (*record)["login"]["createdPassword"] = password;
  return {200, std::move(*record)};
}

ApiReply Api::PasswordForgotten(const Query& q) {
  std::string_view email = q.Text("email");
  if (!IsValidEmailAddress(email)) return Child("passwordforgotten", kForgottenInvalidAddress);
  StoreStatus status = StoreStatus::Ok;
  auto account = store_.AccountByEmail(email, &status);
  if (status == StoreStatus::Error) return Child("passwordforgotten", kForgottenServerFailed);
  if (!account) {
    // This lookup only chooses the error code. No reset link is sent to an address that is still
    // waiting to be confirmed.
    std::vector<Account> pending = store_.AccountsByPendingEmail(email, &status);
    if (status == StoreStatus::Error) return Child("passwordforgotten", kForgottenServerFailed);
    return Child("passwordforgotten",
                 pending.empty() ? kForgottenInvalidAddress : kForgottenChangePending);
  }
  // The mail goes to the address stored with the account, not to the text in the request.
  if (!SendLink(TokenKind::ResetPassword, *account, account->email, {})) {
    return Child("passwordforgotten", kForgottenServerFailed);
  }
  return Child("passwordforgotten", 0);
}

ApiReply Api::ResendActivationLink(const Query&, const Session& s) {
  StoreStatus status = StoreStatus::Ok;
  auto account = store_.AccountById(s.info.accountId, &status);
  if (!account) return Child("resendactivationlink", kResendServerFailed);
  bool sent = false;
  // The pending change is tested first, so an account that never confirmed its first address
  // either gets the link for the new one. That is enough, as ConfirmEmailPage confirms the account
  // as well.
  if (!account->emailPending.empty()) {
    // The address to confirm is the new one of an e-mail change.
    sent = SendLink(TokenKind::ConfirmEmail, *account, account->emailPending,
                    account->emailPending);
  } else if (account->activationDate.empty()) {
    sent = SendLink(TokenKind::ConfirmAccount, *account, account->email, {});
  } else {
    return Child("resendactivationlink", kResendAlreadyConfirmed);
  }
  // SendLink also returns false when the token could not be stored, so that case is reported as a
  // failed mail too.
  return Child("resendactivationlink", sent ? 0 : kResendMailFailed);
}

// Only notes the new address as pending and mails a link to it. The active address stays in force
// until ConfirmEmailPage completes the change.
ApiReply Api::ChangeEmail(const Query& q, const Session& s) {
  std::string_view email = q.Text("email_new");
  std::string_view password = q.Text("password");
  auto account = store_.AccountById(s.info.accountId);
  if (!account) return Child("changeemail", kChangeEmailServerFailed);
  // The password comes first: whether an address is in use is told only to
  // the account's owner.
  if (!IsLongEnough(password)) return Child("changeemail", kChangeEmailPasswordShort);
  if (!hasher_.Verify(account->passwordHash, password)) {
    return Child("changeemail", kChangeEmailPasswordWrong);
  }
  if (!IsValidEmailAddress(email)) return Child("changeemail", kChangeEmailInvalidAddress);
  if (SameAddress(email, account->email)) {
    // Back to the active address: a pending change is withdrawn.
    if (store_.SetPendingEmail(account->id, "") != StoreStatus::Ok) {
      return Child("changeemail", kChangeEmailServerFailed);
    }
    return Child("changeemail", 0, {{"email_old", ""}});
  }
  StoreStatus status = StoreStatus::Ok;
  // Looks for active addresses. Two accounts may wait for the same new one; ConfirmEmailPage then
  // reports the conflict to whoever comes second.
  if (store_.AccountByEmail(email, &status)) return Child("changeemail", kChangeEmailAddressUsed);
  if (status == StoreStatus::Error) return Child("changeemail", kChangeEmailServerFailed);
  // Saved before the mail is sent, so the link finds its pending address. If sending fails the
  // address stays pending, and ResendActivationLink can send a new link.
  if (store_.SetPendingEmail(account->id, email) != StoreStatus::Ok) {
    return Child("changeemail", kChangeEmailServerFailed);
  }
  std::string to(email);
  if (!SendLink(TokenKind::ConfirmEmail, *account, to, email)) {
    return Child("changeemail", kChangeEmailServerFailed);
  }
  // A filled "email_old" tells the app that a change is waiting and which address still counts;
  // the withdrawal above returns it empty.
  return Child("changeemail", 0, {{"email_old", account->email}});
}

ApiReply Api::ChangePassword(const Query& q, const Session& s) {
  std::string_view current = q.Text("password");
  std::string_view next = q.Text("password_new");
  auto account = store_.AccountById(s.info.accountId);
  if (!account) return Child("changepassword", kChangePasswordServerFailed);
  // The current password is checked before the new one, so when both are bad the reply is "wrong".
  // No minimum length applies to it, only that it is not empty.
  if (current.empty() || !hasher_.Verify(account->passwordHash, current)) {
    return Child("changepassword", kChangePasswordWrong);
  }
  if (!IsLongEnough(next)) return Child("changepassword", kChangePasswordTooShort);
  auto hash = HashPassword(next);
  // The test of `hash` must stay on the left, because the right side dereferences it.
  if (!hash || store_.SetPassword(account->id, *hash, false) != StoreStatus::Ok) {
    return Child("changepassword", kChangePasswordServerFailed);
  }
  return Child("changepassword", 0);
}

// Collects the checked values in `update` and calls the store once at the end, so a single bad
// parameter means that nothing is saved.
ApiReply Api::UpdateProfile(const Query& q, const Session& s) {
  ProfileUpdate update;
  auto complemented = q.Find("complemented");
  if (complemented && *complemented != "0" && *complemented != "1") return TopLevel(kBadParameter);
  // A missing parameter compares unequal to "1" and therefore counts as false.
  update.complemented = complemented == "1";

  struct TextField {
    const char* key;
    std::optional<std::string>* target;
    std::size_t maxCodePoints;
  };
  // Each row ties a parameter to its member of `update` and its limit in code points: a "zip" of
  // 20 characters passes, one of 21 is refused. A missing parameter leaves the member unset.
  const TextField fields[] = {{"firstname", &update.firstname, 100},
                              {"lastname", &update.lastname, 100},
                              {"street", &update.street, 200},
                              {"zip", &update.zip, 20},
                              {"city", &update.city, 100}};
  for (const TextField& field : fields) {
    if (auto value = q.Find(field.key)) {
      if (!IsValidText(*value, field.maxCodePoints)) return TopLevel(kBadParameter);
      *field.target = std::string(*value);
    }
  }
  if (auto sex = q.Find("sex")) {
    // An empty text is accepted and passed on as a set value, which differs from a missing
    // parameter; "dob" and "country" below work the same way.
    if (*sex != "" && *sex != "m" && *sex != "f") return TopLevel(kBadParameter);
    update.sex = std::string(*sex);
  }
  if (auto dob = q.Find("dob")) {
    if (!dob->empty() && !IsValidDate(*dob)) return TopLevel(kBadParameter);
    update.dob = std::string(*dob);
  }
  if (auto country = q.Find("country")) {
    // The size test comes first so that the two index accesses stay in range. Only the shape is
    // checked: "DE" and "de" pass, "D1" and "DEU" do not.
    bool twoLetters = country->size() == 2 && IsAsciiLetter((*country)[0]) &&
                      IsAsciiLetter((*country)[1]);
    if (!country->empty() && !twoLetters) return TopLevel(kBadParameter);
    update.country = std::string(*country);
  }
  // Has is asked first, so an empty result of Flag can only mean a malformed value and not a
  // missing one.
  if (q.Has("newsletter")) {
    auto flag = q.Flag("newsletter");
    if (!flag) return TopLevel(kBadParameter);
    update.newsletter = *flag;
  }
  if (store_.UpdateProfile(s.info.accountId, update) != StoreStatus::Ok) {
    return TopLevel(kServerFailed);
  }
  return TopLevel(kOk);
}

}  // namespace spl::server
