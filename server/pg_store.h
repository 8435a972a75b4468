// pg_store.h — the store in a PostgreSQL database, shared by any number of
// server processes.
//
// `PgStore::Open` connects, creates the schema or brings it up to date (the
// version is kept in the table "schema_version"; an advisory lock lets only
// one process migrate at a time, so several instances may start at once) and
// refuses a database whose schema is newer than this server knows.
//
// All state lives in the database, nothing in the process: a session made
// by one instance is valid on every other, and ending sessions (a password
// reset) ends them everywhere. Each call is one transaction on a connection
// of its own, leased from a pool of at most `connections`; a deadlock or
// serialization failure runs the transaction again (at most three times).
// Answers (AddTurn), the one write of a running game, are the exception:
// those of concurrent calls share one INSERT and its commit
// (group_commit.h), and each call returns only once that commit is done.
// E-mail uniqueness is a unique index on the address folded to ASCII lower
// case, so of two creates of one address at once exactly one commits.
//
// Statements that must see one consistent row take it with FOR UPDATE
// (block-list merge); one-time tokens are taken by a DELETE ... RETURNING,
// so two instances can never both take one.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/group_commit.h"
#include "server/postgres.h"
#include "server/store.h"

namespace spl::server {

class PgStore final : public Store {
 public:
  // `uri` is a libpq connection URI ("postgresql://user@host:5432/db");
  // a password belongs in ~/.pgpass or PGPASSWORD, not in the URI.
  static std::unique_ptr<PgStore> Open(const std::string& uri, int connections,
                                       ErrorSink onError, std::string* error);
  // The schema version this server creates and understands.
  static int SchemaVersion();
  ~PgStore() override;
  PgStore(const PgStore&) = delete;
  PgStore& operator=(const PgStore&) = delete;

  std::optional<Account> AccountById(std::int64_t id, StoreStatus* status = nullptr) override;
  std::optional<Account> AccountByEmail(std::string_view email,
                                        StoreStatus* status = nullptr) override;
  std::vector<Account> AccountsByPendingEmail(std::string_view email,
                                              StoreStatus* status = nullptr) override;
  StoreStatus CreateAccount(const NewAccount& account, std::int64_t now,
                            std::int64_t* id) override;
  StoreStatus SetPassword(std::int64_t accountId, const std::string& hash, bool random) override;
  StoreStatus SetPendingEmail(std::int64_t accountId, std::string_view email) override;
  StoreStatus ConfirmEmailChange(std::int64_t accountId, std::string_view email) override;
  StoreStatus ConfirmAccount(std::int64_t accountId, std::int64_t now) override;
  StoreStatus UpdateProfile(std::int64_t accountId, const ProfileUpdate& update) override;

  StoreStatus CreateSession(std::string_view digest, std::int64_t accountId,
                            const ClientInfo& client, std::int64_t now, std::int64_t ttl) override;
  std::optional<SessionInfo> ResolveSession(std::string_view digest, std::int64_t now,
                                            std::int64_t ttl,
                                            StoreStatus* status = nullptr) override;
  StoreStatus DeleteSessionsOf(std::int64_t accountId) override;

  StoreStatus AddToken(std::string_view digest, TokenKind kind, std::int64_t accountId,
                       std::string_view email, std::int64_t expiresAt) override;
  std::optional<Token> TakeToken(std::string_view digest, TokenKind kind,
                                 std::int64_t now) override;
  std::optional<Token> PeekToken(std::string_view digest, TokenKind kind,
                                 std::int64_t now) override;

  StoreStatus MergeBlockList(std::int64_t accountId, std::string_view name,
                             std::string_view challenges, std::int64_t now) override;
  std::vector<BlockList> BlockLists(std::int64_t accountId,
                                    StoreStatus* status = nullptr) override;

  StoreStatus StartGame(std::string_view sessionDigest, std::int64_t accountId,
                        const GameStart& game, std::int64_t now, std::int64_t* gameId) override;
  StoreStatus AddTurn(std::int64_t accountId, std::optional<std::int64_t> gameId,
                      const Turn& turn, std::int64_t now) override;
  StoreStatus FinishGame(std::string_view sessionDigest, std::int64_t now) override;
  StoreStatus AddShare(std::int64_t accountId, std::string_view variant,
                       std::int64_t now) override;
  StoreStatus AddSubscription(std::int64_t accountId, std::string_view email,
                              std::string_view source, std::int64_t now) override;
  StoreStatus AddFeedback(std::int64_t accountId, const Feedback& feedback,
                          std::int64_t now) override;
  std::optional<FeedbackState> GetFeedbackState(std::int64_t accountId,
                                                int featureVersion) override;

 private:
  // One connection, back to the pool when the lease ends (or dropped, when
  // it broke or was left inside a transaction).
  class Lease {
   public:
    Lease(PgStore* store, std::unique_ptr<PgConnection> conn)
        : store_(store), conn_(std::move(conn)) {}
    Lease(Lease&&) = default;
    ~Lease() {
      if (store_ != nullptr) store_->Release(std::move(conn_));
    }
    explicit operator bool() const { return conn_ != nullptr; }
    PgConnection& operator*() const { return *conn_; }
    PgConnection* operator->() const { return conn_.get(); }

   private:
    PgStore* store_;
    std::unique_ptr<PgConnection> conn_;
  };

  struct TurnRow {
    std::int64_t accountId;
    std::optional<std::int64_t> gameId;
    const Turn* turn;
    std::int64_t now;
  };

  PgStore(std::string uri, int connections, ErrorSink onError);
  GroupResult WriteTurns(std::span<const TurnRow* const> rows);
  bool Migrate(PgConnection& conn, std::string* error);
  Lease Acquire();
  void Release(std::unique_ptr<PgConnection> conn);
  StoreStatus Fail(const PgResult& result, const char* what);  // logs; returns Error
  // Runs `work(PgConnection&) -> StoreStatus` inside BEGIN ... COMMIT; any
  // status but Ok rolls back. Runs it again after a deadlock or
  // serialization failure, so `work` must set its outputs only at its end.
  template <typename Work>
  StoreStatus Transact(const char* what, Work&& work);
  // One statement on a leased connection (its own transaction).
  PgResult RunOne(const PgStatement& statement, const PgParams& params);
  std::optional<Account> OneAccount(const PgStatement& statement, const PgParams& params,
                                    StoreStatus* status);

  std::string uri_;
  int maxConnections_;
  ErrorSink onError_;
  std::mutex poolMutex_;
  std::condition_variable poolFree_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  int open_ = 0;  // connections open, idle or leased
  // Last: its thread stops before the pool goes.
  GroupCommit<TurnRow> turns_;
};

}  // namespace spl::server
