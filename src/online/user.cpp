/*
 * Builds the user from the server's login reply and brings the stored block lists up to date with
 * it. The constructor copies the fields of the login object, then merges the reply's block lists
 * into BlockListStore, so creating a User also changes stored data. Date::Parse and the list
 * parser drop malformed input without reporting it, so a bad date or list entry does not stop the
 * construction.
 */
#include "online/user.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_set>

#include "game/block_list_store.h"
#include "online/reply_members.h"

namespace spl {
namespace {
using nlohmann::json;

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

// Malformed or impossible dates return a default Date. 2024-02-29 passes, while 2023-02-29 fails
// because DaysInMonth gives 28.
Date Date::Parse(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The trailing %c catches leftovers: "2024-02-1x" has the right length and dashes, but sscanf
  // then fills four values and the text is refused.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return {};
  if (y < 1 || m < 1 || m > 12 || d < 1) return {};
  if (d > DaysInMonth(y, m)) return {};
  return {y, m, d};
}

int Date::DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range gets 31 and never indexes the table.
  if (month < 1 || month > 12) return 31;
  return days[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

User::User(const json& reply) {
  // Takes the place of a missing login object, so the lookups below need no null checks.
  static const json kNone = json::object();
  const json* child = ReplyChild(reply, "login");
  const json& login = child ? *child : kNone;
  sessionId = ReplyText(reply, "sid");
  id = ReplyText(login, "id");
  type = ReplyNumber(login, "acc_type") == 2 ? Type::Promo : Type::Default;
  gender = ReplyText(login, "sex");
  firstName = ReplyText(login, "firstname");
  lastName = ReplyText(login, "lastname");
  dateOfBirth = Date::Parse(ReplyText(login, "dob"));
  streetAddress = ReplyText(login, "street");
  zipCode = ReplyText(login, "zip");
  city = ReplyText(login, "city");
  countryId = ReplyText(login, "country");
  emailAddress = ReplyText(login, "email");
  isConfirmed = !ReplyText(login, "act-date").empty();
  isSubscribedToNewsletter = ReplyNumber(login, "newsletter") != 0;
  // For Promo both flags are fixed, and the reply's values for them are not read.
  if (type == Type::Promo) {
    isComplemented = true;
    hasRandomPassword = false;
  } else {
    isComplemented = ReplyNumber(login, "complemented") != 0;
    hasRandomPassword = ReplyNumber(login, "password_random") != 0;
  }
  if (const json* share = ReplyChild(reply, "socialshare")) testGroup = ReplyText(*share, "testgroup");

  const json* lists = ReplyChild(reply, "blocklists");
  // The lists are keyed "0", "1" and so on, and the first gap ends the loop: with keys 0, 1 and 3
  // the last one is not reached.
  for (int i = 0; lists && lists->contains(std::to_string(i)); ++i) {
    const json& entry = (*lists)[std::to_string(i)];
    const std::string key = ReplyText(entry, "name");
    if (!BlockListStore::IsDatabaseName(key)) continue;
    // Stored entries come first and the reply adds what is new: "3,7" and "7,9" become "3,7,9".
    std::vector<int> merged;
    AddBlockListString(merged, BlockListStore::Get(key));
    AddBlockListString(merged, ReplyText(entry, "challenges"));
    std::string joined;
    for (int v : merged) joined += (joined.empty() ? "" : ",") + std::to_string(v);
    BlockListStore::Set(key, joined);
  }
}

// Trimming removes the joining space when one name is missing; with both missing the email address
// is returned.
std::string User::Name() const {
  const std::string name = Trim(firstName + " " + lastName);
  return name.empty() ? emailAddress : name;
}

void User::AddBlockListString(std::vector<int>& blockList, const std::string& s) {
  // A set beside the list keeps the merge linear: block lists grow with
  // every game played.
  std::unordered_set<int> seen(blockList.begin(), blockList.end());
  std::size_t pos = 0;
  while (pos <= s.size() && !s.empty()) {
    std::size_t comma = s.find(',', pos);
    if (comma == std::string::npos) comma = s.size();
    const char* first = s.data() + pos;
    const char* last = s.data() + comma;
    int v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // A piece counts only if all of it is a number that fits an int and is not in the list yet.
    // "3,x,,7,3" on an empty list adds 3 and 7; a space before a number also rules it out.
    if (first != last && ec == std::errc() && end == last && seen.insert(v).second) blockList.push_back(v);
    pos = comma + 1;
  }
}

}  // namespace spl
