// access_log.h — the one line the server logs per request, with secrets masked.
//
// The line shows the request target as it arrived, except that the values of
// the parameters that carry secrets ("password", "password_new",
// "createdPassword", "sid", and the "token" of mailed links) read "***".
// Parameter names are compared after percent-decoding, so "pass%77ord" is
// masked too.
#pragma once
#include <string>
#include <string_view>

namespace spl::server {

// The target (path and query) with every secret value replaced by "***".
std::string MaskSecrets(std::string_view target);

// `remote "METHOD target" status bytes millis` with the target masked.
// A negative `millis` is written as "-".
std::string AccessLogLine(std::string_view remote, std::string_view method,
                          std::string_view target, int status, std::size_t bytes, double millis);

// Percent-decoding of one query component ("+" becomes a space); invalid
// escapes stay as they are.
std::string DecodeQueryComponent(std::string_view text);

}  // namespace spl::server
