// Two server processes on one PostgreSQL database, and the PostgreSQL
// store's schema and connection texts.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "server/pg_store.h"
#include "server/postgres.h"
#include "server/server_fixture.h"
#include "support/child_process.h"
#include "support/pg_cluster.h"

namespace spl::server::testing {
namespace {

const std::string kBinary = std::string(SPL_BUILD_DIR) + "/spielleiter-server";

// One spielleiter-server process on `store`, with its own port.
class Instance {
 public:
  Instance(const std::string& store, const std::filesystem::path& data)
      : child_(kBinary, {"--store", store, "--data", data.string(), "--fast-hash", "--quiet",
                         "--threads", "16"}) {
    std::string line = child_.ReadLine(30);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) == 0) port_ = std::stoi(line.substr(prefix.size()));
    startLine_ = line;
  }
  int Port() const { return port_; }
  const std::string& StartLine() const { return startLine_; }

  nlohmann::json Call(const std::string& call, const Params& params) const {
    std::string target = "/api/" + call + ".php";
    for (std::size_t i = 0; i < params.size(); ++i) {
      target += (i == 0 ? "?" : "&") + params[i].first + "=" + Escape(params[i].second);
    }
    httplib::Client client("127.0.0.1", port_);
    client.set_url_encode(false);
    client.set_read_timeout(20);
    auto result = client.Get(target);
    if (!result || result->status != 200) return nullptr;
    return nlohmann::json::parse(result->body, nullptr, false);
  }
  int Post(const std::string& path, const std::string& body) const {
    httplib::Client client("127.0.0.1", port_);
    auto result = client.Post(path, body, "application/x-www-form-urlencoded");
    return result ? result->status : 0;
  }

 private:
  testsupport::ChildProcess child_;
  int port_ = 0;
  std::string startLine_;
};

Params Head(const std::string& email) {
  return {{"email", email}, {"device", "Pixel 7"}, {"os", "android"}, {"version", "14"},
          {"language", "de"}};
}

int LoginCode(const nlohmann::json& reply) {
  return reply.is_object() && reply.contains("login") ? reply["login"].value("error_code", -100)
                                                      : -100;
}

// Runs `sql` on its own connection; the first row's first value, or "" when
// there is none, or "<failed>".
std::string Sql(const std::string& uri, const std::string& sql) {
  PGconn* conn = PQconnectdb(uri.c_str());
  PGresult* r = PQexec(conn, sql.c_str());
  std::string value = "<failed>";
  if (PQresultStatus(r) == PGRES_COMMAND_OK) value = "";
  if (PQresultStatus(r) == PGRES_TUPLES_OK) value = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
  PQclear(r);
  PQfinish(conn);
  return value;
}

class PostgresInstances : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::PgCluster& pg = testsupport::PgCluster::Shared();
    if (!pg.Installed()) GTEST_SKIP() << pg.Problem();
    ASSERT_TRUE(pg.Running()) << pg.Problem();
    uri_ = pg.NewDatabase();
    ASSERT_FALSE(uri_.empty()) << pg.LastError();
    // Both start at once on the empty database: one creates the schema,
    // the other waits for it. They share one outbox folder, as instances
    // behind one proxy would share a mail spool.
    std::thread second([&] { b_ = std::make_unique<Instance>(uri_, folder_.Path() / "data"); });
    a_ = std::make_unique<Instance>(uri_, folder_.Path() / "data");
    second.join();
    ASSERT_NE(a_->Port(), 0) << a_->StartLine();
    ASSERT_NE(b_->Port(), 0) << b_->StartLine();
  }

  std::string Mail() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "data" / "outbox")) {
      if (entry.path().extension() != ".eml") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      if (text.str().find("/account/reset?token=") != std::string::npos) return text.str();
    }
    return {};
  }

  TempFolder folder_;
  std::string uri_;
  std::unique_ptr<Instance> a_, b_;
};

