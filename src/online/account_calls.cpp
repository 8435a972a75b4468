/*
 * Runs the account actions as coroutines that share one pattern: check the preconditions, send one
 * request, read the code, and store the results on success. Address and user are checked before
 * the request is built, so a call without them returns kMissing and sends nothing. Because the
 * session can change while a request is under way, what is needed after co_await is fetched again
 * instead of being reused.
 */
#include "online/account_calls.h"

#include "app/shared/custom_player_prefs.h"
#include "online/reply_members.h"
#include "online/server_calls.h"
#include "online/server_session.h"
#include "online/user_session.h"
#include "online/web_request.h"

namespace spl::account {
namespace {

constexpr int kMissing = WebRequest::MISSING_ERROR_CODE;

// The server's base address, or null while none is known.
const std::string* ApiUrl() {
  // The pointer leads to a string held by the session. Callers use it just to build the request
  // and ask anew after co_await, since a restart may have cleared the address.
  const std::string& url = ServerSession::ApiUrl();
  return url.empty() ? nullptr : &url;
}

const nlohmann::json& Child(const WebRequest& request, const char* name) {
  // A lasting empty object stands in for a missing child, so the returned reference is valid in
  // both cases and ReplyText on it gives an empty text. A child that is found lives in the
  // request's reply and must not be used after the request is gone.
  static const nlohmann::json kNone = nlohmann::json::object();
  const nlohmann::json* child = request.Result() ? ReplyChild(*request.Result(), name) : nullptr;
  return child ? *child : kNone;
}

}  // namespace

// The texts are taken by value because a coroutine keeps its own copies of such parameters. They
// are needed again after the wait, when the caller's strings may have changed.
engine::Task<int> Login(std::string emailAddress, std::string password) {
  const std::string* api = ApiUrl();
  if (!api) co_return kMissing;
  WebRequest request;
  co_await request.Get(calls::Login(*api, ServerSession::Client(), emailAddress, password), false);
  const int code = request.GetChildErrorCode("login");
  // A restart may have ended the session meanwhile (the address is gone).
  if (code == 0 && ApiUrl()) {
    const User* user = UserSession::SetFromReply(*request.Result(), false);
    // For a Promo account the entered address and password are not kept.
    if (user->type == User::Type::Promo) CustomPlayerPrefs::SaveLoginCredentials("", "");
    else CustomPlayerPrefs::SaveLoginCredentials(emailAddress, password);
  }
  co_return code;
}

engine::Task<int> CreateAccount(std::string emailAddress) {
  const std::string* api = ApiUrl();
  if (!api) co_return kMissing;
  WebRequest request;
  co_await request.Get(calls::CreateAccount(*api, ServerSession::Client(), emailAddress), false);
  const int code = request.GetChildErrorCode("login");
  // If the address went away during the request, nothing is stored, yet the caller still gets code
  // 0.
  if (code == 0 && ApiUrl()) {
    UserSession::SetFromReply(*request.Result(), true);
    CustomPlayerPrefs::SaveLoginCredentials(emailAddress, ReplyText(Child(request, "login"), "createdPassword"));
  }
  co_return code;
}

engine::Task<int> PasswordForgotten(std::string emailAddress) {
  const std::string* api = ApiUrl();
  if (!api) co_return kMissing;
  WebRequest request;
  co_await request.Get(calls::PasswordForgotten(*api, emailAddress), false);
  co_return request.GetChildErrorCode("passwordforgotten");
}

engine::Task<int> ResendActivationLink() {
  const std::string* api = ApiUrl();
  const User* user = UserSession::Current();
  if (!api || !user) co_return kMissing;
  WebRequest request;
  co_await request.Get(calls::ResendActivationLink(*api, user->sessionId), true);
  co_return request.GetChildErrorCode("resendactivationlink");
}

engine::Task<int> ChangeEmail(std::string emailAddressNew, std::string password) {
  const std::string* api = ApiUrl();
  const User* user = UserSession::Current();
  if (!api || !user) co_return kMissing;
  WebRequest request;
  co_await request.Get(calls::ChangeEmail(*api, user->sessionId, emailAddressNew, password), true);
  const int code = request.GetChildErrorCode("changeemail");
  if (code == 0) {
    // The user may have been replaced while the call ran: take the current one.
    if (User* current = UserSession::Current()) current->emailAddress = emailAddressNew;
    // The stored address is updated even when no user is current any more, because the server has
    // already accepted the change.
    CustomPlayerPrefs::SetEmailAddress(emailAddressNew);
    CustomPlayerPrefs::SetEmailAddressOld(ReplyText(Child(request, "changeemail"), "email_old"));
  }
  co_return code;
}

engine::Task<int> ChangePassword(std::string password, std::string passwordNew) {
  const std::string* api = ApiUrl();
  const User* user = UserSession::Current();
  if (!api || !user) co_return kMissing;
  WebRequest request;
  co_await request.Get(calls::ChangePassword(*api, user->sessionId, password, passwordNew), true);
  const int code = request.GetChildErrorCode("changepassword");
  // Any other code leaves the stored password as it was, so it keeps matching the one the server
  // knows.
  if (code == 0) CustomPlayerPrefs::SetPassword(passwordNew);
  co_return code;
}

engine::Task<int> UpdateProfile(bool saveContent) {
  const std::string* api = ApiUrl();
  User* user = UserSession::Current();
  if (!api || !user) co_return kMissing;
  // Set before the request goes out, so the local mark does not depend on the reply.
  user->isComplemented = true;
  // Stays without a value when saveContent is false, which tells the request apart from one with
  // empty fields. The values are copied from the user before the wait, so a later change of user
  // cannot mix into them.
  std::optional<ProfileFields> fields;
  if (saveContent) {
    fields = ProfileFields{user->gender,
                           user->firstName,
                           user->lastName,
                           user->dateOfBirth.IsSet() ? user->dateOfBirth.Format() : std::string(),
                           user->streetAddress,
                           user->zipCode,
                           user->city,
                           user->countryId,
                           user->isSubscribedToNewsletter};
  }
  WebRequest request;
  co_await request.Get(calls::UpdateProfile(*api, user->sessionId, fields), true);
  co_return request.BaseErrorCode();
}

}  // namespace spl::account
