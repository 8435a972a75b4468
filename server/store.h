// store.h — everything the server keeps, in one SQLite file (WAL mode).
//
// Tables: accounts and their profiles, sessions, link tokens (account
// confirmation, e-mail change, password reset), block lists per database
// name, games with their players, turns (answers), shares, newsletter
// subscriptions and feedback. `Store::Open` creates the file and the schema
// when they are missing.
//
// Thread-safety: every member function may be called from any thread at any
// time. Reads lease a connection of their own from a small pool (one per
// concurrently serving thread, opened on demand) and run side by side on WAL
// snapshots. Writes go to the one writing connection through `WriteQueue`,
// which commits the writes of concurrent requests together; so our own
// connections never meet SQLITE_BUSY. A thread of the store copies the
// write-ahead log back into the database file (a passive checkpoint, four
// times a second), so no request waits for that copy and its fsync.
//
// Failure: calls return `StoreStatus::Error` (or nullopt) when SQLite fails;
// the SQLite message goes to the error sink given to `Open`, and the API
// answers with the call's "server failed" code.
//
// Times are Unix seconds given by the caller (the server's clock), so tests
// can move time.
#pragma once
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/sqlite.h"
#include "server/write_queue.h"

namespace spl::server {

enum class StoreStatus { Ok, NotFound, Conflict, Error };

// Account types as the app reads "acc_type".
inline constexpr int kAccountTypeDefault = 0;
inline constexpr int kAccountTypePromo = 2;

struct Profile {
  std::string sex, firstname, lastname, dob, street, zip, city, country;
  bool newsletter = false;
  bool complemented = false;
};

struct Account {
  std::int64_t id = 0;
  std::string email;          // the active login address
  std::string emailPending;   // a new address waiting for confirmation, or empty
  int type = kAccountTypeDefault;
  std::string passwordHash;
  bool passwordRandom = false;
  std::string activationDate;  // "yyyy-MM-dd HH:mm:ss" UTC, empty until confirmed
  std::string testGroup;
  Profile profile;
};

struct NewAccount {
  std::string email;
  std::string passwordHash;
  bool passwordRandom = false;
  int type = kAccountTypeDefault;
  std::string testGroup;
  bool confirmed = false;  // promotion accounts come confirmed
};

struct SessionInfo {
  std::int64_t accountId = 0;
  std::optional<std::int64_t> gameId;  // the game started in this session, until finished
};

struct ClientInfo {
  std::string device, os, version, language;
};

struct BlockList {
  std::string name;
  std::string challenges;  // comma-separated ids, in the order they were first saved
};

enum class TokenKind { ConfirmAccount, ConfirmEmail, ResetPassword };

struct Token {
  std::int64_t accountId = 0;
  std::string email;  // the new address of an e-mail change
};

// Only the fields that are present are changed.
struct ProfileUpdate {
  std::optional<std::string> sex, firstname, lastname, dob, street, zip, city, country;
  std::optional<bool> newsletter;
  bool complemented = false;
};

struct GamePlayer {
  std::string name;
  int color = 0;
};

struct GameStart {
  int variant = 0;
  std::string appVersion;
  std::vector<GamePlayer> players;
};

struct Turn {
  std::int64_t challengeId = 0;
  std::string database;
  bool successful = false;
  bool joker = false;
};

struct Feedback {
  int featureVersion = 0;
  std::string appVersion;
  int playerCount = 0;
  int grade = 0;
  std::optional<std::int64_t> option;
  std::optional<std::string> comment;
};

struct FeedbackState {
  bool isRatingSet = false;
  bool isFeatureSet = false;
};

class Store {
 public:
  using ErrorSink = std::function<void(const std::string&)>;

