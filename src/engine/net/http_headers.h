// http_headers.h — an ordered list of HTTP header fields.
//
// Names compare case-insensitively (ASCII), as HTTP defines them; values are
// kept as received, without the surrounding white space. A name may occur
// more than once: `Find` and `Get` give the first, iteration gives all.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  // Appends a field (even if the name is already there).
  void Add(std::string name, std::string value);
  // Replaces every field of that name by one field (appended if absent).
  void Set(std::string name, std::string value);
  // Removes every field of that name.
  void Remove(std::string_view name);
  void Clear() { fields_.clear(); }

  // The value of the first field of that name, or nullptr.
  const std::string* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The value of the first field of that name, or "" when there is none.
  std::string Get(std::string_view name) const;

  // "Content-Length" as an unsigned 64-bit decimal number; empty when the
  // field is absent or is not exactly a decimal number that fits.
  std::optional<std::uint64_t> ContentLength() const;

  // Parses one raw header line ("Name: value\r\n") and appends it. Lines
  // without a colon (the status line, the blank end line) are ignored and
  // return false.
  bool AddLine(std::string_view line);

  std::size_t Size() const { return fields_.size(); }
  bool Empty() const { return fields_.empty(); }
  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }

 private:
  std::vector<Field> fields_;
};

// ASCII case-insensitive equality of header names.
bool HeaderNameEquals(std::string_view a, std::string_view b);

// Reads `text` as an unsigned 64-bit decimal number: digits only, no sign or
// spaces, no overflow. Empty on anything else.
std::optional<std::uint64_t> ParseUnsigned64(std::string_view text);

}  // namespace engine