TEST_F(PostgresInstances, ASessionOfOneIsValidOnTheOtherAndAResetEndsItOnBoth) {
  nlohmann::json created = a_->Call("CreateAccount", [] {
    Params p = Head("geteilt@example.de");
    p.emplace_back("randomPassword", "1");
    return p;
  }());
  ASSERT_EQ(LoginCode(created), 0) << created.dump();
  const std::string sidA = created["sid"];
  const std::string password = created["login"]["createdPassword"];
  nlohmann::json login = b_->Call("Login", [&] {
    Params p = Head("GETEILT@example.de");
    p.emplace_back("password", password);
    return p;
  }());
  ASSERT_EQ(LoginCode(login), 0) << login.dump();
  const std::string sidB = login["sid"];

  // A game started through one instance is finished through the other, once.
  Params game = {{"sid", sidA},          {"variant", "0"},         {"appversion", "1.0"},
                 {"players", "2"},       {"player1_name", "Anna"}, {"player1_color", "0"},
                 {"player2_name", "Ben"}, {"player2_color", "1"}};
  EXPECT_EQ(b_->Call("NewGame", game)["error_code"], 0);
  EXPECT_EQ(a_->Call("NextTurn", {{"sid", sidA}, {"challenge_id", "7"}, {"game", "Quiz0.db"},
                                  {"successful", "1"}, {"joker", "0"}})["error_code"],
            0);
  EXPECT_EQ(a_->Call("FinishGame", {{"sid", sidA}})["error_code"], 0);
  EXPECT_EQ(b_->Call("FinishGame", {{"sid", sidA}})["error_code"], 2);
  EXPECT_EQ(Sql(uri_, "SELECT COUNT(*) FROM turns WHERE game_id IS NOT NULL"), "1");

  for (const Instance* server : {a_.get(), b_.get()}) {
    for (const std::string& sid : {sidA, sidB}) {
      EXPECT_EQ(server->Call("GetFeedback", {{"sid", sid}, {"featureversion", "1"},
                                             {"appversion", "1.0"}})["error_code"],
                0);
    }
  }

  // The reset link mailed by one instance is used on the other.
  ASSERT_EQ(a_->Call("PasswordForgotten", {{"email", "geteilt@example.de"}})["passwordforgotten"]
                ["error_code"],
            0);
  std::string mail = Mail();
  std::size_t at = mail.find("token=");
  ASSERT_NE(at, std::string::npos) << mail;
  std::string token = mail.substr(at + 6, 32);
  const std::string form = "token=" + token + "&password=neues-passwort&password_repeat=neues-passwort";
  EXPECT_EQ(b_->Post("/account/reset", form), 200);
  EXPECT_NE(a_->Post("/account/reset", form), 200);  // a link works once, wherever it is used

  for (const Instance* server : {a_.get(), b_.get()}) {
    for (const std::string& sid : {sidA, sidB}) {
      EXPECT_EQ(server->Call("NextTurn", {{"sid", sid}, {"challenge_id", "8"}, {"game", "Quiz0.db"},
                                          {"successful", "0"}, {"joker", "0"}})["error_code"],
                -1);
    }
  }
  Params relogin = Head("geteilt@example.de");
  relogin.emplace_back("password", "neues-passwort");
  EXPECT_EQ(LoginCode(a_->Call("Login", relogin)), 0);
}

TEST_F(PostgresInstances, ConcurrentWritesFromBothKeepEveryGuarantee) {
  // Creates of one address (in two spellings) from both instances at once:
  // exactly one account per address.
  constexpr int kAddresses = 4, kTries = 8;
  std::atomic<int> created{0}, used{0}, other{0};
  std::vector<std::thread> threads;
  for (int n = 0; n < kAddresses; ++n) {
    for (int t = 0; t < kTries; ++t) {
      threads.emplace_back([&, n, t] {
        std::string email = (t % 2 == 0 ? "zugleich" : "ZUGLEICH") + std::to_string(n) + "@example.de";
        Params p = Head(email);
        p.emplace_back("randomPassword", "1");
        int code = LoginCode((t % 2 == 0 ? a_ : b_)->Call("CreateAccount", p));
        (code == 0 ? created : code == 4 ? used : other)++;
      });
    }
  }
  for (auto& t : threads) t.join();
  threads.clear();
  EXPECT_EQ(created.load(), kAddresses);
  EXPECT_EQ(used.load(), kAddresses * (kTries - 1));
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(Sql(uri_, "SELECT COUNT(*) FROM accounts"), std::to_string(kAddresses));

  // Block-list saves of one list from both at once lose no id.
  nlohmann::json login = a_->Call("CreateAccount", [] {
    Params p = Head("liste@example.de");
    p.emplace_back("randomPassword", "1");
    return p;
  }());
  ASSERT_EQ(LoginCode(login), 0);
  const std::string sid = login["sid"];
  constexpr int kSaves = 24;
  for (int i = 0; i < kSaves; ++i) {
    threads.emplace_back([&, i] {
      (i % 2 == 0 ? a_ : b_)->Call("SaveBlocklistCall", {{"sid", sid}, {"name", "Quiz0.db"},
                                                         {"played_challenges", std::to_string(i)}});
    });
  }
  for (auto& t : threads) t.join();
  nlohmann::json again = b_->Call("Login", [&] {
    Params p = Head("liste@example.de");
    p.emplace_back("password", login["login"]["createdPassword"].get<std::string>());
    return p;
  }());
  ASSERT_EQ(LoginCode(again), 0);
  std::string ids = again["blocklists"]["0"]["challenges"];
  std::set<std::string> seen;
  std::stringstream list(ids);
  for (std::string id; std::getline(list, id, ',');) seen.insert(id);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kSaves)) << ids;
}

