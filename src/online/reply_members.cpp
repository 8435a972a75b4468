/*
 * Looks members up through one shared helper and then checks their type before reading, so a
 * missing member and one of the wrong type end in the same neutral value. A caller therefore
 * cannot tell a real 0 or false from an unreadable one.
 */
#include "online/reply_members.h"

#include <charconv>
#include <cmath>

namespace spl {
namespace {
// The pointer leads into the given object, so it holds only while that object lives and keeps the
// member.
const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}
}  // namespace

std::string ReplyText(const nlohmann::json& object, const char* key) {
  const nlohmann::json* m = Member(object, key);
  return m && m->is_string() ? m->get<std::string>() : std::string();
}

long long ReplyNumber(const nlohmann::json& object, const char* key) {
  const nlohmann::json* m = Member(object, key);
  if (!m) return 0;
  if (m->is_number_integer()) return m->get<long long>();
  if (m->is_number_float()) {
    // The limit lies just under 2^63, about 9.22e18, which keeps the cast defined. The cast cuts
    // towards zero: 3.9 gives 3 and -3.9 gives -3.
    const double v = m->get<double>();
    // Out of range (or NaN) is as unreadable as a word.
    return std::isfinite(v) && std::fabs(v) < 9.2e18 ? static_cast<long long>(v) : 0;
  }
  if (m->is_string()) {  // servers often send numbers as texts
    const std::string& s = m->get_ref<const std::string&>();
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be the number: "42" gives 42, while "42x", " 42" and a value too large
    // for long long give 0.
    return ec == std::errc() && end == s.data() + s.size() ? v : 0;
  }
  return 0;
}

bool ReplyBool(const nlohmann::json& object, const char* key) {
  const nlohmann::json* m = Member(object, key);
  return m && m->is_boolean() && m->get<bool>();
}

const nlohmann::json* ReplyChild(const nlohmann::json& object, const char* key) {
  const nlohmann::json* m = Member(object, key);
  return m && m->is_object() ? m : nullptr;
}

}  // namespace spl
