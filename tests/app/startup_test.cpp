// Start-up against a loopback server that answers the API descriptor and the
// launch login: every way to the first screen.
#include <gtest/gtest.h>

#include "app/shared/custom_player_prefs.h"
#include "app/game_manager.h"
#include "app/scene_names.h"
#include "engine/net/net_test_support.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/preferences.h"
#include "online/user_session.h"

using namespace spl;
using engine::SceneManager;

namespace {

// Gives each test a GameManager with its own preference file and a local server. The flags below
// steer the server's answers and are read at each request, so a test can set them after SetUp.
// What the server received is kept for the tests to check.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::PrepareProcess();
    ASSERT_TRUE(engine::Preferences::Open(dir.path() / "preferences.sqlite"));
    server.server().Get("/api.json", [this](const httplib::Request&, httplib::Response& res) {
      ++descriptorCalls;
      if (descriptorDown) {
        res.status = 503;
        return;
      }
      // The launch address comes from this answer, so the login call reaches the second handler
      // only if the descriptor was read.
      res.set_content(nlohmann::json{{"api_supported", apiSupported}, {"api_url", Base() + "/api"}}.dump(),
                      "application/json");
    });
    server.server().Get("/api/Launch.php", [this](const httplib::Request& req, httplib::Response& res) {
      launchQuery = req.params;
      // The one password the server accepts; any other gets error code 2 with the same session id
      // and the rest of the answer.
      const bool ok = req.get_param_value("password") == "richtig";
      res.set_content(nlohmann::json{{"sid", "s-1"},
                                     {"login",
                                      {{"error_code", ok ? 0 : 2},
                                       {"email", req.get_param_value("email")},
                                       {"email_old", "alt@example.org"},
                                       {"password_random", randomPassword ? 1 : 0}}}}
                          .dump(),
                      "application/json");
    });
    // Has to come before the config below, because Base() needs the port the server got.
    ASSERT_TRUE(server.Start());
    for (const char* s : {scenes::Terms, scenes::AccountManagement, scenes::TutorialSelection, scenes::Dashboard,
                          scenes::AppUpdate})
      SceneManager::Register(s, [](engine::Scene&) {});
    AppConfig config;
    config.getApiUrl = Base() + "/api.json";
    // No artificial wait; the test of the minimum time sets its own.
    config.minLoadingTime = 0;
    manager = std::make_unique<GameManager>(config);
  }
  void TearDown() override {
    // The manager goes first, while the scenes, session and preferences its tasks work with are
    // still there.
    manager.reset();
    SceneManager::Shutdown();
    UserSession::Clear();
    engine::Preferences::Close();
  }
  std::string Base() { return "http://127.0.0.1:" + std::to_string(server.port()); }

  // Runs the launch until a first screen is active or the error panel shows.
  std::string Run(engine::Task<> task) {
    manager->Tasks().Start(std::move(task));
    // Gives up after 10 seconds, and then the name returned is "(error panel)" too, so tests that
    // expect the panel also check something else.
    nettest::PumpUntil([&] { return SceneManager::Active() || manager->IsConnectionErrorShown(); }, 10,
                       [] { SceneManager::Update(); });
    return SceneManager::Active() ? SceneManager::Active()->Name() : "(error panel)";
  }

  nettest::TempDir dir;
  nettest::LoopbackServer server;
  std::unique_ptr<GameManager> manager;
  bool apiSupported = true, descriptorDown = false, randomPassword = false;
  int descriptorCalls = 0;
  // Parameters of the last launch login; empty means that no such call was made.
  httplib::Params launchQuery;
};

}  // namespace

TEST_F(Startup, FreshInstallShowsTheTerms) {
  EXPECT_EQ(Run(manager->LaunchSequence()), "Terms");
  EXPECT_FALSE(manager->ApiUrl().empty());
}

TEST_F(Startup, NoCredentialsLeadToAccountManagementWithoutALoginCall) {
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  EXPECT_EQ(Run(manager->LaunchSequence()), "AccountManagement");
  EXPECT_TRUE(launchQuery.empty());
  EXPECT_EQ(manager->GetUser(), nullptr);
}

