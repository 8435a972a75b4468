/*
 * Runs the app's GameManager inside the test process, with empty scenes in place of the real
 * screens. Tasks are started on the manager's runner and move on only while PumpUntil turns
 * frames, so Await, Settle and Launch each come down to pumping until their own condition holds.
 * Preferences, log capture, scenes, HTTP and the user session are process-wide, so the constructor
 * sets up what a test needs and the destructor takes it down again.
 */
#include "e2e_online/app_harness.h"

#include <gtest/gtest.h>

#include "app/scene_names.h"
#include "engine/core/log.h"
#include "engine/net/net_test_support.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/preferences.h"
#include "online/user_session.h"

namespace e2e {

using engine::SceneManager;

AppHarness::AppHarness(const std::filesystem::path& folderIn, const std::string& getApiUrl,
                       const std::string& prefsName)
    : folder(folderIn) {
  nettest::PrepareProcess();
  engine::Log::SetEnabled(false);  // warnings still show; every line reaches `log`
  engine::Log::SetCapture([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
  EXPECT_TRUE(engine::Preferences::Open(folder / prefsName));
  for (const char* s : {spl::scenes::Terms, spl::scenes::AccountManagement, spl::scenes::TutorialSelection,
                        spl::scenes::Dashboard, spl::scenes::AppUpdate, spl::scenes::Feedback, spl::scenes::Credits})
    SceneManager::Register(s, [](engine::Scene&) {});
  spl::AppConfig config;
  config.getApiUrl = getApiUrl;
  config.minLoadingTime = 0;
  config.webRequestTimeout = 5;
  manager = std::make_unique<spl::GameManager>(config);
  feedbackSkipped_ = engine::Connection(manager->FeedbackSkipped, [this] { ++gameControlsHidden; });
}

// The order counts: the connection goes before the manager whose signal it listens to, the manager
// before the HTTP layer its tasks use. The log capture writes into this object and must be gone
// before `log` is.
AppHarness::~AppHarness() {
  feedbackSkipped_.Reset();
  manager.reset();  // cancels whatever still runs
  // Kept-alive connections would hold the server's workers until their time-out.
  engine::Http::Shutdown();
  SceneManager::Shutdown();
  spl::UserSession::Clear();
  engine::Log::SetCapture(nullptr);
  engine::Preferences::Close();
}

bool AppHarness::PumpUntil(const std::function<bool()>& done) {
  const bool ok = nettest::PumpUntil(done, 5, [] {
    if (!SceneManager::RestartPending()) SceneManager::Update();
  });
  EXPECT_TRUE(ok) << "timed out";
  return ok;
}

// The wrapper takes its values as parameters because those are kept in the coroutine frame;
// captures would die with the lambda.
void AppHarness::Await(engine::Task<> task) {
  bool done = false;
  auto wrap = [](engine::Task<> t, bool* d) -> engine::Task<> {
    co_await std::move(t);
    *d = true;
  };
  manager->Tasks().Start(wrap(std::move(task), &done));
  PumpUntil([&] { return done; });
}

// Both counts must be zero together, since a task may send another request after one was answered.
void AppHarness::Settle() {
  PumpUntil([this] { return engine::Http::ActiveCount() == 0 && manager->Tasks().Count() == 0; });
}

// The old scene is dropped first, otherwise the wait would end at once and return its name.
std::string AppHarness::Launch() {
  SceneManager::Shutdown();
  manager->Tasks().Start(manager->LaunchSequence());
  PumpUntil([this] { return SceneManager::Active() || manager->IsConnectionErrorShown(); });
  return SceneManager::Active() ? SceneManager::Active()->Name() : "(error panel)";
}

void AppHarness::SwitchPreferences(const std::string& prefsName) {
  engine::Preferences::Close();
  EXPECT_TRUE(engine::Preferences::Open(folder / prefsName));
}

std::vector<std::string> AppHarness::LogLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const auto& line : log)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

}  // namespace e2e
