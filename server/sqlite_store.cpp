// The SQLite store's connections, schema, accounts, sessions and link tokens.
// Block lists and the tracking tables are in sqlite_store_tracking.cpp.
#include "server/sqlite_store.h"
#include "server/store_rows.h"

namespace spl::server {

namespace {

// OpenConnection runs these each time because all but the journal mode, which the file remembers,
// hold only for the connection that sets them. Without foreign_keys the ON DELETE clauses below
// would do nothing.
constexpr const char* kPragmas =
    "PRAGMA journal_mode=WAL;"
    // WAL with NORMAL is durable against application crashes; a power cut can
    // lose the last commits, never the file.
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA foreign_keys=ON;"
    // Checkpoints run on the store's own thread (CheckpointLoop), not inside
    // whichever request's commit crosses the threshold.
    "PRAGMA wal_autocheckpoint=0;";

// Runs at each Open; IF NOT EXISTS leaves present tables as they are, so a column changed here
// does not reach an existing database. sessions can refer to games before that table is created
// because SQLite resolves foreign keys only when rows change. NOCASE ignores ASCII case, so ANN
// and ann clash under UNIQUE.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  email_pending TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
  acc_type INTEGER NOT NULL DEFAULT 0,
  password_hash TEXT NOT NULL,
  password_random INTEGER NOT NULL DEFAULT 0,
  act_date TEXT NOT NULL DEFAULT '',
  testgroup TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS accounts_pending ON accounts(email_pending) WHERE email_pending <> '';
CREATE TABLE IF NOT EXISTS profiles (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  sex TEXT NOT NULL DEFAULT '',
  firstname TEXT NOT NULL DEFAULT '',
  lastname TEXT NOT NULL DEFAULT '',
  dob TEXT NOT NULL DEFAULT '',
  street TEXT NOT NULL DEFAULT '',
  zip TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  newsletter INTEGER NOT NULL DEFAULT 0,
  complemented INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS sessions (
  digest TEXT PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  game_id INTEGER REFERENCES games(id) ON DELETE SET NULL,
  device TEXT NOT NULL DEFAULT '',
  os TEXT NOT NULL DEFAULT '',
  version TEXT NOT NULL DEFAULT '',
  language TEXT NOT NULL DEFAULT ''
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE INDEX IF NOT EXISTS sessions_account ON sessions(account_id);
CREATE TABLE IF NOT EXISTS tokens (
  digest TEXT PRIMARY KEY,
  kind INTEGER NOT NULL,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  email TEXT NOT NULL DEFAULT '',
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires_at);
CREATE TABLE IF NOT EXISTS blocklists (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  challenges TEXT NOT NULL DEFAULT '',
  updated_at INTEGER NOT NULL,
  UNIQUE (account_id, name)
);
CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  variant INTEGER NOT NULL,
  app_version TEXT NOT NULL,
  player_count INTEGER NOT NULL,
  started_at INTEGER NOT NULL,
  finished_at INTEGER
);
CREATE TABLE IF NOT EXISTS game_players (
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  color INTEGER NOT NULL,
  PRIMARY KEY (game_id, position)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS turns (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game_id INTEGER REFERENCES games(id) ON DELETE SET NULL,
  challenge_id INTEGER NOT NULL,
  database_name TEXT NOT NULL,
  successful INTEGER NOT NULL,
  joker INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS shares (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  variant TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS newsletter_subscriptions (
  id INTEGER PRIMARY KEY,
  account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  source TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS feedback (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  feature_version INTEGER NOT NULL,
  app_version TEXT NOT NULL,
  player_count INTEGER NOT NULL,
  grade INTEGER NOT NULL,
  option INTEGER,
  comment TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS feedback_account ON feedback(account_id, feature_version);
)sql";


// Statement texts are built once: the cache of each connection keys on them.
const std::string kAccountById = std::string(SPL_ACCOUNT_COLUMNS) + "WHERE a.id = ?1";
const std::string kAccountByEmail = std::string(SPL_ACCOUNT_COLUMNS) + "WHERE a.email = ?1";
// The test for '' repeats the condition of the partial index accounts_pending, which SQLite uses
// only when the query implies that condition. It also keeps an empty argument from matching
// accounts with no pending address.
const std::string kAccountsByPending =
    std::string(SPL_ACCOUNT_COLUMNS) + "WHERE a.email_pending = ?1 AND a.email_pending <> ''";

Account ReadAccount(const Statement& s) {
  return AccountFromRow([&](int column) { return s.ColumnText(column); },
                        [&](int column) { return s.ColumnInt64(column); });
}

}  // namespace

SqliteStore::SqliteStore(std::string path, ErrorSink onError)
    : path_(std::move(path)), onError_(std::move(onError)) {}

// The thread is not joinable when Open failed before starting it. The flag is set under stopMutex_
// so that the thread cannot test it, miss the signal and sleep on; a checkpoint already running is
// waited for.
SqliteStore::~SqliteStore() {
  if (checkpointer_.joinable()) {
    {
      std::lock_guard lock(stopMutex_);
      stopping_ = true;
    }
    stopSignal_.notify_all();
    checkpointer_.join();
  }
  // Closing the last connection checkpoints what is left.
}

// Uses a connection of its own, because one connection serves one thread at a time. Each round
// waits up to 250 ms: a time-out gives false and a checkpoint follows, a stop request gives true
// and ends the loop. If no connection opens, the error goes to the sink and the thread ends.
void SqliteStore::CheckpointLoop() {
  std::string error;
  std::unique_ptr<Database> db = OpenConnection(&error);
  if (!db) {
    if (onError_) onError_("store: no checkpoint connection: " + error);
    return;
  }
  std::unique_lock lock(stopMutex_);
  while (!stopSignal_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stopping_; })) {
    // Unlocked during the disk work so that the destructor can set stopping_ at once; wait_for
    // needs the lock again and tests the flag before it sleeps.
    lock.unlock();
    // PASSIVE copies what no reader still needs and never blocks a writer.
    if (!db->Exec("PRAGMA wal_checkpoint(PASSIVE);")) Fail(*db, "checkpoint");
    lock.lock();
  }
}

// Brings the store up in a fixed order: the schema first, then the writer's connection and queue,
// and the checkpoint thread last, after the steps that can return null. On an early return the
// unique_ptr destroys the half-built store. The connection that made the schema becomes the first
// one in the pool.
std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, ErrorSink onError,
                                   std::string* error) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, std::move(onError)));
  std::unique_ptr<Database> db = store->OpenConnection(error);
  if (!db) return nullptr;
  if (!db->Exec(kSchema)) {
    if (error != nullptr) *error = "cannot create the schema: " + db->LastError();
    return nullptr;
  }
  store->Release(std::move(db));
  std::unique_ptr<Database> writer = store->OpenConnection(error);
  if (!writer) return nullptr;
  store->writes_ = std::make_unique<WriteQueue>(std::move(writer), store->onError_);
  store->checkpointer_ = std::thread([s = store.get()] { s->CheckpointLoop(); });
  return store;
}