  // Opens or creates the store file; nullptr (with `*error`) on failure.
  static std::unique_ptr<Store> Open(const std::string& path, ErrorSink onError,
                                     std::string* error);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Accounts. Addresses compare without regard to ASCII case.
  std::optional<Account> AccountById(std::int64_t id, StoreStatus* status = nullptr);
  std::optional<Account> AccountByEmail(std::string_view email, StoreStatus* status = nullptr);
  // Every account whose pending new address is `email`.
  std::vector<Account> AccountsByPendingEmail(std::string_view email, StoreStatus* status = nullptr);
  // Conflict when the address is already some account's active address.
  StoreStatus CreateAccount(const NewAccount& account, std::int64_t now, std::int64_t* id);
  StoreStatus SetPassword(std::int64_t accountId, const std::string& hash, bool random);
  StoreStatus SetPendingEmail(std::int64_t accountId, std::string_view email);
  // Makes the pending address active. Conflict when another account took it
  // meanwhile; NotFound when it is no longer this account's pending address.
  StoreStatus ConfirmEmailChange(std::int64_t accountId, std::string_view email);
  // Sets the confirmation date unless the account is already confirmed.
  StoreStatus ConfirmAccount(std::int64_t accountId, std::int64_t now);
  StoreStatus UpdateProfile(std::int64_t accountId, const ProfileUpdate& update);
  StoreStatus SetNewsletter(std::int64_t accountId, bool on);

  // Sessions, by the digest of the session id.
  StoreStatus CreateSession(std::string_view digest, std::int64_t accountId,
                            const ClientInfo& client, std::int64_t now, std::int64_t ttl);
  // The live session, or nullopt (unknown or expired; status NotFound, or
  // Error). Pushes the expiry forward (sliding expiry) when a tenth of the
  // time to live has passed since the last push.
  std::optional<SessionInfo> ResolveSession(std::string_view digest, std::int64_t now,
                                            std::int64_t ttl, StoreStatus* status = nullptr);
  StoreStatus DeleteSessionsOf(std::int64_t accountId);

  // Link tokens, by digest. `Take` hands a live token out once and deletes it.
  StoreStatus AddToken(std::string_view digest, TokenKind kind, std::int64_t accountId,
                       std::string_view email, std::int64_t expiresAt);
  std::optional<Token> TakeToken(std::string_view digest, TokenKind kind, std::int64_t now);
  // Looks without taking (the password-reset form shows before it submits).
  std::optional<Token> PeekToken(std::string_view digest, TokenKind kind, std::int64_t now);

  // Block lists: the union of the stored and the given ids, stored in the
  // app's comma-separated form (stored ids first, then the new ones).
  StoreStatus MergeBlockList(std::int64_t accountId, std::string_view name,
                             std::string_view challenges, std::int64_t now);
  std::vector<BlockList> BlockLists(std::int64_t accountId, StoreStatus* status = nullptr);

  // Tracking. A game belongs to the session that started it.
  StoreStatus StartGame(std::string_view sessionDigest, std::int64_t accountId,
                        const GameStart& game, std::int64_t now, std::int64_t* gameId);
  StoreStatus AddTurn(std::int64_t accountId, std::optional<std::int64_t> gameId,
                      const Turn& turn, std::int64_t now);
  // NotFound when the session has no running game.
  StoreStatus FinishGame(std::string_view sessionDigest, std::int64_t now);
  StoreStatus AddShare(std::int64_t accountId, std::string_view variant, std::int64_t now);
  StoreStatus AddSubscription(std::int64_t accountId, std::string_view email,
                              std::string_view source, std::int64_t now);
  StoreStatus AddFeedback(std::int64_t accountId, const Feedback& feedback, std::int64_t now);
  std::optional<FeedbackState> GetFeedbackState(std::int64_t accountId, int featureVersion);

 private:
  // One connection, handed back to the pool when the lease ends.
  class Lease {
   public:
    Lease(Store* store, std::unique_ptr<Database> db) : store_(store), db_(std::move(db)) {}
    Lease(Lease&&) = default;
    ~Lease() {
      if (db_) store_->Release(std::move(db_));
    }
    explicit operator bool() const { return db_ != nullptr; }
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_.get(); }

   private:
    Store* store_;
    std::unique_ptr<Database> db_;
  };

  Store(std::string path, ErrorSink onError);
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

// The union of two comma-separated id lists as the app keeps them: the ids
// of `stored` first, in their order, then those of `incoming` that are new.
// Parts that do not read as 32-bit integers are dropped; duplicates collapse.
std::string MergeIdLists(std::string_view stored, std::string_view incoming);

}  // namespace spl::server