TEST(PostgresStore, TheSchemaCarriesItsVersionAndANewerOneIsRefused) {
  testsupport::PgCluster& pg = testsupport::PgCluster::Shared();
  if (!pg.Installed()) GTEST_SKIP() << pg.Problem();
  ASSERT_TRUE(pg.Running()) << pg.Problem();
  const std::string uri = pg.NewDatabase();
  std::string error;
  ASSERT_TRUE(PgStore::Open(uri, 2, nullptr, &error)) << error;
  ASSERT_TRUE(PgStore::Open(uri, 2, nullptr, &error)) << error;  // a second start changes nothing
  EXPECT_EQ(Sql(uri, "SELECT string_agg(version::text, ',') FROM schema_version"),
            std::to_string(PgStore::SchemaVersion()));

  ASSERT_EQ(Sql(uri, "UPDATE schema_version SET version = version + 1"), "");
  EXPECT_FALSE(PgStore::Open(uri, 2, nullptr, &error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;

  // A refused connection names the database, never the password.
  const std::string secret = "postgresql://spl:geheim@/gibtsnicht?host=" + pg.Folder().string();
  EXPECT_FALSE(PgStore::Open(secret, 2, nullptr, &error));
  EXPECT_NE(error.find("gibtsnicht"), std::string::npos) << error;
  EXPECT_EQ(error.find("geheim"), std::string::npos) << error;
}

TEST(PostgresStore, ABrokenConnectionIsReplacedNotReused) {
  testsupport::PgCluster& pg = testsupport::PgCluster::Shared();
  if (!pg.Installed()) GTEST_SKIP() << pg.Problem();
  ASSERT_TRUE(pg.Running()) << pg.Problem();
  const std::string uri = pg.NewDatabase();
  std::string error;
  std::vector<std::string> errors;
  auto store = PgStore::Open(uri, 2, [&](const std::string& e) { errors.push_back(e); }, &error);
  ASSERT_TRUE(store) << error;
  NewAccount account{"bleibt@example.de", "hash", false, kAccountTypeDefault, "A", false};
  std::int64_t id = 0;
  ASSERT_EQ(store->CreateAccount(account, 1'800'000'000, &id), StoreStatus::Ok);

  // The database ends every connection of the store (a restart, a proxy's
  // idle timeout): the call on the dead connection fails, the next ones work.
  ASSERT_NE(Sql(uri, "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
                     " WHERE datname = current_database() AND pid <> pg_backend_pid()"),
            "<failed>");
  StoreStatus status = StoreStatus::Ok;
  store->AccountById(id, &status);
  EXPECT_EQ(status, StoreStatus::Error);
  EXPECT_FALSE(errors.empty());
  // More calls than the pool has connections: none waits for a lost slot.
  for (int i = 0; i < 5; ++i) {
    auto found = store->AccountById(id, &status);
    EXPECT_EQ(status, StoreStatus::Ok) << i;
    EXPECT_TRUE(found && found->email == "bleibt@example.de") << i;
  }
}

TEST(PostgresStore, ArrayValuesCarryAnyTextUnchanged) {
  testsupport::PgCluster& pg = testsupport::PgCluster::Shared();
  if (!pg.Installed()) GTEST_SKIP() << pg.Problem();
  ASSERT_TRUE(pg.Running()) << pg.Problem();
  std::string error;
  auto conn = PgConnection::Connect(pg.Uri(), &error);
  ASSERT_TRUE(conn) << error;
  const std::vector<std::string> texts = {
      "", "NULL", "a,b", "{x}", "\"quoted\"", "back\\slash\\", " padded ", "Übung ✓", "'; --"};
  PgArray array;
  for (const auto& t : texts) array.Add(t);
  array.AddNull();
  static constexpr PgStatement kUnnest{"test_unnest",
                                       "SELECT t, t IS NULL FROM unnest($1::text[]) WITH ORDINALITY"
                                       " AS u(t, n) ORDER BY n"};
  PgResult r = conn->Run(kUnnest, PgParams().Add(array.Text()));
  ASSERT_TRUE(r.Ok()) << r.Error();
  ASSERT_EQ(r.Rows(), static_cast<int>(texts.size()) + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(r.Text(static_cast<int>(i), 0), texts[i]);
    EXPECT_FALSE(r.Bool(static_cast<int>(i), 1)) << texts[i];
  }
  EXPECT_TRUE(r.Bool(static_cast<int>(texts.size()), 1));
}

TEST(PostgresStore, AnswersOfConcurrentCallsAreStoredTogetherAndABadOneFailsAlone) {
  testsupport::PgCluster& pg = testsupport::PgCluster::Shared();
  if (!pg.Installed()) GTEST_SKIP() << pg.Problem();
  ASSERT_TRUE(pg.Running()) << pg.Problem();
  const std::string uri = pg.NewDatabase();
  std::string error;
  auto store = PgStore::Open(uri, 8, nullptr, &error);
  ASSERT_TRUE(store) << error;
  NewAccount account{"spielt@example.de", "hash", false, kAccountTypeDefault, "A", false};
  std::int64_t id = 0;
  ASSERT_EQ(store->CreateAccount(account, 1'800'000'000, &id), StoreStatus::Ok);

  // Many at once, so that they queue behind one another's commits; one of
  // them names an account that does not exist.
  constexpr int kCalls = 48;
  constexpr int kBad = 17;
  std::vector<StoreStatus> results(kCalls, StoreStatus::NotFound);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kCalls; ++i) {
    threads.emplace_back([&, i] {
      Turn turn{i, "Quiz\"" + std::to_string(i) + ".db", i % 2 == 0, i % 3 == 0};
      ++ready;
      while (ready.load() < kCalls) std::this_thread::yield();
      results[i] = store->AddTurn(i == kBad ? id + 1000 : id, std::nullopt, turn, 1'800'000'000 + i);
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kCalls; ++i) {
    EXPECT_EQ(results[i], i == kBad ? StoreStatus::Error : StoreStatus::Ok) << i;
  }
  // Each stored answer with its own values, once.
  EXPECT_EQ(Sql(uri, "SELECT COUNT(*) FROM turns WHERE database_name = 'Quiz\"' || challenge_id || '.db'"
                     " AND successful = (1 - challenge_id % 2) AND joker = (challenge_id % 3 = 0)::int"
                     " AND created_at = 1800000000 + challenge_id AND game_id IS NULL"
                     " AND account_id = " + std::to_string(id)),
            std::to_string(kCalls - 1));
  EXPECT_EQ(Sql(uri, "SELECT COUNT(DISTINCT challenge_id) FROM turns"), std::to_string(kCalls - 1));
}

TEST(StoreLocation, UrisAreShownWithoutTheirPassword) {
  struct Case {
    const char* uri;
    const char* shown;
    bool hasPassword;
  };
  const Case cases[] = {
      {"postgresql://spiel@db.example:5432/spiel", "postgresql://spiel@db.example:5432/spiel", false},
      {"postgresql://spiel:geheim@db.example/spiel", "postgresql://spiel@db.example/spiel", true},
      {"postgres://db.example/spiel?sslmode=verify-full&password=geheim",
       "postgres://db.example/spiel?sslmode=verify-full&password=***", true},
      {"postgresql:///spiel?host=/run/postgresql", "postgresql:///spiel?host=/run/postgresql", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RedactedUri(c.uri), c.shown) << c.uri;
    EXPECT_EQ(UriHasPassword(c.uri), c.hasPassword) << c.uri;
  }
}

}  // namespace
}  // namespace spl::server::testing