std::unique_ptr<Database> SqliteStore::OpenConnection(std::string* error) {
  auto db = std::make_unique<Database>();
  if (!db->Open(path_) || !db->Exec(kPragmas)) {
    if (error != nullptr) *error = "cannot open " + path_ + ": " + db->LastError();
    return nullptr;
  }
  return db;
}

// Reuses the connection returned last, with its compiled statements, or opens one when the pool is
// empty. Opening happens outside poolMutex_ so that slow file work does not block other callers. A
// failure is reported here and leaves the lease empty, which callers must test before use.
SqliteStore::Lease SqliteStore::Acquire() {
  {
    std::lock_guard lock(poolMutex_);
    if (!pool_.empty()) {
      std::unique_ptr<Database> db = std::move(pool_.back());
      pool_.pop_back();
      return Lease(this, std::move(db));
    }
  }
  std::string error;
  std::unique_ptr<Database> db = OpenConnection(&error);
  if (!db && onError_) onError_(error);
  return Lease(this, std::move(db));
}

// The argument must hold a connection: Acquire hands out pool entries unchecked, and callers take
// an empty lease for a failure.
void SqliteStore::Release(std::unique_ptr<Database> db) {
  std::lock_guard lock(poolMutex_);
  pool_.push_back(std::move(db));
}

