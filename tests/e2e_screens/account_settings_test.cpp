// The settings file of the account forms: each form's keys are read and
// checked, and every key it names has a text.
#include "online/screens/account_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "support/source_texts.h"

namespace {

namespace fs = std::filesystem;

using testsupport::SourceFile;

// The file is read twice: through `LoadFile`, which must accept it, and as plain JSON, so that the
// loop below sees its members without depending on what the loader knows.
TEST(AccountSettings, TheShippedFileNamesAKeyWithATextForEveryMessage) {
  const fs::path file = fs::path(SPL_SOURCE_DIR) / "data" / "config" / "account.json";
  std::string error;
  auto settings = spl::AccountSettings::LoadFile(file.string(), &error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->login.credentialsWrongKey, "Account.Error.CredentialsWrong");

  auto texts = testsupport::SourceTexts();
  const nlohmann::json root = nlohmann::json::parse(SourceFile(file));
  std::size_t keys = 0;
  for (const auto& [form, members] : root.items())
    for (const auto& [member, key] : members.items()) {
      ++keys;
      // A key without a text and a key with an empty text both come out empty here, so both fail.
      EXPECT_FALSE(texts[key.get<std::string>()].empty()) << form << "." << member << ": " << key;
    }
  // Keeps the loop from passing on a file with too few entries. Whoever adds or removes a key must
  // change this number too.
  EXPECT_EQ(keys, 28u);
}

TEST(AccountSettings, NamesTheFileAndTheFieldOfABadValue) {
  const std::string good = SourceFile(fs::path(SPL_SOURCE_DIR) / "data" / "config" / "account.json");
  // Each call parses the shipped file anew, so a case differs from a valid file in one member only
  // and does not affect the others.
  auto without = [&](const char* form, const char* member) {
    nlohmann::json j = nlohmann::json::parse(good);
    j[form].erase(member);
    return j.dump();
  };
  auto with = [&](const char* form, const char* member, nlohmann::json value) {
    nlohmann::json j = nlohmann::json::parse(good);
    j[form][member] = std::move(value);
    return j.dump();
  };
  struct Case {
    std::string json;
    const char* message;
  };
  // The cases go from the outside in: a root that is no object, a missing form, a missing member,
  // an empty text and a number in place of a text. Each message begins with the name given to
  // `Parse`, followed by the form and the member, so `Login.serverFailedKey` set to "" is reported
  // under just that path.
  for (const Case& c : {Case{"[]", "account.json: account: is not a JSON object"},
                        Case{"{}", "account.json: account.Login: is missing"},
                        Case{without("PasswordReset", "emailAddressChangePendingKey"),
                             "account.json: PasswordReset.emailAddressChangePendingKey: is missing"},
                        Case{with("Login", "serverFailedKey", ""), "account.json: Login.serverFailedKey: is empty"},
                        Case{with("ConfirmationPendingInfo", "errorLocalizationKey", 3),
                             "account.json: ConfirmationPendingInfo.errorLocalizationKey: must be a text"}}) {
    std::string error;
    EXPECT_FALSE(spl::AccountSettings::Parse(c.json, "account.json", &error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
