// The dispatch of calls, session checks, and what the calls share.
#include "server/api.h"

#include <sodium.h>

#include "server/api_replies.h"
#include "server/text_checks.h"
#include "server/user_record.h"

namespace spl::server {

// The store, hasher and outbox are held by reference and must outlive this object. `clock` must be
// callable because it is used without a check, whereas an empty `log` is allowed and skipped.
Api::Api(ApiSettings settings, Store& store, PasswordHasher& hasher, Outbox& outbox, Clock clock,
         LogSink log)
    : settings_(std::move(settings)),
      store_(store),
      hasher_(hasher),
      outbox_(outbox),
      clock_(std::move(clock)),
      log_(std::move(log)) {}

// Finds the handler by name, runs the shared parameter checks, then either calls an open handler
// at once or resolves "sid" first. Handlers that take a Session can therefore count on `info`
// being filled in.
ApiReply Api::Call(std::string_view name, const QueryParams& params) {
  using OpenHandler = ApiReply (Api::*)(const Query&);
  using SessionHandler = ApiReply (Api::*)(const Query&, const Session&);
  // Each row sets exactly one of the two pointers. Call depends on that: when `open` is null it
  // calls `withSession` without testing it.
  struct Entry {
    std::string_view name;
    OpenHandler open;             // calls that need no session
    SessionHandler withSession;   // calls that need "sid"
  };
  static constexpr Entry kCalls[] = {
      {"Launch", &Api::Launch, nullptr},
      {"Login", &Api::Login, nullptr},
      {"CreateAccount", &Api::CreateAccount, nullptr},
      {"PasswordForgotten", &Api::PasswordForgotten, nullptr},
      {"ResendActivationLink", nullptr, &Api::ResendActivationLink},
      {"ChangeEmail", nullptr, &Api::ChangeEmail},
      {"ChangePassword", nullptr, &Api::ChangePassword},
      {"UpdateProfile", nullptr, &Api::UpdateProfile},
      {"NewGame", nullptr, &Api::NewGame},
      {"NextTurn", nullptr, &Api::NextTurn},
      {"FinishGame", nullptr, &Api::FinishGame},
      {"SocialShareClicked", nullptr, &Api::SocialShareClicked},
      {"SaveBlocklistCall", nullptr, &Api::SaveBlocklistCall},
      {"SubscribeFromPromo", nullptr, &Api::SubscribeFromPromo},
      {"SaveFeedback", nullptr, &Api::SaveFeedback},
      {"GetFeedback", nullptr, &Api::GetFeedback},
  };
  const Entry* entry = nullptr;
  for (const Entry& e : kCalls) {
    if (e.name == name) entry = &e;
  }
  // The name is checked before the parameters, so an unknown call gets 404 even when its
  // parameters are faulty too.
  if (entry == nullptr) return {404, {{"error", "unknown call"}}};

  Query q(params);
  std::string fault = q.Fault();
  if (!fault.empty()) return {400, {{"error", fault}}};
  if (entry->open != nullptr) return (this->*entry->open)(q);

  std::string_view sid = q.Text("sid");
  // Anything not shaped like one of our ids cannot be a session: no lookup.
  if (!LooksLikeToken(sid)) return SessionExpired();
  // Sessions are looked up by the digest of the id, which is also what OpenSession stores; both
  // sides must use the same digest function.
  Session session{TokenDigest(sid), {}};
  StoreStatus status = StoreStatus::Ok;
  auto info = store_.ResolveSession(session.digest, clock_(), settings_.sessionTtl, &status);
  // A store failure is kept apart from a missing session, so that a passing fault does not tell
  // the app its session has expired.
  if (status == StoreStatus::Error) return {500, {{"error", "store failure"}}};
  if (!info) return SessionExpired();
  session.info = *info;
  return (this->*entry->withSession)(q, session);
}

std::optional<std::string> Api::HashPassword(std::string_view password) {
  auto hash = hasher_.Hash(password);
  if (!hash && log_) log_("password hashing failed (out of memory?)");
  return hash;
}

// Counts code points, not bytes: eight "ü" take 16 bytes in UTF-8 but count as 8, which just meets
// the default minimum of 8.
bool Api::IsLongEnough(std::string_view password) const {
  return CodePointCount(password) >= settings_.minPasswordLength;
}

std::string Api::NewTestGroup() const {
  if (!settings_.testGroup.empty()) return settings_.testGroup;
  static constexpr const char* kGroups[] = {"A", "B", "C"};
  // The random number is 0, 1 or 2 and indexes `kGroups` directly, so the argument must change
  // together with the number of groups.
  return kGroups[randombytes_uniform(3)];
}

// The plain session id goes only into the returned record, while the store receives its digest.
// The app must send this id back as "sid" in later calls.
std::optional<nlohmann::json> Api::OpenSession(const Account& account, const Query& q) {
  std::string sid = RandomToken();
  ClientInfo client{std::string(q.Text("device")), std::string(q.Text("os")),
                    std::string(q.Text("version")), std::string(q.Text("language"))};
  std::int64_t now = clock_();
  if (store_.CreateSession(TokenDigest(sid), account.id, client, now, settings_.sessionTtl) !=
      StoreStatus::Ok) {
    return std::nullopt;
  }
  StoreStatus status = StoreStatus::Ok;
  std::vector<BlockList> lists = store_.BlockLists(account.id, &status);
  // An account may have no block lists at all, so failure is read from the status and not from an
  // empty result.
  if (status != StoreStatus::Ok) return std::nullopt;
  return UserRecord(account, sid, lists);
}

// Saves the token's digest before the mail goes out, so the link works as soon as it arrives. `to`
// receives the mail; `email` is stored with the token and is what ConfirmEmailPage later reads
// back. The other kinds pass it empty.
bool Api::SendLink(TokenKind kind, const Account& account, const std::string& to,
                   std::string_view email) {
  std::string token = RandomToken();
  std::int64_t now = clock_();
  // A reset link lives 24 * 3600 = 86400 seconds, the confirming links 7 * 86400 = 604800. The
  // mail texts below state these times in words and must be changed along with the constants.
  std::int64_t ttl = kind == TokenKind::ResetPassword ? kResetLinkTtl : kConfirmLinkTtl;
  if (store_.AddToken(TokenDigest(token), kind, account.id, email, now + ttl) != StoreStatus::Ok) {
    return false;
  }
  Mail mail;
  mail.to = to;
  std::string base = settings_.linkBaseUrl;
  switch (kind) {
    case TokenKind::ConfirmAccount:
      mail.subject = "Bitte bestätige dein Konto";
      mail.body = "Hallo,\n\nbitte bestätige dein Konto für das Quiz-Spiel mit diesem Link:\n" +
                  base + "/account/confirm?token=" + token +
                  "\n\nDer Link gilt 7 Tage. Wenn du kein Konto angelegt hast, kannst du diese"
                  " Nachricht einfach löschen.\n";
      break;
    case TokenKind::ConfirmEmail:
      mail.subject = "Bitte bestätige deine neue E-Mail-Adresse";
      mail.body =
          "Hallo,\n\nbitte bestätige deine neue E-Mail-Adresse für das Quiz-Spiel mit diesem"
          " Link:\n" +
          base + "/account/confirm-email?token=" + token +
          "\n\nBis dahin gilt deine bisherige Adresse. Der Link gilt 7 Tage.\n";
      break;
    case TokenKind::ResetPassword:
      mail.subject = "Neues Passwort festlegen";
      mail.body = "Hallo,\n\nüber diesen Link kannst du ein neues Passwort festlegen:\n" + base +
                  "/account/reset?token=" + token +
                  "\n\nDer Link gilt 24 Stunden. Wenn du kein neues Passwort angefordert hast,"
                  " kannst du diese Nachricht einfach löschen.\n";
      break;
  }
  if (!outbox_.Send(mail, now)) {
    // Only the folder is logged, since the mail text contains the working link.
    if (log_) log_("cannot write a mail to the outbox " + outbox_.Folder().string());
    return false;
  }
  return true;
}

}  // namespace spl::server
