/*
 * Stores header fields as name and value pairs in the order they were added, duplicates included,
 * and looks them up without regard to ASCII case. Raw lines enter through AddLine, which splits
 * and trims them. Lookups build on Find, which returns the first match.
 */
#include "engine/net/http_headers.h"

#include <algorithm>
#include <charconv>

namespace engine {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool HeaderNameEquals(std::string_view a, std::string_view b) {
  // Sizes are compared first because this form of std::equal would read past a shorter `b`.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::optional<std::uint64_t> ParseUnsigned64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits that fit: "42" gives 42, while "42x", " 42" and
  // 18446744073709551616 (one past the maximum) give nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void HttpHeaders::Add(std::string name, std::string value) {
  fields_.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
  // Drops every field of that name, so one remains, at the end of the list. It must run before
  // `name` is moved from.
  Remove(name);
  Add(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
  fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                               [&](const Field& f) { return HeaderNameEquals(f.first, name); }),
                fields_.end());
}

// The pointer refers into the stored fields, so adding or removing one can invalidate it.
const std::string* HttpHeaders::Find(std::string_view name) const {
  for (const auto& f : fields_)
    if (HeaderNameEquals(f.first, name)) return &f.second;
  return nullptr;
}

// A missing header and one with an empty value both give an empty string; use Find to tell them
// apart.
std::string HttpHeaders::Get(std::string_view name) const {
  const std::string* v = Find(name);
  return v ? *v : std::string();
}

std::optional<std::uint64_t> HttpHeaders::ContentLength() const {
  const std::string* v = Find("Content-Length");
  if (!v) return std::nullopt;
  return ParseUnsigned64(*v);
}

bool HttpHeaders::AddLine(std::string_view line) {
  // Splits at the first colon, so a value may hold more of them: "Host: a:80" gives "Host" and
  // "a:80". A status line such as "HTTP/1.1 200 OK" has none and is refused.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = Trim(line.substr(0, colon));
  if (name.empty()) return false;
  Add(std::string(name), std::string(Trim(line.substr(colon + 1))));
  return true;
}

}  // namespace engine
