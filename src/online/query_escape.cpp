#include "online/query_escape.h"

#include "engine/net/url.h"

namespace spl {

std::string EscapeQueryValue(std::string_view value) {
  // Printable ASCII stays, except the 25 characters the server reads as
  // syntax; a space becomes "+"; all other bytes "%xx" in lower case.
  static const engine::EscapeSet set = [] {
    engine::EscapeSet s;
    s.KeepRange(0x21, 0x7E).Encode("@&;:<>=?\"'/\\!#%+$,{}|^[]`").SpaceAsPlus().LowerCaseHex();
    return s;
  }();
  return engine::PercentEncode(value, set);
}

std::string MaskSecretsInUrl(const std::string& url) {
  // Session ids are secrets too: they never reach a log line either.
  return engine::MaskUrlSecrets(url);
}

std::string MaskJsonMember(std::string text, std::string_view name) {
  const std::string key = "\"" + std::string(name) + "\"";
  std::size_t pos = 0;
  while ((pos = text.find(key, pos)) != std::string::npos) {
    std::size_t i = pos + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == ':' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '"') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      if (j > text.size()) j = text.size();
      text.replace(i + 1, j - i - 1, "***");
      pos = i + 5;
    } else {
      pos = i;
    }
  }
  return text;
}

std::string MaskSecretsInText(std::string text) {
  for (const char* name : {"password", "password_new", "createdPassword", "sid"}) text = MaskJsonMember(std::move(text), name);
  return text;
}

}  // namespace spl
