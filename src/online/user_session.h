// user_session.h — the logged-in user of this run (none when nobody is).
//
// `GameManager.User` reads and writes it; the request layer clears the
// session id here when the server reports the session expired.
#pragma once
#include <memory>

#include "online/user.h"

namespace spl {

class UserSession {
 public:
  static User* Current() { return user_.get(); }
  static void Set(std::unique_ptr<User> user) { user_ = std::move(user); }
  static void Clear() { user_.reset(); }

 private:
  static inline std::unique_ptr<User> user_;
};

}  // namespace spl
