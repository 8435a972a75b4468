/*
 * Runs a real game server for a test and gives the test ways to talk to it and look behind it.
 * SetUp picks the store, fills config_ and starts the server; requests go out through short-lived
 * HTTP clients and come back through Answered, which counts them and turns them into a Reply.
 * SqlInt and SqlText read the store on a connection of their own, past the server. The clock and
 * log callbacks share members of the fixture with the server's threads, so the server has to be
 * stopped before the fixture goes away.
 */
#include "server/server_fixture.h"

#include "support/pg_cluster.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <fstream>
#include <sstream>

namespace spl::server::testing {

namespace {

Reply ToReply(const httplib::Result& result) {
  Reply reply;
  // Leaves status at 0, which is how a test tells a missing answer from an HTTP error.
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  reply.headers = result->headers;
  // The last argument turns exceptions off: a body that is not JSON gives a "discarded" value,
  // replaced by null below so that tests can simply ask is_object().
  reply.json = nlohmann::json::parse(result->body, nullptr, false);
  if (reply.json.is_discarded()) reply.json = nullptr;
  return reply;
}

}  // namespace

// A missing header and an empty one both give an empty string.
std::string Reply::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

std::string Escape(const std::string& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Bytes are taken as unsigned so that the shift below stays within kHex. The two UTF-8 bytes of
  // "ö", C3 B6, become "%c3%b6".
  for (unsigned char c : value) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~' || c == '*';
    if (c == ' ') {
      out += '+';
    } else if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "spl-server-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
  char* made = mkdtemp(pattern.data());
  // On failure the path stays empty; SetUp checks for that, and the destructor then removes
  // nothing.
  path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The overload with an error code reports a failed removal there instead of throwing out of a
  // destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool ServerTest::UsesPostgres() {
  const char* store = getenv("SPL_TEST_STORE");
  return store != nullptr && std::string_view(store) == "postgresql";
}

namespace {

// SQLite's group_concat (with and without a separator) and instr, so that
// one check reads both stores. In template1, so every new database has them.
constexpr const char* kSqliteFunctions = R"sql(
CREATE FUNCTION group_concat_step(acc text, value text, sep text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN value IS NULL THEN acc WHEN acc IS NULL THEN value ELSE acc || sep || value END $$;
CREATE FUNCTION group_concat_step(acc text, value text) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$ SELECT group_concat_step(acc, value, ',') $$;
CREATE AGGREGATE group_concat(text, text) (SFUNC = group_concat_step, STYPE = text);
CREATE AGGREGATE group_concat(text) (SFUNC = group_concat_step, STYPE = text);
CREATE FUNCTION instr(haystack text, needle text) RETURNS integer
  LANGUAGE sql IMMUTABLE AS $$ SELECT strpos(haystack, needle) $$;
)sql";

}  // namespace

void ServerTest::SetUp() {
  ASSERT_FALSE(folder_.Path().empty());
  if (UsesPostgres()) {
    testsupport::PgCluster& pg = testsupport::PgCluster::Shared();
    // A missing installation skips the test, while an installed cluster that does not run fails
    // it. Both leave SetUp before server_ exists.
    if (!pg.Installed()) GTEST_SKIP() << pg.Problem();
    ASSERT_TRUE(pg.Running()) << pg.Problem();
    // Once per process: the cluster is shared by the tests, and a second CREATE FUNCTION with the
    // same signature would fail. The flag is set after success, so a failed attempt is repeated by
    // the next test.
    static bool prepared = false;
    if (!prepared) {
      ASSERT_TRUE(pg.Exec("template1", kSqliteFunctions)) << pg.LastError();
      prepared = true;
    }
    storeUri_ = pg.NewDatabase();
    ASSERT_FALSE(storeUri_.empty()) << pg.LastError();
    config_.store = storeUri_;
  }
  dataDir_ = folder_.Path() / "data";
  contentDir_ = folder_.Path() / "content";
  std::filesystem::create_directories(contentDir_ / "Android");
  config_.dataDir = dataDir_;
  config_.contentDir = contentDir_;
  config_.fastHash = true;
  config_.threads = 8;
  config_.sessionTtl = 3600;
  // Called by the server whenever it wants the time; now_ is atomic because AdvanceClock changes
  // it from the test's thread.
  config_.clock = [this] { return now_.load(); };
  config_.log = [this](std::string_view line) {
    {
      // Held just for the append, and released before the notify so that a waiting LogLines can
      // take it at once.
      std::lock_guard lock(logMutex_);
      logLines_.emplace_back(line);
    }
    logged_.notify_all();
  };
  server_ = std::make_unique<GameServer>(config_);
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
}

void ServerTest::TearDown() {
  // server_ is null when SetUp was skipped or failed early. Stopping here matters: now_, the mutex
  // and the log lines are declared after server_, so they would be destroyed before it while the
  // callbacks still use them.
  if (server_) server_->Stop();
  server_.reset();
}

// Needs a running server. The change is made to config_ itself, so it also holds for later
// restarts; clock, log lines and the count of answers carry over. Helpers ask for the port at each
// request, so a new port does no harm.
void ServerTest::Restart(const std::function<void(ServerConfig&)>& change) {
  server_->Stop();
  server_.reset();
  change(config_);
  server_ = std::make_unique<GameServer>(config_);
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
}

Reply ServerTest::Get(const std::string& path, const Params& params) {
  std::string target = path;
  for (std::size_t i = 0; i < params.size(); ++i) {
    target += i == 0 ? '?' : '&';
    target += params[i].first + "=" + Escape(params[i].second);
  }
  return GetRaw(target);
}

Reply ServerTest::GetRaw(const std::string& target) {
  httplib::Client client("127.0.0.1", server_->Port());
  client.set_url_encode(false);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return Answered(client.Get(target));
}

Reply ServerTest::Head(const std::string& target) {
  httplib::Client client("127.0.0.1", server_->Port());
  client.set_url_encode(false);
  return Answered(client.Head(target));
}

Reply ServerTest::Post(const std::string& path, const std::string& body,
                       const std::string& contentType) {
  httplib::Client client("127.0.0.1", server_->Port());
  client.set_url_encode(false);
  return Answered(client.Post(path, body, contentType));
}

Params ServerTest::LoginParams(const std::string& email) const {
  return {{"email", email}, {"device", "Pixel 7"}, {"os", "android"},
          {"version", "Android OS 14 / API-34"}, {"language", "de"}};
}

ServerTest::Created ServerTest::CreateAccount(const std::string& email) {
  Params params = LoginParams(email);
  params.emplace_back("randomPassword", "1");
  Reply reply = Get("/api/CreateAccount.php", params);
  Created created;
  EXPECT_EQ(reply.status, 200) << reply.body;
  // The object check comes first, as indexing by name throws on other JSON types such as arrays. A
  // missing "login" reads as null, which differs from 0 and counts as refused.
  if (!reply.json.is_object() || reply.json["login"]["error_code"] != 0) {
    // Does not end the test: the caller goes on with an empty sid and id 0.
    ADD_FAILURE() << "CreateAccount refused: " << reply.body;
    return created;
  }
  created.sid = reply.json["sid"];
  created.password = reply.json["login"]["createdPassword"];
  // The id arrives as a JSON string, hence the detour over text.
  created.id = std::stoll(reply.json["login"]["id"].get<std::string>());
  return created;
}

Reply ServerTest::Login(const std::string& email, const std::string& password) {
  Params params = LoginParams(email);
  params.emplace_back("password", password);
  return Get("/api/Login.php", params);
}

std::vector<std::string> ServerTest::Mails() const {
  std::vector<std::filesystem::path> files;
  // Throws when the outbox folder does not exist.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir_ / "outbox")) {
    if (entry.path().extension() == ".eml") files.push_back(entry.path());
  }
  // Names start with the send time; the clock is manual, so compare the
  // modification times too.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    auto ta = std::filesystem::last_write_time(a), tb = std::filesystem::last_write_time(b);
    // Equal times fall back to the path, so the order is the same on each run.
    return ta != tb ? ta < tb : a < b;
  });
  std::vector<std::string> mails;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    mails.push_back(text.str());
  }
  return mails;
}

