// store.h — everything the server keeps, behind one interface.
//
// What is kept: accounts and their profiles, sessions, link tokens (account
// confirmation, e-mail change, password reset), block lists per database
// name, games with their players, turns (answers), shares, newsletter
// subscriptions and feedback. Two stores implement it with the same
// guarantees: `SqliteStore` (sqlite_store.h, one file, one process; the
// default) and `PgStore` (pg_store.h, PostgreSQL, shared by several server
// processes). `OpenStore` picks one from the `--store` option.
//
// Guarantees of both: every value is a bound parameter; each call is one
// transaction (it happens completely or not at all); e-mail uniqueness is
// enforced by the database; session ids and link tokens arrive and are kept
// only as digests.
//
// Thread-safety: every member function may be called from any thread at any
// time.
//
// Failure: calls return `StoreStatus::Error` (or nullopt) when the database
// fails; the database's message goes to the error sink given at opening, and
// the API answers with the call's "server failed" code.
//
// Times are Unix seconds given by the caller (the server's clock), so tests
// can move time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  virtual ~Store() = default;

  // Accounts. Addresses compare without regard to ASCII case.
  virtual std::optional<Account> AccountById(std::int64_t id, StoreStatus* status = nullptr) = 0;
  virtual std::optional<Account> AccountByEmail(std::string_view email,
                                                StoreStatus* status = nullptr) = 0;
  // Every account whose pending new address is `email`.
  virtual std::vector<Account> AccountsByPendingEmail(std::string_view email,
                                                      StoreStatus* status = nullptr) = 0;
  // Conflict when the address is already some account's active address; the
  // database enforces this, so of two creates of one address at once (from
  // any number of server processes) exactly one succeeds.
  virtual StoreStatus CreateAccount(const NewAccount& account, std::int64_t now,
                                    std::int64_t* id) = 0;
  virtual StoreStatus SetPassword(std::int64_t accountId, const std::string& hash,
                                  bool random) = 0;
  virtual StoreStatus SetPendingEmail(std::int64_t accountId, std::string_view email) = 0;
  // Makes the pending address active. Conflict when another account took it
  // meanwhile; NotFound when it is no longer this account's pending address.
  virtual StoreStatus ConfirmEmailChange(std::int64_t accountId, std::string_view email) = 0;
  // Sets the confirmation date unless the account is already confirmed.
  virtual StoreStatus ConfirmAccount(std::int64_t accountId, std::int64_t now) = 0;
  virtual StoreStatus UpdateProfile(std::int64_t accountId, const ProfileUpdate& update) = 0;
  StoreStatus SetNewsletter(std::int64_t accountId, bool on) {
    ProfileUpdate update;
    update.newsletter = on;
    return UpdateProfile(accountId, update);
  }

  // Sessions, by the digest of the session id.
  virtual StoreStatus CreateSession(std::string_view digest, std::int64_t accountId,
                                    const ClientInfo& client, std::int64_t now,
                                    std::int64_t ttl) = 0;
  // The live session, or nullopt (unknown or expired; status NotFound, or
  // Error). Pushes the expiry forward (sliding expiry) when a tenth of the
  // time to live has passed since the last push.
  virtual std::optional<SessionInfo> ResolveSession(std::string_view digest, std::int64_t now,
                                                    std::int64_t ttl,
                                                    StoreStatus* status = nullptr) = 0;
  virtual StoreStatus DeleteSessionsOf(std::int64_t accountId) = 0;

  // Link tokens, by digest. `Take` hands a live token out once and deletes it.
  virtual StoreStatus AddToken(std::string_view digest, TokenKind kind, std::int64_t accountId,
                               std::string_view email, std::int64_t expiresAt) = 0;
  virtual std::optional<Token> TakeToken(std::string_view digest, TokenKind kind,
                                         std::int64_t now) = 0;
  // Looks without taking (the password-reset form shows before it submits).
  virtual std::optional<Token> PeekToken(std::string_view digest, TokenKind kind,
                                         std::int64_t now) = 0;

  // Block lists: the union of the stored and the given ids, stored in the
  // app's comma-separated form (stored ids first, then the new ones).
  virtual StoreStatus MergeBlockList(std::int64_t accountId, std::string_view name,
                                     std::string_view challenges, std::int64_t now) = 0;
  virtual std::vector<BlockList> BlockLists(std::int64_t accountId,
                                            StoreStatus* status = nullptr) = 0;

  // Tracking. A game belongs to the session that started it.
  virtual StoreStatus StartGame(std::string_view sessionDigest, std::int64_t accountId,
                                const GameStart& game, std::int64_t now,
                                std::int64_t* gameId) = 0;
  virtual StoreStatus AddTurn(std::int64_t accountId, std::optional<std::int64_t> gameId,
                              const Turn& turn, std::int64_t now) = 0;
  // NotFound when the session has no running game.
  virtual StoreStatus FinishGame(std::string_view sessionDigest, std::int64_t now) = 0;
  virtual StoreStatus AddShare(std::int64_t accountId, std::string_view variant,
                               std::int64_t now) = 0;
  virtual StoreStatus AddSubscription(std::int64_t accountId, std::string_view email,
                                      std::string_view source, std::int64_t now) = 0;
  virtual StoreStatus AddFeedback(std::int64_t accountId, const Feedback& feedback,
                                  std::int64_t now) = 0;
  virtual std::optional<FeedbackState> GetFeedbackState(std::int64_t accountId,
                                                        int featureVersion) = 0;
};

// Where the store lives: `location` empty (or "sqlite") is the SQLite file
// `dataDir/server.sqlite`; "postgresql://..." or "postgres://..." (a libpq
// connection URI) is a PostgreSQL database that any number of server
// processes may share. `connections` caps the PostgreSQL connections of this
// process. Nullptr (with `*error`, which never holds the URI's password) when
// the store cannot be opened or its schema cannot be made current.
struct StoreLocation {
  std::string location;
  std::filesystem::path dataDir;
  int connections = 16;
};
std::unique_ptr<Store> OpenStore(const StoreLocation& where, Store::ErrorSink onError,
                                 std::string* error);
// True for a location that names a PostgreSQL database.
bool IsPostgresLocation(std::string_view location);

// The union of two comma-separated id lists as the app keeps them: the ids
// of `stored` first, in their order, then those of `incoming` that are new.
// Parts that do not read as 32-bit integers are dropped; duplicates collapse.
std::string MergeIdLists(std::string_view stored, std::string_view incoming);

// "yyyy-MM-dd HH:mm:ss" in UTC, as "act-date" reads.
std::string UtcDateTime(std::int64_t seconds);

}  // namespace spl::server
