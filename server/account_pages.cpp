// The pages behind the links of the account mails. German, like the app.
#include <string>

#include "server/api.h"
#include "server/secrets.h"

namespace spl::server {

namespace {

// Both kinds of quotes are replaced too, so the result can stand inside a quoted attribute as well
// as between tags: a"b becomes a&quot;b. ResetForm depends on this for the token in its hidden
// field.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The title is escaped here, but `bodyHtml` goes in as it is. Callers must pass each variable part
// of the body through EscapeHtml themselves.
Page MakePage(int status, std::string_view title, const std::string& bodyHtml) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>" + EscapeHtml(title) + "</title>"
      "<style>body{font-family:sans-serif;max-width:32em;margin:3em auto;padding:0 1em;"
      "line-height:1.5}input{font-size:1em;padding:.4em;width:100%;box-sizing:border-box;"
      "margin:.3em 0 1em}button{font-size:1em;padding:.5em 1.5em}.error{color:#b00020}</style>"
      "</head><body><h1>" + EscapeHtml(title) + "</h1>\n" + bodyHtml + "\n</body></html>\n";
  return Page{status, std::move(html)};
}

// One answer for a missing, malformed, used or expired token, so the visitor does not learn which
// of these it was.
Page InvalidLink() {
  return MakePage(404, "Link ungültig",
                  "<p>Dieser Link ist ungültig, schon benutzt oder abgelaufen. In der App kannst "
                  "du einen neuen anfordern.</p>");
}

// The token of a link, or "" when the request carries none of our shape.
std::string TokenOf(const QueryParams& params) {
  Query q(params);
  // A request that fails the shared parameter checks is treated like one without a token, so the
  // page handlers have just the empty string to test.
  if (!q.Fault().empty()) return {};
  std::string_view token = q.Text("token");
  return LooksLikeToken(token) ? std::string(token) : std::string();
}

// Serves both the first display and the return after a mistake: an empty `problem` gives status
// 200, otherwise the message stands above the form and the status is 400. The token travels in a
// hidden field so that the POST can present it again; the password fields come back empty.
Page ResetForm(const std::string& token, std::size_t minLength, std::string_view problem) {
  std::string body;
  if (!problem.empty()) body += "<p class=\"error\">" + EscapeHtml(problem) + "</p>";
  body += "<form method=\"post\" action=\"/account/reset\">"
          "<input type=\"hidden\" name=\"token\" value=\"" + EscapeHtml(token) + "\">"
          "<label>Neues Passwort (mindestens " + std::to_string(minLength) + " Zeichen)"
          "<input type=\"password\" name=\"password\" autocomplete=\"new-password\" required>"
          "</label><label>Neues Passwort wiederholen"
          "<input type=\"password\" name=\"password_repeat\" autocomplete=\"new-password\" required>"
          "</label><button type=\"submit\">Passwort speichern</button></form>";
  return MakePage(problem.empty() ? 200 : 400, "Neues Passwort festlegen", body);
}

}  // namespace

Page Api::ConfirmAccountPage(const QueryParams& params) {
  std::string token = TokenOf(params);
  if (token.empty()) return InvalidLink();
  // The store is asked with the digest of the token, the same value SendLink saved. The kind is
  // passed along, so a link made for another purpose is not meant to work here.
  auto taken = store_.TakeToken(TokenDigest(token), TokenKind::ConfirmAccount, clock_());
  if (!taken) return InvalidLink();
  if (store_.ConfirmAccount(taken->accountId, clock_()) != StoreStatus::Ok) {
    return MakePage(500, "Fehler", "<p>Das hat leider nicht geklappt. Bitte versuche es später "
                                   "noch einmal.</p>");
  }
  return MakePage(200, "Konto bestätigt",
                  "<p>Danke! Dein Konto ist bestätigt. Du kannst dieses Fenster schließen.</p>");
}

