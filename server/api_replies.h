// api_replies.h — the reply shapes shared by the calls (see api.h).
#pragma once
#include <string>

#include "server/api.h"

namespace spl::server {

// Top-level codes of the calls that have no child object.
inline constexpr int kOk = 0;
inline constexpr int kSessionExpired = -1;
inline constexpr int kBadParameter = 1;
inline constexpr int kNothingToFinish = 2;
inline constexpr int kServerFailed = 3;

inline ApiReply TopLevel(int code) { return {200, {{"error_code", code}}}; }
inline ApiReply SessionExpired() { return TopLevel(kSessionExpired); }

// {"error_code": 0, child: {"error_code": code, ...members}}
inline ApiReply Child(const char* child, int code,
                      nlohmann::json members = nlohmann::json::object()) {
  members["error_code"] = code;
  return {200, {{"error_code", 0}, {child, std::move(members)}}};
}

}  // namespace spl::server
