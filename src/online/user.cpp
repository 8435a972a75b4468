#include "online/user.h"

#include <charconv>
#include <cstdio>

#include "game/block_list_store.h"

namespace spl {
namespace {
using nlohmann::json;

std::string Text(const json& obj, const char* key) {
  if (!obj.is_object()) return {};
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

long long Number(const json& obj, const char* key) {
  if (!obj.is_object()) return 0;
  auto it = obj.find(key);
  if (it == obj.end()) return 0;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number()) return static_cast<long long>(it->get<double>());
  if (it->is_string()) {  // servers often send numbers as texts
    long long v = 0;
    const std::string s = it->get<std::string>();
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
  }
  return 0;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

std::string Date::Format() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

Date Date::Parse(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return {};
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1) return {};
  const int maxDay = days[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
  if (d > maxDay) return {};
  return {y, m, d};
}

User::User(const json& reply) {
  const json login = reply.is_object() && reply.contains("login") ? reply["login"] : json::object();
  sessionId = Text(reply, "sid");
  id = Text(login, "id");
  type = Number(login, "acc_type") == 2 ? Type::Promo : Type::Default;
  gender = Text(login, "sex");
  firstName = Text(login, "firstname");
  lastName = Text(login, "lastname");
  dateOfBirth = Date::Parse(Text(login, "dob"));
  streetAddress = Text(login, "street");
  zipCode = Text(login, "zip");
  city = Text(login, "city");
  countryId = Text(login, "country");
  emailAddress = Text(login, "email");
  isConfirmed = !Text(login, "act-date").empty();
  isSubscribedToNewsletter = Number(login, "newsletter") != 0;
  if (type == Type::Promo) {
    isComplemented = true;
    hasRandomPassword = false;
  } else {
    isComplemented = Number(login, "complemented") != 0;
    hasRandomPassword = Number(login, "password_random") != 0;
  }
  if (reply.is_object() && reply.contains("socialshare")) testGroup = Text(reply["socialshare"], "testgroup");

  const json lists = reply.is_object() && reply.contains("blocklists") ? reply["blocklists"] : json();
  for (int i = 0; lists.is_object() && lists.contains(std::to_string(i)); ++i) {
    const json& entry = lists[std::to_string(i)];
    const std::string key = Text(entry, "name");
    if (key.empty()) continue;
    std::vector<int> merged;
    AddBlockListString(merged, BlockListStore::Get(key));
    AddBlockListString(merged, Text(entry, "challenges"));
    std::string joined;
    for (int v : merged) joined += (joined.empty() ? "" : ",") + std::to_string(v);
    BlockListStore::Set(key, joined);
  }
}

std::string User::Name() const {
  const std::string name = Trim(firstName + " " + lastName);
  return name.empty() ? emailAddress : name;
}

void User::AddBlockListString(std::vector<int>& blockList, const std::string& s) {
  std::size_t pos = 0;
  while (pos <= s.size() && !s.empty()) {
    std::size_t comma = s.find(',', pos);
    if (comma == std::string::npos) comma = s.size();
    const std::string part = s.substr(pos, comma - pos);
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (!part.empty() && ec == std::errc() && end == part.data() + part.size() &&
        std::find(blockList.begin(), blockList.end(), v) == blockList.end())
      blockList.push_back(v);
    pos = comma + 1;
  }
}

}  // namespace spl
