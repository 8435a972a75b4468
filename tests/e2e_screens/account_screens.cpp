/*
 * Sets up and drives the app for the account tests. `SetUp` restarts the server with the built
 * content and begins to record the app's log lines and trace events, and `Start` then builds an
 * app aimed at that server. Tests address nodes by path to type into fields and to read texts,
 * marks and messages. What was recorded feeds `TracedErrors` and `ExpectNowhere`, while `ApiCalls`
 * counts in the fixture's `LogLines`. An app started before `SetUp` is through would miss its
 * first lines in the record.
 */
#include "e2e_screens/account_screens.h"

#include "content/localization_manager.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace e2e {

using testsupport::ScreenApp;

void AccountScreens::SetUp() {
  ServerTest::SetUp();
  // Serve the built content. One answered request first: a server stopped
  // before its listening loop has begun would never end.
  ASSERT_EQ(GetRaw("/api.json").status, 200);
  Restart([](spl::server::ServerConfig& c) { c.contentDir = std::filesystem::path(SPL_BUILD_DIR) / "content-server"; });
  // The line is only a view, so a copy is kept. Both hooks hold `this`.
  engine::Log::SetCapture([this](engine::LogLevel, std::string_view line) { appLog.emplace_back(line); });
  engine::Trace::SetListener([this](const nlohmann::json& event) { trace.push_back(event); });
}

void AccountScreens::TearDown() {
  // Both hooks write into members of this object and must be gone before it is, or a later log
  // line would reach a destroyed vector.
  engine::Trace::SetListener(nullptr);
  engine::Log::SetCapture(nullptr);
  ServerTest::TearDown();
}

std::unique_ptr<ScreenApp> AccountScreens::Start(std::function<void()> prepare, const std::string& firstScene,
                                                 std::string base) {
  // `Base()` asks for the port at this moment, after the restart in `SetUp`, so the app gets the
  // address of the server now running.
  auto app = std::make_unique<ScreenApp>(ScreenApp::Options{
      .server = base.empty() ? Base() : std::move(base), .prepare = std::move(prepare), .firstScene = firstScene});
  // Only a free name gets an empty scene. One that is already registered keeps its real builder.
  for (const char* name : {"TutorialSelection", "Dashboard"})
    if (!engine::SceneManager::IsRegistered(name)) engine::SceneManager::Register(name, [](engine::Scene&) {});
  return app;
}

std::string AccountScreens::TextAt(ScreenApp& app, const std::string& path) {
  auto* text = dynamic_cast<engine::Text*>(app.Find(path));
  return text ? text->GetText() : std::string();
}

std::string AccountScreens::FieldText(ScreenApp& app, const std::string& path) {
  auto* field = dynamic_cast<engine::InputField*>(app.Find(path));
  return field ? field->GetText() : std::string();
}

bool AccountScreens::Enter(ScreenApp& app, const std::string& path, const std::string& text) {
  auto* field = dynamic_cast<engine::InputField*>(app.Find(path));
  if (!field) return false;
  field->SetText("");
  // True only if the field ends up holding exactly `text`, so a field that drops or changes
  // characters is noticed here.
  return app.Type(path, text) && field->GetText() == text;
}

bool AccountScreens::Marked(ScreenApp& app, const std::string& fieldPath) {
  auto* border = dynamic_cast<engine::Image*>(app.Find(fieldPath + "/ErrorBorder"));
  // The frame must be active together with its parents and more than half opaque. One that is
  // present but transparent does not count as a mark.
  return border && border->ActiveInHierarchy() && border->GetColor().a > 0.5f;
}

std::string AccountScreens::Message(ScreenApp& app, const std::string& columnPath) {
  return TextAt(app, columnPath + "/MessageLine/ErrorMessage/Text");
}

bool AccountScreens::MessageShown(ScreenApp& app, const std::string& columnPath) {
  return app.IsShown(columnPath + "/MessageLine/ErrorMessage");
}

std::string AccountScreens::Localized(const std::string& key, std::vector<engine::FormatArg> arguments) {
  const auto* texts = spl::LocalizationManager::Instance();
  // Not empty on purpose: with "" a message that is missing would compare equal to the expected
  // text.
  if (!texts) return "<no table>";
  return arguments.empty() ? texts->GetLocalizedString(key) : texts->GetLocalizedString(key, arguments);
}

std::size_t AccountScreens::ApiCalls() {
  std::size_t n = 0;
  // Adds 1 for each matching line. The pattern does not match "/api.json", so the request made in
  // `SetUp` is not counted.
  for (const std::string& line : LogLines()) n += line.find(" /api/") != std::string::npos;
  return n;
}

std::vector<nlohmann::json> AccountScreens::TracedErrors() const {
  std::vector<nlohmann::json> errors;
  // Events without "ev" are passed over. The order is kept, so `back()` of the result is the
  // latest error.
  for (const auto& event : trace)
    if (event.value("ev", "") == "error") errors.push_back(event);
  return errors;
}

void AccountScreens::ExpectNowhere(const std::string& secret, const std::string& what) const {
  // An empty secret would be found at position 0 of each line and event, so it is reported once
  // here instead. The assertion leaves only this function; the calling test goes on.
  ASSERT_FALSE(secret.empty()) << what;
  for (const std::string& line : appLog) EXPECT_EQ(line.find(secret), std::string::npos) << what << " in log: " << line;
  for (const auto& event : trace)
    EXPECT_EQ(event.dump().find(secret), std::string::npos) << what << " in trace: " << event;
}

}  // namespace e2e