std::string ServerTest::LinkIn(const std::string& mail, const std::string& pathPart) const {
  std::size_t at = mail.find(pathPart);
  if (at == std::string::npos) return {};
  std::size_t end = mail.find_first_of(" \r\n", at);
  return mail.substr(at, end - at);
}

namespace {

// Runs `sql` with text arguments and hands the first row to `read`.
template <typename Read>
void QueryFirstRow(const std::filesystem::path& file, const std::string& sql,
                   const std::vector<std::string>& args, Read read) {
  sqlite3* db = nullptr;
  // Read-only, so a check cannot change the store. A failed assertion leaves just this function;
  // the caller then keeps the value it started with.
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // The server may be writing at the same moment; wait up to two seconds for its lock.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  for (std::size_t i = 0; i < args.size(); ++i) {
    // SQLite numbers parameters from 1.
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
  }
  // Without a row `read` is not called, and the caller's preset value shows through.
  if (sqlite3_step(stmt) == SQLITE_ROW) read(stmt);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// "?" and "?N" placeholders as PostgreSQL's "$N" (outside quoted text).
std::string DollarPlaceholders(const std::string& sql) {
  std::string out;
  int next = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    // A doubled quote inside a text toggles twice and so changes nothing: "a = ? AND b = '?' AND c
    // = ?" becomes "a = $1 AND b = '?' AND c = $2".
    if (c == '\'') quoted = !quoted;
    if (c != '?' || quoted) {
      out += c;
      continue;
    }
    std::size_t digits = i + 1;
    while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits]))) ++digits;
    out += '$';
    // A number that is given is kept, a bare "?" takes the next count. Numbered ones do not
    // advance the count, so a query should keep to one form.
    out += digits > i + 1 ? sql.substr(i + 1, digits - i - 1) : std::to_string(++next);
    // The loop's own increment then lands on the first character after the digits.
    i = digits - 1;
  }
  return out;
}