// Call this directly after the failing step, since LastError describes the connection's latest
// call. The result is always Error, so a job can return it as is.
StoreStatus SqliteStore::Fail(Database& db, const char* what) {
  if (onError_) onError_(std::string("store: ") + what + ": " + db.LastError());
  return StoreStatus::Error;
}

// One step is enough because id and email are unique. A failed Prepare gives an invalid statement,
// whose Step is Error, so callers need no check of their own.
std::optional<Account> SqliteStore::OneAccount(Statement& s, Database& db, StoreStatus* status) {
  switch (s.Step()) {
    case StepResult::Row: SetStatus(status, StoreStatus::Ok); return ReadAccount(s);
    case StepResult::Done: SetStatus(status, StoreStatus::NotFound); return std::nullopt;
    case StepResult::Error: break;
  }
  Fail(db, "account lookup");
  SetStatus(status, StoreStatus::Error);
  return std::nullopt;
}

// The lease is declared before the statement, so the statement is destroyed first and resets while
// this thread still holds the connection. The other readers keep the same order.
std::optional<Account> SqliteStore::AccountById(std::int64_t id, StoreStatus* status) {
  Lease db = Acquire();
  if (!db) {
    SetStatus(status, StoreStatus::Error);
    return std::nullopt;
  }
  Statement s = db->Prepare(kAccountById.c_str());
  s.Bind(1, id);
  return OneAccount(s, *db, status);
}

std::optional<Account> SqliteStore::AccountByEmail(std::string_view email, StoreStatus* status) {
  Lease db = Acquire();
  if (!db) {
    SetStatus(status, StoreStatus::Error);
    return std::nullopt;
  }
  Statement s = db->Prepare(kAccountByEmail.c_str());
  s.Bind(1, email);
  return OneAccount(s, *db, status);
}

// Returns a list because email_pending is not unique: several accounts may wait for the same
// address. No match is Ok with an empty list; an error midway discards the rows read so far, so a
// partial list is never returned.
std::vector<Account> SqliteStore::AccountsByPendingEmail(std::string_view email, StoreStatus* status) {
  std::vector<Account> out;
  Lease db = Acquire();
  if (!db) {
    SetStatus(status, StoreStatus::Error);
    return out;
  }
  Statement s = db->Prepare(kAccountsByPending.c_str());
  s.Bind(1, email);
  for (;;) {
    StepResult r = s.Step();
    if (r == StepResult::Row) {
      out.push_back(ReadAccount(s));
      continue;
    }
    if (r == StepResult::Error) {
      Fail(*db, "pending address lookup");
      SetStatus(status, StoreStatus::Error);
      return {};
    }
    break;
  }
  SetStatus(status, StoreStatus::Ok);
  return out;
}

