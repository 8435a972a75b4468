// account_settings.h — the message keys of the account forms, read from
// data/config/account.json at start-up. Each form names the localization
// key of every message it can show; a missing or empty key stops the start
// with a message that names the file and the field.
//
//   {"Login": {"credentialsInvalidKey": "...", "credentialsWrongKey": "...",
//              "serverFailedKey": "...", "connectionFailedKey": "..."}, ...}
#pragma once
#include <optional>
#include <string>

namespace spl {

struct AccountSettings {
  // Every form has these two.
  struct FormKeys {
    std::string serverFailedKey;
    std::string connectionFailedKey;
  };
  struct LoginKeys : FormKeys {
    std::string credentialsInvalidKey;
    std::string credentialsWrongKey;
  };
  struct AccountCreationKeys : FormKeys {
    std::string emailAddressInvalidKey;
    std::string emailAddressAlreadyUsedKey;
  };
  struct PasswordAssignmentKeys : FormKeys {
    std::string passwordTooShortKey;  // formatted with the minimum length
    std::string passwordWrongKey;
  };
  struct PasswordResetKeys : FormKeys {
    std::string emailAddressInvalidKey;
    std::string emailAddressChangePendingKey;
  };
  struct EmailAddressChangeKeys : FormKeys {
    std::string emailAddressInvalidKey;
    std::string emailAddressAlreadyUsedKey;
    std::string passwordTooShortKey;  // formatted with the minimum length
    std::string passwordWrongKey;
  };
  struct PasswordChangeKeys : FormKeys {
    std::string passwordTooShortKey;  // formatted with the minimum length
    std::string passwordWrongKey;
  };
  struct ConfirmationPendingInfoKeys {
    std::string successLocalizationKey;
    std::string errorLocalizationKey;
  };

  LoginKeys login;
  AccountCreationKeys accountCreation;
  PasswordAssignmentKeys passwordAssignment;
  PasswordResetKeys passwordReset;
  EmailAddressChangeKeys emailAddressChange;
  PasswordChangeKeys passwordChange;
  ConfirmationPendingInfoKeys confirmationPendingInfo;

  static std::optional<AccountSettings> Parse(const std::string& text, const std::string& fileName, std::string* error);
  static std::optional<AccountSettings> LoadFile(const std::string& path, std::string* error);

  // The settings in force (installed by start-up; empty keys before).
  static const AccountSettings& Current();
  static void Install(AccountSettings settings);
};

}  // namespace spl
