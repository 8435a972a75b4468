// server_calls.h — the addresses of every game server call.
//
// All calls are GET requests with their parameters in the query string.
// Values marked as escaped in the comments go through `EscapeQueryValue`;
// session ids, numbers, ids and block lists are inserted as they are.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace spl {

// What the app tells the server about itself.
struct ClientInfo {
  std::string deviceModel;
  std::string osVersion;
  std::string appVersion;
};

struct GameStartPlayer {
  std::string name;  // escaped
  int colorId = 0;
};

struct ProfileFields {
  std::string gender;  // "m", "f" or empty
  std::string firstName, lastName;
  std::string dateOfBirth;  // "yyyy-MM-dd" or empty
  std::string street, zip, city;
  std::string countryId;
  bool newsletter = false;
};

namespace calls {

// The head of the three login-type calls (Launch, Login, CreateAccount):
// ApiUrl/<action>.php?email=..&device=..&os=android&version=..&language=de
std::string CreateBaseLoginUrl(const std::string& apiUrl, const std::string& action, const std::string& email,
                         const ClientInfo& client);
std::string Launch(const std::string& apiUrl, const ClientInfo& client, const std::string& email,
                   const std::string& password, const std::string& emailOld);
std::string Login(const std::string& apiUrl, const ClientInfo& client, const std::string& email,
                  const std::string& password);
std::string CreateAccount(const std::string& apiUrl, const ClientInfo& client, const std::string& email);
std::string PasswordForgotten(const std::string& apiUrl, const std::string& email);
std::string ResendActivationLink(const std::string& apiUrl, const std::string& sid);
std::string ChangeEmail(const std::string& apiUrl, const std::string& sid, const std::string& emailNew,
                        const std::string& password);
std::string ChangePassword(const std::string& apiUrl, const std::string& sid, const std::string& password,
                           const std::string& passwordNew);
// `profile` absent: only "&complemented=1".
std::string UpdateProfile(const std::string& apiUrl, const std::string& sid,
                          const std::optional<ProfileFields>& profile);
std::string NewGame(const std::string& apiUrl, const std::string& sid, const std::string& appVersion,
                    const std::vector<GameStartPlayer>& players);
std::string NextTurn(const std::string& apiUrl, const std::string& sid, int challengeId, const std::string& database,
                     bool successful, bool joker);
std::string FinishGame(const std::string& apiUrl, const std::string& sid);
std::string SocialShareClicked(const std::string& apiUrl, const std::string& sid, const std::string& variant);
std::string SaveBlocklist(const std::string& apiUrl, const std::string& sid, const std::string& database,
                          const std::string& blockList);
std::string SubscribeFromPromo(const std::string& apiUrl, const std::string& sid, const std::string& email);
std::string SaveFeedback(const std::string& apiUrl, const std::string& sid, int featureVersion,
                         const std::string& appVersion, int players, int grade, std::optional<int> option,
                         const std::string& comment);
std::string GetFeedback(const std::string& apiUrl, const std::string& sid, int featureVersion,
                        const std::string& appVersion);

}  // namespace calls
}  // namespace spl
