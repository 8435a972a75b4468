// user.h — the logged-in account, built from a login-type server reply.
//
// Launch, Login and CreateAccount answer with the whole record: "sid" at
// the top, the account in the child "login", the share variant in
// "socialshare" and the server's block lists in "blocklists" (members "0",
// "1", ... without gaps). Building a user also merges those block lists
// into the local ones: a list only ever grows.
#pragma once
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace spl {

struct Date {
  int year = 1, month = 1, day = 1;  // 0001-01-01 is the minimum: "not set"
  bool IsSet() const { return !(year == 1 && month == 1 && day == 1); }
  // "yyyy-MM-dd"; the minimum date reads back as the minimum date.
  std::string Format() const;
  // Parses "yyyy-MM-dd" (a valid calendar date); the minimum date otherwise.
  static Date Parse(const std::string& text);
  // 28 to 31; February has 29 in leap years. Month 1..12.
  static int DaysInMonth(int year, int month);
};

class User {
 public:
  enum class Type : int { Default = 0, Promo = 2 };
  static constexpr const char* OFFLINE_USER_ID = "offline";

  std::string sessionId;
  std::string id = OFFLINE_USER_ID;
  Type type = Type::Default;
  std::string gender;
  std::string firstName, lastName;
  Date dateOfBirth;
  std::string streetAddress, zipCode, city, countryId;
  std::string emailAddress;
  bool isConfirmed = false;
  bool isSubscribedToNewsletter = false;
  bool isComplemented = false;
  bool hasRandomPassword = false;
  bool isNew = false;
  std::string testGroup;

  User() = default;
  // Reads the reply and merges its block lists into the local ones.
  explicit User(const nlohmann::json& reply);

  // First and last name, trimmed; the e-mail address when both are empty.
  std::string Name() const;

  // Adds every comma-separated part that reads as a 32-bit integer.
  static void AddBlockListString(std::vector<int>& blockList, const std::string& blockListString);
};

}  // namespace spl
