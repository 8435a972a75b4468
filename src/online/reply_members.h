// reply_members.h — reading members of a server reply without surprises.
//
// A reply is whatever the server sent: a member may be missing or of
// another type than the app expects. These readers never throw and never
// insert; they answer the neutral value instead.
//
//   ReplyText(login, "email")          the text, or "" (missing, not a text)
//   ReplyNumber(login, "acc_type")     an integer, a number cut to an integer,
//                                      or a text that reads as one; else 0
//   ReplyBool(reply, "api_supported")  true only for the JSON value true
//   ReplyChild(reply, "login")         the member when it is an object, else null
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace spl {

std::string ReplyText(const nlohmann::json& object, const char* key);
long long ReplyNumber(const nlohmann::json& object, const char* key);
bool ReplyBool(const nlohmann::json& object, const char* key);
const nlohmann::json* ReplyChild(const nlohmann::json& object, const char* key);

}  // namespace spl
