// server_session.h — what this run knows of the game server: the API base
// address (from the descriptor) and what the app tells the server about
// itself. `GameManager` sets the address at start-up and clears it when it
// goes, so the request layer needs no part of the app above it.
#pragma once
#include <string>

#include "online/server_calls.h"

namespace spl {

class ServerSession {
 public:
  // The API base address; empty while it is not known (offline, no
  // descriptor, no GameManager).
  static const std::string& ApiUrl() { return apiUrl_; }
  static void SetApiUrl(std::string url) { apiUrl_ = std::move(url); }

  // Device model, operating system and app version, as the login-type
  // calls send them.
  static ClientInfo Client();

 private:
  static inline std::string apiUrl_;
};

}  // namespace spl
