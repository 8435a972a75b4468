// user_session.h — the logged-in user of this run (none when nobody is).
//
// `GameManager.User` reads and writes it; the account calls make a login
// reply the current user here, and the request layer clears the session id
// when the server reports the session expired.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "online/user.h"

namespace spl {

class UserSession {
 public:
  static User* Current() { return user_.get(); }
  static void Set(std::unique_ptr<User> user) { user_ = std::move(user); }
  static void Clear() { user_.reset(); }
  // Builds the user from a login-type reply (merging its block lists), sets
  // `isNew` and makes it the current user; answers it.
  static User* SetFromReply(const nlohmann::json& data, bool isNew) {
    auto user = std::make_unique<User>(data);
    user->isNew = isNew;
    Set(std::move(user));
    return Current();
  }

 private:
  static inline std::unique_ptr<User> user_;
};

}  // namespace spl
