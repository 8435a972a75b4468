// sqlite_store.h — the store in one SQLite file (WAL mode), for one process.
//
// `SqliteStore::Open` creates the file and the schema when they are missing.
//
// Reads lease a connection of their own from a small pool (one per
// concurrently serving thread, opened on demand) and run side by side on WAL
// snapshots. Writes go to the one writing connection through `WriteQueue`,
// which commits the writes of concurrent requests together; so our own
// connections never meet SQLITE_BUSY. A thread of the store copies the
// write-ahead log back into the database file (a passive checkpoint, four
// times a second), so no request waits for that copy and its fsync.
//
// The file belongs to one server process: a second process on the same file
// would meet SQLITE_BUSY on writes. Several processes share a PgStore.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/sqlite.h"
#include "server/store.h"
#include "server/write_queue.h"

namespace spl::server {

class SqliteStore final : public Store {
 public:
  // Opens or creates the store file; nullptr (with `*error`) on failure.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, ErrorSink onError,
                                           std::string* error);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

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
  // One connection, handed back to the pool when the lease ends.
  class Lease {
   public:
    Lease(SqliteStore* store, std::unique_ptr<Database> db) : store_(store), db_(std::move(db)) {}
    Lease(Lease&&) = default;
    ~Lease() {
      if (db_) store_->Release(std::move(db_));
    }
    explicit operator bool() const { return db_ != nullptr; }
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_.get(); }

   private:
    SqliteStore* store_;
    std::unique_ptr<Database> db_;
  };

  SqliteStore(std::string path, ErrorSink onError);
  std::unique_ptr<Database> OpenConnection(std::string* error);
  Lease Acquire();
  void Release(std::unique_ptr<Database> db);
  StoreStatus Fail(Database& db, const char* what);  // logs; returns Error
  std::optional<Account> OneAccount(Statement& s, Database& db, StoreStatus* status);

  void CheckpointLoop();

  std::string path_;
  ErrorSink onError_;
  std::thread checkpointer_;
  std::mutex stopMutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Database>> pool_;
  std::unique_ptr<WriteQueue> writes_;
};

}  // namespace spl::server
