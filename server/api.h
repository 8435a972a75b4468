// api.h — the calls of the app's request layer, answered as JSON.
//
// `Api::Call` answers one request "/api/<name>.php?<params>" with the reply
// of that call; `server/README.md` has the table of calls, parameters,
// replies and error codes. The shape of every reply:
//   - HTTP 200 with a JSON object for every request that reached a call,
//     including refusals: the app reads the error codes only from a
//     successful reply.
//   - A top-level "error_code": 0 for success, -1 when the call needs a
//     session and "sid" is missing, unknown or expired. Calls without a child
//     object report their own faults here too (1 bad parameter, 2 nothing to
//     finish, 3 server failed).
//   - The account actions carry a child object named after the action
//     ("login", "passwordforgotten", "resendactivationlink", "changeemail",
//     "changepassword") with the action's own "error_code".
//   - HTTP 400 with {"error": reason} for a request that fails the shared
//     checks of `Query::Fault`; HTTP 404 for an unknown call.
//
// The pages behind the mailed links (confirm the account, confirm a new
// address, set a new password) are here too, as small German HTML pages.
//
// Thread-safety: all members may run at once on many threads; the state is
// in the store.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/outbox.h"
#include "server/query.h"
#include "server/secrets.h"
#include "server/store.h"

namespace spl::server {

struct ApiSettings {
  std::string linkBaseUrl;          // scheme, host and port that mailed links point to
  std::int64_t sessionTtl = 86400;  // seconds a session lives after its last use
  std::size_t minPasswordLength = 8;
  std::string testGroup;            // the share-screen group of new accounts; "" = A, B or C at random
};

inline constexpr std::int64_t kConfirmLinkTtl = 7 * 24 * 3600;
inline constexpr std::int64_t kResetLinkTtl = 24 * 3600;

struct ApiReply {
  int status = 200;
  nlohmann::json body;
};

struct Page {
  int status = 200;
  std::string html;
};

class Api {
 public:
  using Clock = std::function<std::int64_t()>;
  using LogSink = std::function<void(const std::string&)>;

  Api(ApiSettings settings, Store& store, PasswordHasher& hasher, Outbox& outbox, Clock clock,
      LogSink log);

  // `name` is the file name of the call without ".php" ("Login").
  ApiReply Call(std::string_view name, const QueryParams& params);

  // GET /account/confirm?token=...
  Page ConfirmAccountPage(const QueryParams& params);
  // GET /account/confirm-email?token=...
  Page ConfirmEmailPage(const QueryParams& params);
  // GET /account/reset?token=... (the form) and its POST (token, password,
  // password_repeat).
  Page ResetPasswordForm(const QueryParams& params);
  Page ResetPasswordSubmit(const QueryParams& params);

 private:
  struct Session {
    std::string digest;
    SessionInfo info;
  };

  // Login-type calls (no session needed).
  ApiReply Launch(const Query& q);
  ApiReply Login(const Query& q);
  ApiReply CreateAccount(const Query& q);
  ApiReply PasswordForgotten(const Query& q);
  // Account calls with a session.
  ApiReply ResendActivationLink(const Query& q, const Session& s);
  ApiReply ChangeEmail(const Query& q, const Session& s);
  ApiReply ChangePassword(const Query& q, const Session& s);
  ApiReply UpdateProfile(const Query& q, const Session& s);
  // Tracking and saving calls.
  ApiReply NewGame(const Query& q, const Session& s);
  ApiReply NextTurn(const Query& q, const Session& s);
  ApiReply FinishGame(const Query& q, const Session& s);
  ApiReply SocialShareClicked(const Query& q, const Session& s);
  ApiReply SaveBlocklistCall(const Query& q, const Session& s);
  ApiReply SubscribeFromPromo(const Query& q, const Session& s);
  ApiReply SaveFeedback(const Query& q, const Session& s);
  ApiReply GetFeedback(const Query& q, const Session& s);

  // Shared by Launch and Login: checks the address and password and opens a
  // session; the reply is the user record or {"login": {"error_code": n}}.
  ApiReply LogIn(const Query& q, std::string_view emailOld);
  // The account for a login address: its active address, else the one
  // account that waits to confirm it as its new address (`emailOld`, when
  // given, picks among several).
  std::optional<Account> AccountForLogin(std::string_view email, std::string_view emailOld,
                                         StoreStatus* status);
  // Opens a session and builds the whole user record; nullopt on a store
  // failure.
  std::optional<nlohmann::json> OpenSession(const Account& account, const Query& q);
  bool SendLink(TokenKind kind, const Account& account, const std::string& to,
                std::string_view email);
  std::optional<std::string> HashPassword(std::string_view password);
  bool IsLongEnough(std::string_view password) const;
  std::string NewTestGroup() const;

  ApiSettings settings_;
  Store& store_;
  PasswordHasher& hasher_;
  Outbox& outbox_;
  Clock clock_;
  LogSink log_;
};

}  // namespace spl::server
