/*
 * Runs one HTTP call to the server and keeps its JSON reply for the caller to query. Get and Put
 * both go through Send, which sets the result just when the call succeeded and the text parsed.
 * The error-code readers then work on that result, and an absent one reads as MISSING_ERROR_CODE.
 */
#include "online/web_request.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "online/query_escape.h"
#include "online/user_session.h"

namespace spl {

engine::Task<> WebRequest::Get(std::string url, bool restartOnSessionTimeout) {
  co_await Send(engine::HttpRequest::Get(url), url, restartOnSessionTimeout);
}

engine::Task<> WebRequest::Put(std::string url, std::string bodyData, bool restartOnSessionTimeout) {
  engine::Log::Info("Request body data: " + MaskSecretsInText(bodyData));
  co_await Send(engine::HttpRequest::Put(url, std::move(bodyData)), url, restartOnSessionTimeout);
}

engine::Task<> WebRequest::Send(engine::HttpRequest request, std::string url, bool restartOnSessionTimeout) {
  engine::Log::Info("Request: " + MaskSecretsInUrl(url));
  request.SetTimeout(timeout_).SetMaxBytes(MAX_REPLY_BYTES).SetRedirectPolicy(redirects_);
  auto response = co_await request.Send();
  engine::Log::Info("Result: " + MaskSecretsInText(response->text));
  if (response->Failed()) {
    if (response->tooLarge || response->redirectRefused)
      engine::Log::Warning(response->error + ": " + MaskSecretsInUrl(url));
    co_return;
  }
  // The false argument turns parse exceptions off, so bad text comes back as a discarded value.
  nlohmann::json parsed = nlohmann::json::parse(response->text, nullptr, false);
  if (parsed.is_discarded()) {
    engine::Log::Warning("reply is not JSON: " + MaskSecretsInUrl(url));
    co_return;
  }
  result_ = std::move(parsed);
  // The reply is stored before this check because BaseErrorCode reads it through Result().
  if (BaseErrorCode() == -1) {
    if (restartOnSessionTimeout) engine::SceneManager::RequestRestart();
    else if (User* user = UserSession::Current()) user->sessionId.clear();
  }
}

int WebRequest::ErrorCodeOf(const nlohmann::json* node) {
  if (!node || !node->is_object()) return MISSING_ERROR_CODE;
  auto it = node->find("error_code");
  if (it == node->end()) return MISSING_ERROR_CODE;
  if (it->is_number_integer()) {
    // Read as 64 bits first, so 3000000000 is seen to be out of range instead of wrapping into a
    // valid-looking int.
    const long long v = it->get<long long>();
    return v < INT_MIN || v > INT_MAX ? MISSING_ERROR_CODE : static_cast<int>(v);
  }
  if (it->is_string()) {  // a number sent as text counts; an empty text does not
    const std::string s = it->get<std::string>();
    int v = 0;
    // The whole text must be the number: "12" gives 12, while "12a" stops early and counts as
    // missing.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return v;
  }
  return MISSING_ERROR_CODE;
}

int WebRequest::BaseErrorCode() const { return ErrorCodeOf(Result()); }

int WebRequest::GetChildErrorCode(const std::string& childNodeName) const {
  const nlohmann::json* r = Result();
  if (!r || !r->is_object() || !r->contains(childNodeName)) return MISSING_ERROR_CODE;
  return ErrorCodeOf(&(*r)[childNodeName]);
}

}  // namespace spl
