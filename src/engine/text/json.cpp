/*
 * Turns text into a JSON document and lets callers read its nodes without exceptions. ParseJson
 * parses once for the value and, only on failure, parses again through a SAX handler to collect
 * the reason. JsonView then walks the finished document by pointer: each reader checks the node's
 * type before fetching, and a failed step yields an empty view, so chained lookups need no checks
 * in between.
 */
#include "engine/text/json.h"

#include <limits>

namespace engine {
namespace {

// A second, read-only pass over a text that failed to parse, only to learn
// why: nlohmann's exception-free parse reports failure but not the reason.
class ErrorRecorder : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string message;
  // The value handlers ignore their data and return true, because false would end the parse before
  // it reached the error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    message = ex.what();
    return false;
  }
};

}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  JsonParseResult result;
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // The text "null" is not discarded: it succeeds with a value holding a JSON null.
  if (!parsed.is_discarded()) {
    result.value = std::move(parsed);
    return result;
  }
  ErrorRecorder recorder;
  nlohmann::json::sax_parse(text, &recorder);
  result.error = recorder.message.empty() ? "not a JSON document" : recorder.message;
  return result;
}

std::optional<std::string> JsonView::AsText() const {
  if (!node_ || !node_->is_string()) return std::nullopt;
  return node_->get_ref<const std::string&>();
}

std::optional<std::int64_t> JsonView::AsInteger() const {
  if (!node_) return std::nullopt;
  // nlohmann counts unsigned numbers as integers too, so they are excluded here and range-checked
  // below. Its parser stores -5 as signed but 5 as unsigned.
  if (node_->is_number_integer() && !node_->is_number_unsigned()) return node_->get<std::int64_t>();
  if (node_->is_number_unsigned()) {
    auto u = node_->get<std::uint64_t>();
    // 9223372036854775807 still fits; 9223372036854775808 would turn negative in the cast and
    // reads as absent instead.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(u);
  }
  return std::nullopt;
}

std::optional<double> JsonView::AsFloat() const {
  if (!node_ || !node_->is_number()) return std::nullopt;
  // Integers are converted as well, and beyond 2^53 they may be rounded.
  return node_->get<double>();
}

std::optional<bool> JsonView::AsBoolean() const {
  if (!node_ || !node_->is_boolean()) return std::nullopt;
  return node_->get<bool>();
}

JsonView JsonView::Child(std::string_view name) const {
  if (!node_ || !node_->is_object()) return {};
  auto it = node_->find(name);
  if (it == node_->end()) return {};
  return JsonView(*it);
}

std::size_t JsonView::Size() const { return IsArray() ? node_->size() : 0; }

JsonView JsonView::At(std::size_t index) const {
  if (!IsArray() || index >= node_->size()) return {};
  return JsonView((*node_)[index]);
}

std::vector<JsonView> JsonView::Elements() const {
  std::vector<JsonView> out;
  if (!IsArray()) return out;
  out.reserve(node_->size());
  // The views point into the array itself, so changing the document can invalidate them.
  for (const auto& e : *node_) out.emplace_back(e);
  return out;
}

std::vector<std::string> JsonView::Names() const {
  std::vector<std::string> out;
  if (!IsObject()) return out;
  for (auto it = node_->begin(); it != node_->end(); ++it) out.push_back(it.key());
  return out;
}

}  // namespace engine
