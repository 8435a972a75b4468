/*
 * Turns a stored account, its session id and the block lists into the JSON reply for the app. It
 * only reads its arguments; a pending e-mail address alone decides how the three address and
 * activation fields are filled.
 */
#include "server/user_record.h"

namespace spl::server {

nlohmann::json UserRecord(const Account& account, const std::string& sid,
                          const std::vector<BlockList>& blockLists) {
  bool changePending = !account.emailPending.empty();
  const Profile& p = account.profile;
  // The id goes out as a string, while the flags go out as 0 or 1 instead of JSON booleans.
  nlohmann::json login = {
      {"error_code", 0},
      {"id", std::to_string(account.id)},
      {"acc_type", account.type},
      {"sex", p.sex},
      {"firstname", p.firstname},
      {"lastname", p.lastname},
      {"dob", p.dob},
      {"street", p.street},
      {"zip", p.zip},
      {"city", p.city},
      {"country", p.country},
      {"email", changePending ? account.emailPending : account.email},
      {"email_old", changePending ? account.email : std::string()},
      {"act-date", changePending ? std::string() : account.activationDate},
      {"newsletter", p.newsletter ? 1 : 0},
      {"complemented", p.complemented ? 1 : 0},
      {"password_random", account.passwordRandom ? 1 : 0},
  };
  // Starts as an explicit object so that an account without block lists yields {} and not null.
  // The keys are positions in the vector: "0", "1" and so on.
  nlohmann::json lists = nlohmann::json::object();
  for (std::size_t i = 0; i < blockLists.size(); ++i) {
    lists[std::to_string(i)] = {{"name", blockLists[i].name},
                                {"challenges", blockLists[i].challenges}};
  }
  return {{"error_code", 0},
          {"sid", sid},
          {"login", std::move(login)},
          {"socialshare", {{"testgroup", account.testGroup}}},
          {"blocklists", std::move(lists)}};
}

}  // namespace spl::server