TEST_F(Startup, AcceptedCredentialsLogInSilently) {
  struct Case { bool seen; const char* scene; bool popUp; };
  // The second round reuses the manager and the server, so everything the first one left has to be
  // set again or cleared.
  for (auto c : {Case{true, "Dashboard", true}, Case{false, "TutorialSelection", false}}) {
    CustomPlayerPrefs::SetHasAgreedToTerms(true);
    CustomPlayerPrefs::SetHasSeenTutorialSelection(c.seen);
    CustomPlayerPrefs::SaveLoginCredentials("eva+spiel@example.org", "richtig");
    CustomPlayerPrefs::SetEmailAddressOld("vorher@example.org");
    EXPECT_EQ(Run(manager->LaunchSequence()), c.scene);
    ASSERT_NE(manager->GetUser(), nullptr);
    EXPECT_EQ(manager->GetUser()->sessionId, "s-1");
    EXPECT_EQ(manager->InitialChoice()->dashboardPopUpAllowed, c.popUp);
    EXPECT_EQ(launchQuery.find("email")->second, "eva+spiel@example.org");  // decoded by the server: escaped right
    EXPECT_EQ(launchQuery.find("email_old")->second, "vorher@example.org");
    EXPECT_EQ(CustomPlayerPrefs::EmailAddressOld(), "alt@example.org");
    // A scene still active would end the next Run at once, with the name from this round.
    SceneManager::Shutdown();
    UserSession::Clear();
  }
}

TEST_F(Startup, AServerGeneratedPasswordLeadsToAccountManagement) {
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  CustomPlayerPrefs::SetHasSeenTutorialSelection(true);
  CustomPlayerPrefs::SaveLoginCredentials("eva@example.org", "richtig");
  randomPassword = true;
  EXPECT_EQ(Run(manager->LaunchSequence()), "AccountManagement");
  ASSERT_NE(manager->GetUser(), nullptr);
  // The login itself worked, so there is a user, unlike after a rejected one; both end at the same
  // screen.
  EXPECT_TRUE(manager->GetUser()->hasRandomPassword);
}

TEST_F(Startup, ARejectedLoginLeavesNoUser) {
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  // Any password but "richtig" is rejected by the fixture's server.
  CustomPlayerPrefs::SaveLoginCredentials("eva@example.org", "falsch");
  EXPECT_EQ(Run(manager->LaunchSequence()), "AccountManagement");
  EXPECT_EQ(manager->GetUser(), nullptr);
}

TEST_F(Startup, FailedDescriptorOffersRetryAndOffline) {
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  descriptorDown = true;
  EXPECT_EQ(Run(manager->LaunchSequence()), "(error panel)");
  // The launch stops at the panel and loads no scene until the player chooses.
  EXPECT_EQ(SceneManager::Count(), 0);
  // Retry repeats the descriptor request.
  manager->OnRetryClick();
  // Also needed for the next line: Run returns at once while the panel is shown.
  EXPECT_FALSE(manager->IsConnectionErrorShown());
  // The empty task starts nothing; Run only pumps on what the click has set going.
  EXPECT_EQ(Run(engine::Task<>()), "(error panel)");
  EXPECT_EQ(descriptorCalls, 2);
  // Offline goes on without the server.
  manager->OnOfflineClick();
  // The terms are accepted and the tutorial selection not yet seen, so offline play starts there.
  EXPECT_EQ(Run(engine::Task<>()), "TutorialSelection");
  EXPECT_TRUE(manager->IsOffline);
  EXPECT_TRUE(manager->ApiUrl().empty());
}

TEST_F(Startup, AnUnsupportedVersionLeadsToTheUpdateScreen) {
  apiSupported = false;
  CustomPlayerPrefs::SetHasAgreedToTerms(true);
  CustomPlayerPrefs::SaveLoginCredentials("eva@example.org", "richtig");
  EXPECT_EQ(Run(manager->LaunchSequence()), "AppUpdate");
  // Valid credentials are stored, but an unsupported version must not even try the login.
  EXPECT_TRUE(launchQuery.empty());
  EXPECT_FALSE(manager->InitialChoice()->loadAssetBundles);
}

TEST_F(Startup, TheLoadingScreenStaysForTheMinimumTime) {
  // The manager takes its config when it is created, so the changed copy needs a new manager.
  AppConfig config = manager->Config();
  config.minLoadingTime = 1.5;
  manager = std::make_unique<GameManager>(config);
  bool hidden = false;
  // Set on the new manager, before the launch starts. The hook returns an empty WaitFor, so that
  // no animation adds to the time measured.
  manager->hideLoadingScreen = [&](bool) -> WaitFor {
    hidden = true;
    return nullptr;
  };
  const double start = engine::Time::Unscaled();
  EXPECT_EQ(Run(manager->LaunchSequence()), "Terms");
  EXPECT_TRUE(hidden);
  // Terms are reached without a login, so the local server's quick answer alone would stay far
  // below 1.5 s.
  EXPECT_GE(engine::Time::Unscaled() - start, 1.5);
}
