// account_screens.h — the whole app headless against the real game server
// on loopback, for the account screens.
//
// Each test gets a server of its own (ServerTest: temporary store, Argon2id
// at its minimum limits) that also serves the content the build made, and
// starts the app with `Start` (a fresh install unless `prepare` sets
// preferences). Every log line and trace event of the app is kept, so a
// test can look for what was reported, and for what must never appear.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/text/composite_format.h"
#include "server/server_fixture.h"
#include "support/screen_app.h"

namespace e2e {

class AccountScreens : public spl::server::testing::ServerTest {
 public:
  static constexpr const char* kScreen = "AccountManagement/Screen/";

 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(server_->Port()); }

  // The app aimed at `base` (this test's server unless given); screens that
  // other folders have not built yet are stood in for by empty scenes.
  std::unique_ptr<testsupport::ScreenApp> Start(std::function<void()> prepare, const std::string& firstScene = "",
                                                std::string base = "");

  // The text of the label at `path` ("" when there is none).
  static std::string TextAt(testsupport::ScreenApp& app, const std::string& path);
  // The text of the field at `path` ("" when there is none).
  static std::string FieldText(testsupport::ScreenApp& app, const std::string& path);
  // Replaces the text of the field at `path` by typing `text` into it.
  static bool Enter(testsupport::ScreenApp& app, const std::string& path, const std::string& text);
  // Whether the red frame of the field at `path` is visible.
  static bool Marked(testsupport::ScreenApp& app, const std::string& fieldPath);
  // The message line of the panel whose column is `columnPath`.
  static std::string Message(testsupport::ScreenApp& app, const std::string& columnPath);
  static bool MessageShown(testsupport::ScreenApp& app, const std::string& columnPath);

  // The text of a localization key in the running app.
  static std::string Localized(const std::string& key, std::vector<engine::FormatArg> arguments = {});

  // Calls to "/api/" that reached the server so far.
  std::size_t ApiCalls();
  // The trace's `error` events so far.
  std::vector<nlohmann::json> TracedErrors() const;
  // Fails when `secret` appears in a log line or a trace event of the app.
  void ExpectNowhere(const std::string& secret, const std::string& what) const;

  std::vector<std::string> appLog;
  std::vector<nlohmann::json> trace;
};

// The columns of the account scene's panels, where their fields and buttons are.
inline const std::string kCreation = std::string(AccountScreens::kScreen) + "AccountCreation/Card/Column";
inline const std::string kSuccess = std::string(AccountScreens::kScreen) + "AccountCreationSuccess/Card/Column";
inline const std::string kLogin = std::string(AccountScreens::kScreen) + "Login/Card/Column";
inline const std::string kAssignment = std::string(AccountScreens::kScreen) + "PasswordAssignment/Card/Column";
inline const std::string kResetInput = std::string(AccountScreens::kScreen) + "PasswordReset/Input/Card/Column";
inline const std::string kResetSuccess = std::string(AccountScreens::kScreen) + "PasswordReset/Success/Card/Column";

// The error code of a login-type reply (negative when there is none).
inline int LoginCode(const spl::server::testing::Reply& reply) {
  return reply.json.is_object() ? reply.json["login"].value("error_code", -99) : -98;
}

}  // namespace e2e