Page Api::ConfirmEmailPage(const QueryParams& params) {
  std::string token = TokenOf(params);
  if (token.empty()) return InvalidLink();
  std::int64_t now = clock_();
  auto taken = store_.TakeToken(TokenDigest(token), TokenKind::ConfirmEmail, now);
  if (!taken) return InvalidLink();
  // The address comes from the stored token, not from the request, so editing the link cannot
  // change which address is confirmed. Another account may have taken the address since the mail
  // was sent, hence the Conflict case.
  switch (store_.ConfirmEmailChange(taken->accountId, taken->email)) {
    case StoreStatus::Ok: break;
    case StoreStatus::Conflict:
      return MakePage(409, "Adresse vergeben",
                      "<p>Diese Adresse gehört inzwischen zu einem anderen Konto. Deine bisherige "
                      "Adresse bleibt gültig.</p>");
    case StoreStatus::NotFound: return InvalidLink();  // a later change replaced this one
    case StoreStatus::Error:
      return MakePage(500, "Fehler", "<p>Das hat leider nicht geklappt. Bitte versuche es "
                                     "später noch einmal.</p>");
  }
  // Whoever can read mail at the new address owns it: that confirms the account.
  store_.ConfirmAccount(taken->accountId, now);
  return MakePage(200, "Adresse bestätigt",
                  "<p>Deine neue E-Mail-Adresse " + EscapeHtml(taken->email) +
                      " ist bestätigt. Ab jetzt meldest du dich mit ihr an.</p>");
}

// Shows the form without using up the link: the token is only peeked at, so the page can be opened
// or reloaded several times before the form is sent.
Page Api::ResetPasswordForm(const QueryParams& params) {
  std::string token = TokenOf(params);
  if (token.empty()) return InvalidLink();
  if (!store_.PeekToken(TokenDigest(token), TokenKind::ResetPassword, clock_())) {
    return InvalidLink();
  }
  return ResetForm(token, settings_.minPasswordLength, {});
}

// Order matters here: look at the token, check the input, hash, take the token, and only then
// write. The account to change comes from the taken token, never from a form field.
Page Api::ResetPasswordSubmit(const QueryParams& params) {
  std::string token = TokenOf(params);
  if (token.empty()) return InvalidLink();
  std::string digest = TokenDigest(token);
  std::int64_t now = clock_();
  // A dead link is turned away before the input checks and the costly hashing.
  if (!store_.PeekToken(digest, TokenKind::ResetPassword, now)) return InvalidLink();
  Query q(params);
  std::string_view password = q.Text("password");
  if (!IsLongEnough(password)) {
    return ResetForm(token, settings_.minPasswordLength, "Das Passwort ist zu kurz.");
  }
  // Compared byte by byte; the two fields must match exactly, including case and spaces.
  if (password != q.Text("password_repeat")) {
    return ResetForm(token, settings_.minPasswordLength,
                     "Die beiden Passwörter sind nicht gleich.");
  }
  // Hashing can fail, so it runs before the token is taken; after such a failure the link can
  // still be used.
  auto hash = HashPassword(password);
  if (!hash) {
    return MakePage(500, "Fehler", "<p>Das hat leider nicht geklappt. Bitte versuche es später "
                                   "noch einmal.</p>");
  }
  // Only now is the link used up: a typing mistake above keeps it valid.
  auto taken = store_.TakeToken(digest, TokenKind::ResetPassword, now);
  // Another request may have used the same token since the peek, so the result is checked again.
  // Expiry is judged by the same `now` in both calls.
  if (!taken) return InvalidLink();
  // The `false` records that this password was chosen by the user, unlike the generated one that
  // CreateAccount stores.
  if (store_.SetPassword(taken->accountId, *hash, false) != StoreStatus::Ok) {
    return MakePage(500, "Fehler", "<p>Das hat leider nicht geklappt. Bitte versuche es später "
                                   "noch einmal.</p>");
  }
  // Sessions opened with the old password end; reading the mail proves the address.
  store_.DeleteSessionsOf(taken->accountId);
  store_.ConfirmAccount(taken->accountId, now);
  return MakePage(200, "Passwort geändert",
                  "<p>Dein neues Passwort ist gespeichert. Melde dich damit in der App an.</p>");
}

}  // namespace spl::server
