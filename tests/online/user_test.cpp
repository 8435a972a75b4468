/*
 * Builds users from login replies and checks both the fields read and the side effect on the
 * preferences, where the constructor merges the block lists of the reply. The fixture opens a
 * store in a temporary folder before each test and closes it afterwards, so the store must be open
 * before a `User` is created.
 */
#include "online/user.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/storage/preferences.h"
#include "game/block_list_store.h"
#include "support/question_db.h"

using namespace spl;
using nlohmann::json;

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine::Preferences::Open(dir.File("preferences.sqlite"))); }
  // Runs before the fixture's members are destroyed, so the store is closed while its folder still
  // exists.
  void TearDown() override { engine::Preferences::Close(); }
  testsupport::TempDir dir;
};

TEST_F(UserTest, ReadsTheRecordAndMergesBlockLists) {
  // Stored before the reply is read, so that there is something to merge: "3,5" and "5,9,x" give
  // "3,5,9", with the second 5 and the non-number dropped.
  BlockListStore::Set("KnowIt.db", "3,5");
  const json reply = json::parse(R"({
    "sid": "abc", "socialshare": {"testgroup": "B"},
    "login": {"error_code": 0, "id": "42", "acc_type": 0, "firstname": " Eva ", "lastname": "",
              "email": "eva@example.org", "dob": "1990-02-29", "act-date": "2026-01-01",
              "newsletter": 1, "complemented": 0, "password_random": 1, "country": "DE"},
    "blocklists": {"0": {"name": "KnowIt.db", "challenges": "5,9,x"},
                   "2": {"name": "NotIt.db", "challenges": "1"}}})");
  User u(reply);
  EXPECT_EQ(u.sessionId, "abc");
  EXPECT_EQ(u.id, "42");
  EXPECT_EQ(u.Name(), "Eva");
  EXPECT_FALSE(u.dateOfBirth.IsSet());  // 1990 has no 29 February
  EXPECT_TRUE(u.isConfirmed);
  EXPECT_TRUE(u.isSubscribedToNewsletter);
  EXPECT_TRUE(u.hasRandomPassword);
  EXPECT_FALSE(u.isComplemented);
  EXPECT_EQ(u.testGroup, "B");
  EXPECT_EQ(BlockListStore::Get("KnowIt.db"), "3,5,9");
  EXPECT_FALSE(engine::Preferences::Store().HasKey("NotIt.db"));  // "1" is missing, so "2" is never read
}

// Block lists share the store with other settings and use the name from the reply as key. A
// refused name is skipped without ending the reading, so entry 3 still arrives after three
// refusals.
TEST_F(UserTest, ABlockListNameThatIsNoDatabaseNeverReachesOtherPreferences) {
  ASSERT_TRUE(engine::Preferences::Store().SetString("hasAgreedToTerms", "1"));
  User u(json::parse(R"({"login": {"acc_type": 0}, "blocklists": {
    "0": {"name": "hasAgreedToTerms", "challenges": "7"}, "1": {"name": "../x.db", "challenges": "7"},
    "2": {"name": ".db", "challenges": "7"}, "3": {"name": "KnowIt_weltwissen.db", "challenges": "7"}}})"));
  EXPECT_EQ(engine::Preferences::Store().GetString("hasAgreedToTerms", ""), "1");
  EXPECT_FALSE(engine::Preferences::Store().HasKey("../x.db"));
  EXPECT_FALSE(engine::Preferences::Store().HasKey(".db"));
  EXPECT_EQ(BlockListStore::Get("KnowIt_weltwissen.db"), "7");
}

// Account type 2 overrides the reply: the random password flag is dropped and the profile counts
// as complete despite the 0. Without a first name, `Name()` falls back to the email.
TEST_F(UserTest, PromoAccountsNeverHaveARandomPassword) {
  User u(json::parse(R"({"login": {"acc_type": 2, "password_random": 1, "complemented": 0, "email": "p@x.de"}})"));
  EXPECT_EQ(u.type, User::Type::Promo);
  EXPECT_FALSE(u.hasRandomPassword);
  EXPECT_TRUE(u.isComplemented);
  EXPECT_EQ(u.Name(), "p@x.de");
}

TEST_F(UserTest, DatesAndBlockListStrings) {
  EXPECT_EQ(Date::Parse("2000-02-29").Format(), "2000-02-29");
  // Month 13, a five-digit year, a one-digit month and letters all leave the date unset, as does
  // an empty string.
  for (const char* bad : {"", "2000-13-01", "20000-01-01", "2000-1-01", "abcd-ef-gh"})
    EXPECT_FALSE(Date::Parse(bad).IsSet()) << bad;
  std::vector<int> list;
  User::AddBlockListString(list, "");
  // Dropped here are the empty piece, the number too large for an int, " 4" with its leading space
  // and the second 2; a negative number is kept.
  User::AddBlockListString(list, "1,,2,99999999999,-3, 4,2");
  EXPECT_EQ(list, (std::vector<int>{1, 2, -3}));
}
