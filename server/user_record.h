// user_record.h — the user record that the login-type replies carry.
//
//   {"error_code": 0, "sid": "...",
//    "login": {"error_code": 0, "id": "17", "acc_type": 0, "sex": "", "firstname": "",
//              "lastname": "", "dob": "", "street": "", "zip": "", "city": "",
//              "country": "", "email": "...", "email_old": "", "act-date": "...",
//              "newsletter": 0, "complemented": 0, "password_random": 0},
//    "socialshare": {"testgroup": "B"},
//    "blocklists": {"0": {"name": "Quiz0.db", "challenges": "3,5,9"}, ...}}
//
// While an e-mail change waits for confirmation, "email" is the new address
// (the one the app now shows and logs in with), "email_old" the still active
// one, and "act-date" is empty, so the app shows its "not yet confirmed"
// notice and can send the confirmation mail again. Otherwise "email_old" is
// empty and "act-date" is the account's confirmation time (UTC,
// "yyyy-MM-dd HH:mm:ss"), empty until confirmed.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store.h"

namespace spl::server {

nlohmann::json UserRecord(const Account& account, const std::string& sid,
                          const std::vector<BlockList>& blockLists);

}  // namespace spl::server