// Inserts the account and its profile in one job on the write queue. The profile row must exist
// from the start, since UpdateProfile only updates and would answer NotFound without it. The new
// id is handed out only after both inserts succeeded.
StoreStatus SqliteStore::CreateAccount(const NewAccount& account, std::int64_t now, std::int64_t* id) {
  return writes_->Run([&](Database& db) {
    {
      Statement s = db.Prepare(
          "INSERT INTO accounts (email, acc_type, password_hash, password_random, act_date,"
          " testgroup, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
      s.Bind(1, account.email);
      s.Bind(2, account.type);
      s.Bind(3, account.passwordHash);
      s.Bind(4, account.passwordRandom ? 1 : 0);
      // An empty act_date marks an unconfirmed account; ConfirmAccount fills only empty ones.
      s.Bind(5, account.confirmed ? UtcDateTime(now) : std::string());
      s.Bind(6, account.testGroup);
      s.Bind(7, now);
      if (!s.Run()) {
        // A taken address surfaces here through the UNIQUE column, without a separate lookup that
        // another request could overtake.
        if (db.LastErrorIsConstraint()) return StoreStatus::Conflict;
        return Fail(db, "create account");
      }
    }
    std::int64_t newId = db.LastInsertRowId();
    Statement s = db.Prepare("INSERT INTO profiles (account_id, complemented) VALUES (?1, ?2)");
    s.Bind(1, newId);
    s.Bind(2, account.type == kAccountTypePromo ? 1 : 0);
    if (!s.Run()) return Fail(db, "create profile");
    if (id != nullptr) *id = newId;
    return StoreStatus::Ok;
  });
}

// SQLite counts matched rows even when the new value equals the old, so 0 changes means that no
// account has this id. Sessions are left alone; DeleteSessionsOf ends them.
StoreStatus SqliteStore::SetPassword(std::int64_t accountId, const std::string& hash, bool random) {
  return writes_->Run([&](Database& db) {
    Statement s =
        db.Prepare("UPDATE accounts SET password_hash = ?2, password_random = ?3 WHERE id = ?1");
    s.Bind(1, accountId);
    s.Bind(2, hash);
    s.Bind(3, random ? 1 : 0);
    if (!s.Run()) return Fail(db, "set password");
    return db.Changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
  });
}

// Only parks the new address; email stays in force until ConfirmEmailChange replaces it. Empty
// text withdraws a pending change. Uniqueness is not tested here, so two accounts may hold the
// same pending address.
StoreStatus SqliteStore::SetPendingEmail(std::int64_t accountId, std::string_view email) {
  return writes_->Run([&](Database& db) {
    Statement s = db.Prepare("UPDATE accounts SET email_pending = ?2 WHERE id = ?1");
    s.Bind(1, accountId);
    s.Bind(2, email);
    if (!s.Run()) return Fail(db, "set pending address");
    return db.Changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
  });
}

// With the pending address set to A and later to B, confirming A matches no row and gives
// NotFound, as does confirming B a second time. If two accounts wait for the same address, the
// first to confirm gets it and the second hits the UNIQUE column: Conflict, with its row
// unchanged.
StoreStatus SqliteStore::ConfirmEmailChange(std::int64_t accountId, std::string_view email) {
  return writes_->Run([&](Database& db) {
    // SQL evaluates the right-hand sides against the old row, so email receives the pending
    // address although the same statement clears it.
    Statement s = db.Prepare(
        "UPDATE accounts SET email = email_pending, email_pending = ''"
        " WHERE id = ?1 AND email_pending = ?2 AND email_pending <> ''");
    s.Bind(1, accountId);
    s.Bind(2, email);
    if (!s.Run()) {
      if (db.LastErrorIsConstraint()) return StoreStatus::Conflict;
      return Fail(db, "confirm address");
    }
    return db.Changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
  });
}

// The test for an empty act_date keeps the first confirmation date when the call is repeated. Ok
// therefore also covers accounts confirmed earlier and ids that match no row.
StoreStatus SqliteStore::ConfirmAccount(std::int64_t accountId, std::int64_t now) {
  return writes_->Run([&](Database& db) {
    Statement s =
        db.Prepare("UPDATE accounts SET act_date = ?2 WHERE id = ?1 AND act_date = ''");
    s.Bind(1, accountId);
    s.Bind(2, UtcDateTime(now));
    if (!s.Run()) return Fail(db, "confirm account");
    return StoreStatus::Ok;
  });
}

// COALESCE falls back to the stored value for NULL, while a present but empty string overwrites
// it. complemented can only rise: a stored 1 updated with false gives MAX(1, 0) = 1.
StoreStatus SqliteStore::UpdateProfile(std::int64_t accountId, const ProfileUpdate& u) {
  return writes_->Run([&](Database& db) {
    // One fixed statement: an absent field binds NULL and keeps its value.
    Statement s = db.Prepare(
        "UPDATE profiles SET sex = COALESCE(?2, sex), firstname = COALESCE(?3, firstname),"
        " lastname = COALESCE(?4, lastname), dob = COALESCE(?5, dob),"
        " street = COALESCE(?6, street), zip = COALESCE(?7, zip), city = COALESCE(?8, city),"
        " country = COALESCE(?9, country), newsletter = COALESCE(?10, newsletter),"
        " complemented = MAX(complemented, ?11) WHERE account_id = ?1");
    s.Bind(1, accountId);
    // The order must follow the placeholders: these eight texts fill ?2 to ?9, and newsletter and
    // complemented take ?10 and ?11. Swapping two entries would store values in the wrong columns
    // without an error.
    const std::optional<std::string>* texts[] = {&u.sex,    &u.firstname, &u.lastname, &u.dob,
                                                 &u.street, &u.zip,       &u.city,     &u.country};
    int index = 2;
    for (const auto* text : texts) {
      if (text->has_value()) {
        s.Bind(index, **text);
      } else {
        s.BindNull(index);
      }
      ++index;
    }
    if (u.newsletter) {
      s.Bind(10, *u.newsletter ? 1 : 0);
    } else {
      s.BindNull(10);
    }
    s.Bind(11, u.complemented ? 1 : 0);
    if (!s.Run()) return Fail(db, "update profile");
    return db.Changes() > 0 ? StoreStatus::Ok : StoreStatus::NotFound;
  });
}

// The purge uses the same bound as ResolveSession, expires_at <= now, so it removes only sessions
// that no longer resolve. now and ttl must share one unit, since their sum is stored.
StoreStatus SqliteStore::CreateSession(std::string_view digest, std::int64_t accountId,
                                 const ClientInfo& client, std::int64_t now, std::int64_t ttl) {
  return writes_->Run([&](Database& db) {
    {
      // Logins are rare next to tracking calls: a good moment to drop the dead.
      Statement purge = db.Prepare("DELETE FROM sessions WHERE expires_at <= ?1");
      purge.Bind(1, now);
      if (!purge.Run()) return Fail(db, "purge sessions");
    }
    Statement s = db.Prepare(
        "INSERT INTO sessions (digest, account_id, created_at, expires_at, device, os, version,"
        " language) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.Bind(1, digest);
    s.Bind(2, accountId);
    s.Bind(3, now);
    s.Bind(4, now + ttl);
    s.Bind(5, client.device);
    s.Bind(6, client.os);
    s.Bind(7, client.version);
    s.Bind(8, client.language);
    if (!s.Run()) return Fail(db, "create session");
    return StoreStatus::Ok;
  });
}

// Finds a session and slides its end forward while it is in use. To spare the write queue, that
// happens only once more than a tenth of ttl is used up: with ttl 1000 the limit is 900, so 900
// left writes nothing and 899 left moves the end to now + 1000.
std::optional<SessionInfo> SqliteStore::ResolveSession(std::string_view digest, std::int64_t now,
                                                 std::int64_t ttl, StoreStatus* status) {
  Lease db = Acquire();
  if (!db) {
    SetStatus(status, StoreStatus::Error);
    return std::nullopt;
  }
  SessionInfo info;
  std::int64_t expiresAt = 0;
  {
    // The enclosing block ends this read before the write below, so no old snapshot holds back
    // checkpoints while this thread is in the write queue.
    Statement s =
        db->Prepare("SELECT account_id, game_id, expires_at FROM sessions WHERE digest = ?1");
    s.Bind(1, digest);
    StepResult r = s.Step();
    if (r != StepResult::Row) {
      if (r == StepResult::Error) Fail(*db, "session lookup");
      SetStatus(status, r == StepResult::Error ? StoreStatus::Error : StoreStatus::NotFound);
      return std::nullopt;
    }
    info.accountId = s.ColumnInt64(0);
    if (!s.ColumnIsNull(1)) info.gameId = s.ColumnInt64(1);
    expiresAt = s.ColumnInt64(2);
  }
  // An expired row may linger until CreateSession purges it, so the time is tested here; a session
  // ending exactly now is over.
  if (expiresAt <= now) {
    SetStatus(status, StoreStatus::NotFound);
    return std::nullopt;
  }
  if (expiresAt - now < ttl - ttl / 10) {
    // A failed push only shortens the session; the call itself goes on.
    writes_->Run([&](Database& w) {
      // If the session was deleted since the read, this matches no row and does not bring it back.
      Statement s = w.Prepare("UPDATE sessions SET expires_at = ?2 WHERE digest = ?1");
      s.Bind(1, digest);
      s.Bind(2, now + ttl);
      return s.Run() ? StoreStatus::Ok : Fail(w, "extend session");
    });
  }
  SetStatus(status, StoreStatus::Ok);
  return info;
}

StoreStatus SqliteStore::DeleteSessionsOf(std::int64_t accountId) {
  return writes_->Run([&](Database& db) {
    Statement s = db.Prepare("DELETE FROM sessions WHERE account_id = ?1");
    s.Bind(1, accountId);
    return s.Run() ? StoreStatus::Ok : Fail(db, "delete sessions");
  });
}

// The number of the kind is stored, so TokenKind values must keep their meaning for existing
// databases. A digest already present violates the primary key and gives Error, not Conflict.
StoreStatus SqliteStore::AddToken(std::string_view digest, TokenKind kind, std::int64_t accountId,
                            std::string_view email, std::int64_t expiresAt) {
  return writes_->Run([&](Database& db) {
    Statement s = db.Prepare(
        "INSERT INTO tokens (digest, kind, account_id, email, expires_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5)");
    s.Bind(1, digest);
    s.Bind(2, static_cast<int>(kind));
    s.Bind(3, accountId);
    s.Bind(4, email);
    s.Bind(5, expiresAt);
    return s.Run() ? StoreStatus::Ok : Fail(db, "add token");
  });
}

// Checks a token without using it up, so TakeToken can still succeed later. A wrong kind, an
// expired token and a failed read all give nullopt.
std::optional<Token> SqliteStore::PeekToken(std::string_view digest, TokenKind kind, std::int64_t now) {
  Lease db = Acquire();
  if (!db) return std::nullopt;
  Statement s = db->Prepare(
      "SELECT account_id, email FROM tokens WHERE digest = ?1 AND kind = ?2 AND expires_at > ?3");
  s.Bind(1, digest);
  s.Bind(2, static_cast<int>(kind));
  s.Bind(3, now);
  if (s.Step() != StepResult::Row) return std::nullopt;
  return Token{s.ColumnInt64(0), s.ColumnText(1)};
}

// Lookup and deletion run in one job on the single writer connection, so of two simultaneous calls
// for one token the second finds no row. A wrong kind returns before the delete and leaves the
// token usable. The delete also sweeps out expired tokens of every kind.
std::optional<Token> SqliteStore::TakeToken(std::string_view digest, TokenKind kind, std::int64_t now) {
  std::optional<Token> token;
  writes_->Run([&](Database& db) {
    {
      Statement s = db.Prepare(
          "SELECT account_id, email FROM tokens"
          " WHERE digest = ?1 AND kind = ?2 AND expires_at > ?3");
      s.Bind(1, digest);
      s.Bind(2, static_cast<int>(kind));
      s.Bind(3, now);
      if (s.Step() != StepResult::Row) return StoreStatus::NotFound;
      token = Token{s.ColumnInt64(0), s.ColumnText(1)};
    }
    Statement s = db.Prepare("DELETE FROM tokens WHERE digest = ?1 OR expires_at <= ?2");
    s.Bind(1, digest);
    s.Bind(2, now);
    if (s.Run()) return StoreStatus::Ok;
    // After a failed delete the token may still be in the table, so it must not count as taken.
    token.reset();
    return Fail(db, "take token");
  });
  return token;
}

}  // namespace spl::server
