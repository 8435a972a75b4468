// pg_store_sql.h — the statements of the PostgreSQL store and its
// transaction helper; included by pg_store*.cpp only.
//
// Parameters whose type the statement does not fix by context carry a cast,
// since the statements are prepared without parameter types. Addresses are
// matched through their folded columns (*_key) against the parameter folded
// the same way.
#pragma once
#include "server/pg_store.h"
#include "server/store_rows.h"

namespace spl::server {

// Both parts see the table as it was before the statement, so the DELETE clears the old rows and
// leaves the new one.
inline constexpr PgStatement kSetSchemaVersion{
    "set_schema_version",
    "WITH cleared AS (DELETE FROM schema_version) INSERT INTO schema_version (version) VALUES ($1)"};

inline constexpr PgStatement kAccountById{"account_by_id", SPL_ACCOUNT_COLUMNS "WHERE a.id = $1"};
// With the "C" collation lower() folds only A to Z, so the result does not depend on the
// database's locale.
inline constexpr PgStatement kAccountByEmail{
    "account_by_email", SPL_ACCOUNT_COLUMNS "WHERE a.email_key = lower($1::text COLLATE \"C\")"};
// Can return several accounts, since a pending address is not reserved for one. The test against
// '' keeps out accounts with no change pending.
inline constexpr PgStatement kAccountsByPending{
    "accounts_by_pending",
    SPL_ACCOUNT_COLUMNS
    "WHERE a.email_pending_key = lower($1::text COLLATE \"C\") AND a.email_pending <> ''"
    " ORDER BY a.id"};

// Account and profile are made by one statement, so neither exists without the other. The id from
// the first INSERT feeds the second and comes back as account_id.
inline constexpr PgStatement kCreateAccount{
    "create_account",
    "WITH a AS (INSERT INTO accounts (email, acc_type, password_hash, password_random, act_date,"
    " testgroup, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id)"
    " INSERT INTO profiles (account_id, complemented) SELECT id, $8::integer FROM a"
    " RETURNING account_id"};
inline constexpr PgStatement kSetPassword{
    "set_password", "UPDATE accounts SET password_hash = $2, password_random = $3 WHERE id = $1"};
inline constexpr PgStatement kSetPendingEmail{
    "set_pending_email", "UPDATE accounts SET email_pending = $2 WHERE id = $1"};
// Changes no row unless $2 is still the pending address, so a confirmation for a replaced one has
// no effect. The right-hand sides read the old row, so `email` gets the address before it is
// cleared.
inline constexpr PgStatement kConfirmEmailChange{
    "confirm_email_change",
    "UPDATE accounts SET email = email_pending, email_pending = ''"
    " WHERE id = $1 AND email_pending_key = lower($2::text COLLATE \"C\") AND email_pending <> ''"};
// An empty act_date marks an unconfirmed account. Confirming again changes no row and keeps the
// first date.
inline constexpr PgStatement kConfirmAccount{
    "confirm_account", "UPDATE accounts SET act_date = $2 WHERE id = $1 AND act_date = ''"};
// A NULL parameter leaves its column alone, while an empty string overwrites it. `complemented`
// can only rise: a stored 1 stays 1 when $11 is 0.
inline constexpr PgStatement kUpdateProfile{
    "update_profile",
    "UPDATE profiles SET sex = COALESCE($2, sex), firstname = COALESCE($3, firstname),"
    " lastname = COALESCE($4, lastname), dob = COALESCE($5, dob),"
    " street = COALESCE($6, street), zip = COALESCE($7, zip), city = COALESCE($8, city),"
    " country = COALESCE($9, country), newsletter = COALESCE($10::integer, newsletter),"
    " complemented = GREATEST(complemented, $11::integer) WHERE account_id = $1"};

// Each new session also clears out expired ones. $3 serves as both creation time and cut-off, so a
// session ending exactly now is already dead.
inline constexpr PgStatement kCreateSession{
    "create_session",
    "WITH purged AS (DELETE FROM sessions WHERE expires_at <= $3)"
    " INSERT INTO sessions (digest, account_id, created_at, expires_at, device, os, version,"
    " language) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"};
// Does not filter by time: an expired row still comes back, so the caller has to compare
// expires_at itself.
inline constexpr PgStatement kResolveSession{
    "resolve_session", "SELECT account_id, game_id, expires_at FROM sessions WHERE digest = $1"};
inline constexpr PgStatement kExtendSession{
    "extend_session", "UPDATE sessions SET expires_at = $2 WHERE digest = $1"};
inline constexpr PgStatement kDeleteSessions{"delete_sessions",
                                             "DELETE FROM sessions WHERE account_id = $1"};

inline constexpr PgStatement kAddToken{
    "add_token",
    "INSERT INTO tokens (digest, kind, account_id, email, expires_at) VALUES ($1, $2, $3, $4, $5)"};
// Applies the same conditions as taking the token but leaves the row in place. The kind must match
// too, so a token issued for one purpose does not work for another.
inline constexpr PgStatement kPeekToken{
    "peek_token",
    "SELECT account_id, email FROM tokens WHERE digest = $1 AND kind = $2 AND expires_at > $3"};
// Taking deletes, so of two instances taking one token at once only one gets
// its row; the dead ones go in the same statement.
inline constexpr PgStatement kTakeToken{
    "take_token",
    "WITH taken AS (DELETE FROM tokens WHERE digest = $1 AND kind = $2 AND expires_at > $3"
    " RETURNING account_id, email),"
    " purged AS (DELETE FROM tokens WHERE expires_at <= $3)"
    " SELECT account_id, email FROM taken"};

// First step of a merge: FOR UPDATE can lock only a row that exists, so an empty list is inserted
// first, and an existing one is left untouched.
inline constexpr PgStatement kEnsureBlockList{
    "ensure_blocklist",
    "INSERT INTO blocklists (account_id, name, challenges, updated_at) VALUES ($1, $2, '', $3)"
    " ON CONFLICT (account_id, name) DO NOTHING"};
// The lock lasts until the transaction ends, so the read, the merge and kWriteBlockList must share
// one transaction. Otherwise two merges could start from the same old list and one would be lost.
inline constexpr PgStatement kLockBlockList{
    "lock_blocklist",
    "SELECT challenges FROM blocklists WHERE account_id = $1 AND name = $2 FOR UPDATE"};
inline constexpr PgStatement kWriteBlockList{
    "write_blocklist",
    "UPDATE blocklists SET challenges = $3, updated_at = $4 WHERE account_id = $1 AND name = $2"};
inline constexpr PgStatement kBlockLists{
    "blocklists", "SELECT name, challenges FROM blocklists WHERE account_id = $1 ORDER BY id"};

// The returned id is what the player rows and the session's game_id refer to.
inline constexpr PgStatement kStartGame{
    "start_game",
    "INSERT INTO games (account_id, variant, app_version, player_count, started_at)"
    " VALUES ($1, $2, $3, $4, $5) RETURNING id"};
inline constexpr PgStatement kAddPlayer{
    "add_player",
    "INSERT INTO game_players (game_id, position, name, color) VALUES ($1, $2, $3, $4)"};
inline constexpr PgStatement kBindGame{"bind_game",
                                       "UPDATE sessions SET game_id = $2 WHERE digest = $1"};
// A group of turns, one array per column (unnest keeps the arrays' order).
inline constexpr PgStatement kAddTurns{
    "add_turns",
    "INSERT INTO turns (account_id, game_id, challenge_id, database_name, successful, joker,"
    " created_at) SELECT * FROM unnest($1::bigint[], $2::bigint[], $3::bigint[], $4::text[],"
    " $5::integer[], $6::integer[], $7::bigint[])"};
// Finds the game through the session, so it must run before kUnbindGame clears that link. Without
// a bound game the subquery gives NULL and no row matches; a game already finished keeps its first
// time.
inline constexpr PgStatement kFinishGame{
    "finish_game",
    "UPDATE games SET finished_at = $2"
    " WHERE id = (SELECT game_id FROM sessions WHERE digest = $1) AND finished_at IS NULL"};
inline constexpr PgStatement kUnbindGame{"unbind_game",
                                         "UPDATE sessions SET game_id = NULL WHERE digest = $1"};
inline constexpr PgStatement kAddShare{
    "add_share", "INSERT INTO shares (account_id, variant, created_at) VALUES ($1, $2, $3)"};
// Subscribing an address twice keeps the first subscription.
inline constexpr PgStatement kAddSubscription{
    "add_subscription",
    "INSERT INTO newsletter_subscriptions (account_id, email, source, created_at)"
    " VALUES ($1, $2, $3, $4) ON CONFLICT (email_key) DO NOTHING"};
inline constexpr PgStatement kAddFeedback{
    "add_feedback",
    "INSERT INTO feedback (account_id, feature_version, app_version, player_count, grade,"
    " option, comment, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"};
// Without feedback rows bool_or gives NULL, which COALESCE turns into false, so exactly one row
// comes back either way. A grade of 0 does not count as graded.
inline constexpr PgStatement kFeedbackState{
    "feedback_state",
    "SELECT COALESCE(bool_or(grade > 0), false), COALESCE(bool_or(option IS NOT NULL), false)"
    " FROM feedback WHERE account_id = $1 AND feature_version = $2"};

// `work` also receives a PgResult to fill, which decides whether a failure is retried and what
// gets logged. Other statuses, such as Conflict, go back to the caller without a retry or a log
// line.
template <typename Work>
StoreStatus PgStore::Transact(const char* what, Work&& work) {
  // Counts runs, not repeats: attempts 1 and 2 may be followed by another, while a failure of the
  // third is final.
  constexpr int kAttempts = 3;
  // Leased once outside the loop, so every attempt uses the same connection; it is handed back on
  // each return path.
  Lease conn = Acquire();
  if (!conn) return StoreStatus::Error;
  for (int attempt = 1;; ++attempt) {
    if (PgResult r = conn->Exec("BEGIN"); !r.Ok()) return Fail(r, what);
    // `work` leaves the failing statement's result here when it returns Error.
    PgResult failure;
    StoreStatus status = work(*conn, failure);
    if (status == StoreStatus::Ok) {
      // COMMIT can itself hit a serialization failure, so its result takes the same retry path as
      // a failed statement. It needs no ROLLBACK, as a failed COMMIT has already ended the
      // transaction.
      PgResult committed = conn->Exec("COMMIT");
      if (committed.Ok()) return StoreStatus::Ok;
      failure = std::move(committed);
      status = StoreStatus::Error;
    } else {
      // Ends the transaction before the next BEGIN, and before the connection goes back to the
      // pool, which drops one still inside a transaction.
      conn->Exec("ROLLBACK");
    }
    if (status != StoreStatus::Error) return status;
    if (failure.IsRetryable() && attempt < kAttempts) continue;
    return Fail(failure, what);
  }
}

}  // namespace spl::server
