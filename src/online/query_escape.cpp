#include "online/query_escape.h"

namespace spl {

std::string EscapeQueryValue(std::string_view value) {
  static constexpr std::string_view special = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == ' ') {
      out += '+';
    } else if (b < 0x20 || b > 0x7E || special.find(ch) != std::string_view::npos) {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string MaskQueryParameter(std::string url, std::string_view name) {
  const std::size_t query = url.find('?');
  if (query == std::string::npos) return url;
  std::size_t pos = query;
  while (pos < url.size()) {
    const std::size_t start = pos + 1;  // just after '?' or '&'
    std::size_t end = url.find('&', start);
    if (end == std::string::npos) end = url.size();
    const std::size_t eq = url.find('=', start);
    if (eq != std::string::npos && eq < end && std::string_view(url).substr(start, eq - start) == name) {
      url.replace(eq + 1, end - eq - 1, "***");
      end = eq + 4;
    }
    pos = end;
  }
  return url;
}

std::string MaskSecretsInUrl(std::string url) {
  for (std::string_view n : {"password", "password_new", "createdPassword"}) url = MaskQueryParameter(std::move(url), n);
  return url;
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

}  // namespace spl
