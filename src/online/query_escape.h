// query_escape.h — how values go into the game server's query strings.
//
// UTF-8 bytes; a space becomes "+"; control bytes, bytes above 0x7E and the
// 25 characters @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] ` become
// "%" and two lower-case hex digits; everything else stays as it is.
#pragma once
#include <string>
#include <string_view>

namespace spl {

std::string EscapeQueryValue(std::string_view value);

// Every secret query value of a request address masked ("password",
// "password_new", "createdPassword", and the session id "sid").
std::string MaskSecretsInUrl(const std::string& url);
// The value of a JSON member `"name": "..."` in a reply text masked.
std::string MaskJsonMember(std::string text, std::string_view name);
// A reply or request body for a log line: the JSON members "password",
// "password_new", "createdPassword" and "sid" masked.
std::string MaskSecretsInText(std::string text);

}  // namespace spl
