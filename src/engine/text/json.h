// json.h — reading JSON without exceptions.
//
// Server replies and configuration files are read through a `JsonView`: a
// light, non-owning handle on one node of a parsed document. Every read says
// plainly whether the value is there: a member that is missing, or that holds
// another type than the one asked for, reads as absent (`std::nullopt`), never
// as a default value and never as an exception.
//
//   engine::JsonParseResult reply = engine::ParseJson(text);
//   if (!reply) { engine::Log::Warning(reply.error); return; }
//   engine::JsonView root(*reply.value);
//   std::optional<std::int64_t> code = root.Child("login").Integer("error_code");
//   bool supported = root.Boolean("api_supported").value_or(false);
//
// Writing JSON is nlohmann::json itself (`nlohmann::json j; j["a"] = 1;
// j.dump()`); there is no wrapper for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// The outcome of `ParseJson`.
struct JsonParseResult {
  std::optional<nlohmann::json> value;  // the document; absent when the text is not JSON
  std::string error;                    // why not (with line and column); empty on success
  explicit operator bool() const { return value.has_value(); }
};

// Parses a whole text as one JSON document (RFC 8259; no comments, no
// trailing commas, nothing after the document but white space). Invalid
// UTF-8, an empty text or any syntax error gives an absent value and the
// reason in `error`. Never throws.
JsonParseResult ParseJson(std::string_view text);

class JsonView {
 public:
  // An absent node: every read of it is absent, every child absent too.
  JsonView() = default;
  // A view of `node`, which must outlive the view (and every view taken from it).
  explicit JsonView(const nlohmann::json& node) : node_(&node) {}

  // Whether there is a node at all (a JSON null is a node: present, IsNull).
  bool IsPresent() const { return node_ != nullptr; }
  bool IsNull() const { return node_ && node_->is_null(); }
  bool IsObject() const { return node_ && node_->is_object(); }
  bool IsArray() const { return node_ && node_->is_array(); }

  // The node's own value, by type:
  //   AsText     a JSON string (a number is not turned into text);
  //   AsInteger  a JSON integer that fits in 64 bits signed (3.0 or "3" are
  //              mistyped and read as absent);
  //   AsFloat    any JSON number, integers included;
  //   AsBoolean  true or false (not 0/1, not "true").
  std::optional<std::string> AsText() const;
  std::optional<std::int64_t> AsInteger() const;
  std::optional<double> AsFloat() const;
  std::optional<bool> AsBoolean() const;

  // The member `name` of an object; absent when this is not an object or has
  // no such member.
  JsonView Child(std::string_view name) const;
  bool Has(std::string_view name) const { return Child(name).IsPresent(); }

  // Shorthands: the member `name`, read as above.
  std::optional<std::string> Text(std::string_view name) const { return Child(name).AsText(); }
  std::optional<std::int64_t> Integer(std::string_view name) const { return Child(name).AsInteger(); }
  std::optional<double> Float(std::string_view name) const { return Child(name).AsFloat(); }
  std::optional<bool> Boolean(std::string_view name) const { return Child(name).AsBoolean(); }

  // Arrays: the number of elements (0 for anything else, absent included),
  // one element by index (absent when out of range), or all of them in order.
  std::size_t Size() const;
  JsonView At(std::size_t index) const;
  std::vector<JsonView> Elements() const;

  // Objects: the member names in the document's (sorted) order; empty for
  // anything else.
  std::vector<std::string> Names() const;

  // The node itself, for what the facade does not cover; nullptr when absent.
  const nlohmann::json* Raw() const { return node_; }

 private:
  const nlohmann::json* node_ = nullptr;
};

}  // namespace engine
