/*
 * Turns the JSON text of the account configuration into one settings object and keeps the
 * installed copy for the whole program. Parse runs a small reader per form section, and all of
 * them report into one shared ConfigReader, so a single check at the end decides between a
 * complete object and nothing. LoadFile only adds reading the file. Parse and LoadFile do not
 * install their result; the caller passes it to Install.
 */
#include "online/screens/account_settings.h"

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"
#include "engine/storage/file_io.h"

namespace spl {
namespace {

// The one shared object, created on first use, so Current works even before Install and then gives
// empty keys.
AccountSettings& Installed() {
  static AccountSettings settings;
  return settings;
}

// Reads the keys of one form; an empty key counts as missing (the form
// would show an empty message line).
struct FormReader {
  ConfigReader& r;
  // Null when the section was not found; Read then leaves its target alone.
  const nlohmann::json* form = nullptr;
  std::string name;

  // Members are initialised in the order they are declared, so `form` still sees the full formName
  // before `name` moves it away. Keep that order.
  FormReader(ConfigReader& reader, const nlohmann::json& root, std::string formName)
      : r(reader), form(reader.Member(root, formName, "account", true)), name(std::move(formName)) {}

  void Read(const char* member, std::string& out) {
    if (!form) return;
    out = r.String(*form, member, name);
    // Checked only while nothing has failed yet, so an earlier error is not followed by a second
    // one. An empty "serverFailedKey" under "Login" is reported as "Login.serverFailedKey" with
    // "is empty".
    if (r.ok && out.empty()) r.Fail(name + "." + member, "is empty");
  }
  // Takes the base struct, so the keys of each form derived from FormKeys fit;
  // ConfirmationPendingInfo has no such base and skips this call.
  void Common(AccountSettings::FormKeys& keys) {
    Read("serverFailedKey", keys.serverFailedKey);
    Read("connectionFailedKey", keys.connectionFailedKey);
  }
};

}  // namespace

std::optional<AccountSettings> AccountSettings::Parse(const std::string& text, const std::string& fileName,
                                                      std::string* error) {
  // The false turns exceptions off: malformed text comes back as a discarded value, which is
  // tested below.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded() || !root.is_object()) {
    r.Fail("account", "is not a JSON object");
    return std::nullopt;
  }
  AccountSettings s;
  FormReader login(r, root, "Login");
  login.Read("credentialsInvalidKey", s.login.credentialsInvalidKey);
  login.Read("credentialsWrongKey", s.login.credentialsWrongKey);
  login.Common(s.login);
  FormReader creation(r, root, "AccountCreation");
  creation.Read("emailAddressInvalidKey", s.accountCreation.emailAddressInvalidKey);
  creation.Read("emailAddressAlreadyUsedKey", s.accountCreation.emailAddressAlreadyUsedKey);
  creation.Common(s.accountCreation);
  FormReader assignment(r, root, "PasswordAssignment");
  assignment.Read("passwordTooShortKey", s.passwordAssignment.passwordTooShortKey);
  assignment.Read("passwordWrongKey", s.passwordAssignment.passwordWrongKey);
  assignment.Common(s.passwordAssignment);
  FormReader reset(r, root, "PasswordReset");
  reset.Read("emailAddressInvalidKey", s.passwordReset.emailAddressInvalidKey);
  reset.Read("emailAddressChangePendingKey", s.passwordReset.emailAddressChangePendingKey);
  reset.Common(s.passwordReset);
  FormReader change(r, root, "EmailAddressChange");
  change.Read("emailAddressInvalidKey", s.emailAddressChange.emailAddressInvalidKey);
  change.Read("emailAddressAlreadyUsedKey", s.emailAddressChange.emailAddressAlreadyUsedKey);
  change.Read("passwordTooShortKey", s.emailAddressChange.passwordTooShortKey);
  change.Read("passwordWrongKey", s.emailAddressChange.passwordWrongKey);
  change.Common(s.emailAddressChange);
  FormReader password(r, root, "PasswordChange");
  password.Read("passwordTooShortKey", s.passwordChange.passwordTooShortKey);
  password.Read("passwordWrongKey", s.passwordChange.passwordWrongKey);
  password.Common(s.passwordChange);
  FormReader pending(r, root, "ConfirmationPendingInfo");
  pending.Read("successLocalizationKey", s.confirmationPendingInfo.successLocalizationKey);
  pending.Read("errorLocalizationKey", s.confirmationPendingInfo.errorLocalizationKey);
  // A failure in any section ends up here, so a half-filled object never leaves the function.
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<AccountSettings> AccountSettings::LoadFile(const std::string& path, std::string* error) {
  auto text = engine::ReadWholeFile(path);
  if (!text) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  return Parse(text.Value(), path, error);
}

const AccountSettings& AccountSettings::Current() { return Installed(); }
// Assigns into the shared object, so references from Current stay valid and show the new keys.
void AccountSettings::Install(AccountSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