// The first row's first value as text; nullopt for NULL, "<no row>" when
// there is none.
std::optional<std::string> PostgresFirstValue(const std::string& uri, const std::string& sql,
                                              const std::vector<std::string>& args) {
  PGconn* conn = PQconnectdb(uri.c_str());
  std::optional<std::string> value = "<no row>";
  if (PQstatus(conn) != CONNECTION_OK) {
    ADD_FAILURE() << PQerrorMessage(conn);
    // A failed connection still owns memory and has to be finished too.
    PQfinish(conn);
    return value;
  }
  std::vector<const char*> values;
  // Pointers into `args`, which outlives the call below. No types are passed, so PostgreSQL infers
  // them, and the final 0 asks for results as text.
  for (const auto& a : args) values.push_back(a.c_str());
  PGresult* r = PQexecParams(conn, DollarPlaceholders(sql).c_str(), static_cast<int>(values.size()),
                             nullptr, values.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
  } else if (PQntuples(r) > 0) {
    // PQgetvalue gives an empty string for NULL, so NULL has to be asked for separately.
    if (PQgetisnull(r, 0, 0)) {
      value.reset();
    } else {
      // Copied into the string before PQclear frees the result.
      value = PQgetvalue(r, 0, 0);
    }
  }
  PQclear(r);
  PQfinish(conn);
  return value;
}

}  // namespace

std::int64_t ServerTest::SqlInt(const std::string& sql, const std::vector<std::string>& args) const {
  // Stays when there is no row, so a missing row does not look like a count of 0.
  std::int64_t value = -999;
  if (!storeUri_.empty()) {
    std::optional<std::string> text = PostgresFirstValue(storeUri_, sql, args);
    // NULL reads as 0, as sqlite3_column_int64 does, and PostgreSQL's "t" and "f" become the 1 and
    // 0 that SQLite gives for a boolean.
    if (!text || *text == "f") return 0;
    if (*text == "t") return 1;
    if (*text == "<no row>") return value;
    return std::stoll(*text);
  }
  QueryFirstRow(dataDir_ / "server.sqlite", sql, args,
                [&](sqlite3_stmt* stmt) { value = sqlite3_column_int64(stmt, 0); });
  return value;
}

std::string ServerTest::SqlText(const std::string& sql, const std::vector<std::string>& args) const {
  if (!storeUri_.empty()) return PostgresFirstValue(storeUri_, sql, args).value_or("<null>");
  std::string value = "<no row>";
  QueryFirstRow(dataDir_ / "server.sqlite", sql, args, [&](sqlite3_stmt* stmt) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // The pointer belongs to the statement, so the text is copied before QueryFirstRow finalizes
    // it.
    value = text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
  });
  return value;
}

Reply ServerTest::Answered(const httplib::Result& result) {
  // Counted before the test sees the reply, so a LogLines call after it waits for this request
  // too. Requests without an answer are left out, as no access line can be relied on for them.
  if (result) ++answered_;
  return ToReply(result);
}

std::vector<std::string> ServerTest::LogLines() {
  std::unique_lock lock(logMutex_);
  // Without an access log the awaited lines would not come, and the wait would run to its end.
  if (config_.accessLog) {
    const auto accessLines = [this] {
      int n = 0;
      // Counts lines that start with the client address and a quote; other log lines do not match.
      for (const std::string& line : logLines_) n += line.rfind("127.0.0.1 \"", 0) == 0;
      return n;
    };
    // Gives up after ten seconds and returns what is there, so a missing line shows up in the
    // test's own check.
    logged_.wait_for(lock, std::chrono::seconds(10), [&] { return accessLines() >= answered_.load(); });
  }
  return logLines_;
}

}  // namespace spl::server::testing
