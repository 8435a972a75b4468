/*
 * Composes the request addresses as plain strings; nothing is sent here. Each address is apiUrl, a
 * slash, the script name and the query, so apiUrl must come without a trailing slash. The first
 * parameter follows a question mark and later ones an ampersand. Free text passes through E,
 * whereas values joined directly must already be fit for a query string.
 */
#include "online/server_calls.h"

#include "online/query_escape.h"

namespace spl::calls {
namespace {
// An ampersand inside a password, for example, would otherwise end the value and start a new
// parameter.
std::string E(const std::string& v) { return EscapeQueryValue(v); }
}  // namespace

// The query is already open when this returns, so callers append further parameters with an
// ampersand. The version parameter carries osVersion; client.appVersion is not used here.
std::string CreateBaseLoginUrl(const std::string& apiUrl, const std::string& action, const std::string& email,
                         const ClientInfo& client) {
  return apiUrl + "/" + action + ".php?email=" + E(email) + "&device=" + E(client.deviceModel) +
         "&os=android&version=" + E(client.osVersion) + "&language=de";
}

// Sends what Login sends plus email_old, which is present even when emailOld is empty.
std::string Launch(const std::string& apiUrl, const ClientInfo& client, const std::string& email,
                   const std::string& password, const std::string& emailOld) {
  return CreateBaseLoginUrl(apiUrl, "Launch", email, client) + "&password=" + E(password) + "&email_old=" + E(emailOld);
}

std::string Login(const std::string& apiUrl, const ClientInfo& client, const std::string& email,
                  const std::string& password) {
  return CreateBaseLoginUrl(apiUrl, "Login", email, client) + "&password=" + E(password);
}

// No password is passed in; randomPassword=1 is sent in its place.
std::string CreateAccount(const std::string& apiUrl, const ClientInfo& client, const std::string& email) {
  return CreateBaseLoginUrl(apiUrl, "CreateAccount", email, client) + "&randomPassword=1";
}

// Needs neither a session nor ClientInfo, so it can be built before a login.
std::string PasswordForgotten(const std::string& apiUrl, const std::string& email) {
  return apiUrl + "/PasswordForgotten.php?email=" + E(email);
}

std::string ResendActivationLink(const std::string& apiUrl, const std::string& sid) {
  return apiUrl + "/ResendActivationLink.php?sid=" + sid;
}

std::string ChangeEmail(const std::string& apiUrl, const std::string& sid, const std::string& emailNew,
                        const std::string& password) {
  return apiUrl + "/ChangeEmail.php?sid=" + sid + "&email_new=" + E(emailNew) + "&password=" + E(password);
}

std::string ChangePassword(const std::string& apiUrl, const std::string& sid, const std::string& password,
                           const std::string& passwordNew) {
  return apiUrl + "/ChangePassword.php?sid=" + sid + "&password=" + E(password) + "&password_new=" + E(passwordNew);
}

// An absent p and a p with empty fields differ: the first sends just complemented=1, the second
// also sends every field, the empty ones with empty values. gender, dateOfBirth and countryId are
// joined without E, so they must hold plain codes.
std::string UpdateProfile(const std::string& apiUrl, const std::string& sid,
                          const std::optional<ProfileFields>& p) {
  std::string url = apiUrl + "/UpdateProfile.php?sid=" + sid + "&complemented=1";
  if (p) {
    url += "&sex=" + p->gender + "&firstname=" + E(p->firstName) + "&lastname=" + E(p->lastName) +
           "&dob=" + p->dateOfBirth + "&street=" + E(p->street) + "&zip=" + E(p->zip) + "&city=" + E(p->city) +
           "&country=" + p->countryId + "&newsletter=" + (p->newsletter ? "1" : "0");
  }
  return url;
}

// The player count comes first, then numbered pairs that start at 1. Ann with color 3 and Bo with
// color 5 give players=2&player1_name=Ann&player1_color=3&player2_name=Bo&player2_color=5. An
// empty list gives players=0 and no pairs.
std::string NewGame(const std::string& apiUrl, const std::string& sid, const std::string& appVersion,
                    const std::vector<GameStartPlayer>& players) {
  std::string url = apiUrl + "/NewGame.php?sid=" + sid + "&variant=0&appversion=" + appVersion +
                    "&players=" + std::to_string(players.size());
  for (std::size_t i = 0; i < players.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    url += "&player" + n + "_name=" + E(players[i].name) + "&player" + n + "_color=" + std::to_string(players[i].colorId);
  }
  return url;
}

// database goes out as "game" here but as "name" in SaveBlocklist. The two flags are written as 1
// or 0.
std::string NextTurn(const std::string& apiUrl, const std::string& sid, int challengeId, const std::string& database,
                     bool successful, bool joker) {
  return apiUrl + "/NextTurn.php?sid=" + sid + "&challenge_id=" + std::to_string(challengeId) + "&game=" + database +
         "&successful=" + (successful ? "1" : "0") + "&joker=" + (joker ? "1" : "0");
}

std::string FinishGame(const std::string& apiUrl, const std::string& sid) {
  return apiUrl + "/FinishGame.php?sid=" + sid;
}

// variant is joined without E; the names the Share screen uses are plain letters and need no
// escaping.
std::string SocialShareClicked(const std::string& apiUrl, const std::string& sid, const std::string& variant) {
  return apiUrl + "/SocialShareClicked.php?sid=" + sid + "&variant=" + variant;
}

// The commas of blockList stay as they are, since it is joined without E.
std::string SaveBlocklist(const std::string& apiUrl, const std::string& sid, const std::string& database,
                          const std::string& blockList) {
  return apiUrl + "/SaveBlocklistCall.php?sid=" + sid + "&name=" + database + "&played_challenges=" + blockList;
}

std::string SubscribeFromPromo(const std::string& apiUrl, const std::string& sid, const std::string& email) {
  return apiUrl + "/SubscribeFromPromo.php?sid=" + sid + "&email=" + E(email);
}

std::string SaveFeedback(const std::string& apiUrl, const std::string& sid, int featureVersion,
                         const std::string& appVersion, int players, int grade, std::optional<int> option,
                         const std::string& comment) {
  std::string url = apiUrl + "/SaveFeedback.php?sid=" + sid + "&featureversion=" + std::to_string(featureVersion) +
                    "&appversion=" + appVersion + "&player_no=" + std::to_string(players) +
                    "&grade=" + std::to_string(grade);
  // Tests for presence and not for value, so option 0 is still sent.
  if (option) url += "&option=" + std::to_string(*option);
  // An empty comment drops the parameter altogether: grade 4, option 2 and no comment end in
  // "&grade=4&option=2".
  if (!comment.empty()) url += "&comment=" + E(comment);
  return url;
}

// The feature and app versions go out under the same parameter names as in SaveFeedback.
std::string GetFeedback(const std::string& apiUrl, const std::string& sid, int featureVersion,
                        const std::string& appVersion) {
  return apiUrl + "/GetFeedback.php?sid=" + sid + "&featureversion=" + std::to_string(featureVersion) +
         "&appversion=" + appVersion;
}

}  // namespace spl::calls
