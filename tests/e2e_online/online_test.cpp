/*
 * Brings up the app against a running test server and gives the tests shortcuts for accounts,
 * access-log counts and a started game. SetUp needs the server first, because the app's descriptor
 * address is built from its base URL; TearDown goes the opposite way. The relay runs its own
 * listener thread, notes each GET target under a mutex and passes the request on, so a test can
 * point the API address at it and read the targets afterwards.
 */
#include "e2e_online/online_test.h"

#include "app/shared/custom_player_prefs.h"
#include "app/shared/utility.h"
#include "game/game_catalog.h"
#include "support/question_db.h"
#include "engine/net/http.h"
#include "online/account_calls.h"

namespace e2e {

void OnlineTest::SetUp() {
  ServerTest::SetUp();
  // A skip or fatal failure in the base SetUp only returns from that function, so it must be
  // checked before server_ is used.
  if (IsSkipped() || HasFatalFailure()) return;
  app = std::make_unique<AppHarness>(folder_.Path(), server_->BaseUrl() + "/api.json");
  ASSERT_EQ(app->Launch(), "Terms");  // a fresh install: no credentials, terms not yet accepted
  ASSERT_EQ(app->manager->ApiUrl(), server_->BaseUrl() + "/api");
}

void OnlineTest::TearDown() {
  app.reset();
  ServerTest::TearDown();
}

std::string OnlineTest::SignUp(const std::string& email) {
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
  EXPECT_EQ(app->Await(spl::account::CreateAccount(email)), 0) << email;
  return spl::CustomPlayerPrefs::Password();
}

std::int64_t OnlineTest::AccountId(const std::string& email) const {
  return SqlInt("SELECT id FROM accounts WHERE email = ?", {email});
}

std::size_t OnlineTest::ApiCallsSeen() {
  std::size_t n = 0;
  for (const auto& line : LogLines())
    if (line.find(" /api/") != std::string::npos) ++n;
  return n;
}

void OnlineTest::StartGame(const std::vector<std::pair<std::string, int>>& players) {
  std::string error;
  auto catalog = spl::GameCatalog::LoadFile(std::string(SPL_SOURCE_DIR) + "/data/config/game.json", &error);
  ASSERT_TRUE(catalog) << error;
  spl::GameCatalog::Install(std::move(*catalog));
  const std::filesystem::path databases = folder_.Path() / "databases";
  std::filesystem::create_directories(databases);
  spl::Utility::SetDatabaseFolder(databases.string());
  for (const auto& kind : spl::GameCatalog::Current().Kinds())
    testsupport::WriteQuestionDb((databases / (kind->databaseRoot + ".db")).string(), testsupport::Undated(20));
  std::vector<spl::PlayerPtr> list;
  for (const auto& [name, id] : players) {
    auto p = std::make_shared<spl::Player>();
    // The size before push_back gives indices 0, 1, 2 in list order, independent of the colour id.
    p->Index = static_cast<int>(list.size());
    p->Id = id;
    p->Name = name;
    p->AnchorInfo.Order = p->Index;
    list.push_back(p);
  }
  app->manager->PrepareGame(false, spl::GameCatalog::Current().baseGame);
  app->manager->SetPlayers(std::move(list));
  ASSERT_TRUE(app->manager->StartGame()) << app->manager->StartGameError();
}

Relay::Relay(int serverPort) : serverPort_(serverPort) {
  server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    {
      // The lock covers only the push, so Targets() need not wait for the forwarded call.
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
    }
    httplib::Client client("127.0.0.1", serverPort_);
    // The target is already escaped; encoding it again could change what the server receives.
    client.set_url_encode(false);
    if (auto r = client.Get(req.target)) {
      res.status = r->status;
      res.set_content(r->body, r->get_header_value("Content-Type"));
    } else {
      res.status = 502;
    }
  });
  // Binding before the thread starts makes port_ known once the constructor returns. If binding
  // fails, no thread is started.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
}

Relay::~Relay() {
  engine::Http::Shutdown();
  // stop() makes the listener return, so the join can finish; destroying a joinable thread would
  // terminate the program.
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string Relay::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> Relay::Targets() {
  std::lock_guard lock(mutex_);
  return targets_;
}

}  // namespace e2e
