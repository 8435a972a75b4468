// The SQLite store's block lists and tracking tables (games, turns, shares,
// newsletter subscriptions, feedback).
#include <string>

#include "server/sqlite_store.h"
#include "server/store_rows.h"

namespace spl::server {

// Reads the stored list and writes the merged one inside a single `WriteQueue` callback. Writes
// share one connection, so no other merge through this store can come between the two and have its
// ids overwritten.
StoreStatus SqliteStore::MergeBlockList(std::int64_t accountId, std::string_view name,
                                  std::string_view challenges, std::int64_t now) {
  // The callback captures the arguments by reference, views included, so it must have finished
  // before `Run` returns; the same holds for the writes below.
  return writes_->Run([&](Database& db) {
    std::string stored;
    {
      Statement s =
          db.Prepare("SELECT challenges FROM blocklists WHERE account_id = ?1 AND name = ?2");
      s.Bind(1, accountId);
      s.Bind(2, name);
      StepResult r = s.Step();
      if (r == StepResult::Error) return Fail(db, "read block list");
      // Without a row `stored` stays empty, and the merge keeps just the valid incoming ids.
      if (r == StepResult::Row) stored = s.ColumnText(0);
    }
    // On a conflict the existing row is updated and keeps its id, which `BlockLists` sorts by;
    // deleting and inserting anew could move the list to the end.
    Statement s = db.Prepare(
        "INSERT INTO blocklists (account_id, name, challenges, updated_at) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (account_id, name) DO UPDATE SET challenges = excluded.challenges,"
        " updated_at = excluded.updated_at");
    s.Bind(1, accountId);
    s.Bind(2, name);
    s.Bind(3, MergeIdLists(stored, challenges));
    s.Bind(4, now);
    return s.Run() ? StoreStatus::Ok : Fail(db, "write block list");
  });
}

std::vector<BlockList> SqliteStore::BlockLists(std::int64_t accountId, StoreStatus* status) {
  std::vector<BlockList> out;
  // Declared before the statement, so the statement is destroyed first and the connection returns
  // to the pool afterwards.
  Lease db = Acquire();
  if (!db) {
    SetStatus(status, StoreStatus::Error);
    return out;
  }
  Statement s =
      db->Prepare("SELECT name, challenges FROM blocklists WHERE account_id = ?1 ORDER BY id");
  s.Bind(1, accountId);
  for (;;) {
    StepResult r = s.Step();
    if (r == StepResult::Row) {
      out.push_back(BlockList{s.ColumnText(0), s.ColumnText(1)});
      continue;
    }
    // A failure midway drops the rows already read. The caller gets an empty list and can tell it
    // from an account without lists only by the status.
    if (r == StepResult::Error) {
      Fail(*db, "read block lists");
      SetStatus(status, StoreStatus::Error);
      return {};
    }
    break;
  }
  SetStatus(status, StoreStatus::Ok);
  return out;
}

// Adds the game, then its players, then points the session at the game. All three steps share one
// callback, because the interface promises that a call happens completely or not at all.
StoreStatus SqliteStore::StartGame(std::string_view sessionDigest, std::int64_t accountId,
                             const GameStart& game, std::int64_t now, std::int64_t* gameId) {
  return writes_->Run([&](Database& db) {
    {
      Statement s = db.Prepare(
          "INSERT INTO games (account_id, variant, app_version, player_count, started_at)"
          " VALUES (?1, ?2, ?3, ?4, ?5)");
      s.Bind(1, accountId);
      s.Bind(2, game.variant);
      s.Bind(3, game.appVersion);
      s.Bind(4, static_cast<std::int64_t>(game.players.size()));
      s.Bind(5, now);
      if (!s.Run()) return Fail(db, "start game");
    }
    // Taken before the player inserts, which can change the connection's last row id.
    std::int64_t id = db.LastInsertRowId();
    for (std::size_t i = 0; i < game.players.size(); ++i) {
      Statement s = db.Prepare(
          "INSERT INTO game_players (game_id, position, name, color) VALUES (?1, ?2, ?3, ?4)");
      s.Bind(1, id);
      // Positions count from 1: `players[0]` is stored at position 1.
      s.Bind(2, static_cast<std::int64_t>(i + 1));
      s.Bind(3, game.players[i].name);
      s.Bind(4, game.players[i].color);
      if (!s.Run()) return Fail(db, "add player");
    }
    // A session holds one game id, so a new start replaces the earlier one. `FinishGame` finds the
    // game through this column.
    Statement s = db.Prepare("UPDATE sessions SET game_id = ?2 WHERE digest = ?1");
    s.Bind(1, sessionDigest);
    s.Bind(2, id);
    if (!s.Run()) return Fail(db, "bind game to session");
    if (gameId != nullptr) *gameId = id;
    return StoreStatus::Ok;
  });
}

// The game is the one the caller passes, if any; it is not looked up through the session as in
// `FinishGame`.
StoreStatus SqliteStore::AddTurn(std::int64_t accountId, std::optional<std::int64_t> gameId,
                           const Turn& turn, std::int64_t now) {
  return writes_->Run([&](Database& db) {
    Statement s = db.Prepare(
        "INSERT INTO turns (account_id, game_id, challenge_id, database_name, successful, joker,"
        " created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.Bind(1, accountId);
    s.Bind(2, gameId);
    s.Bind(3, turn.challengeId);
    s.Bind(4, turn.database);
    s.Bind(5, turn.successful ? 1 : 0);
    s.Bind(6, turn.joker ? 1 : 0);
    s.Bind(7, now);
    return s.Run() ? StoreStatus::Ok : Fail(db, "add turn");
  });
}

// Closes the game first and unbinds it second: the first update finds the game through
// `sessions.game_id`, which the second one clears.
StoreStatus SqliteStore::FinishGame(std::string_view sessionDigest, std::int64_t now) {
  return writes_->Run([&](Database& db) {
    {
      Statement s = db.Prepare(
          "UPDATE games SET finished_at = ?2"
          " WHERE id = (SELECT game_id FROM sessions WHERE digest = ?1) AND finished_at IS NULL");
      s.Bind(1, sessionDigest);
      s.Bind(2, now);
      if (!s.Run()) return Fail(db, "finish game");
      // An unknown digest or a session without a game makes the subquery NULL, and `id = NULL`
      // matches no row; a game already finished fails the last condition. These cases all arrive
      // here with zero changes.
      if (db.Changes() == 0) return StoreStatus::NotFound;
    }
    Statement s = db.Prepare("UPDATE sessions SET game_id = NULL WHERE digest = ?1");
    s.Bind(1, sessionDigest);
    return s.Run() ? StoreStatus::Ok : Fail(db, "unbind game");
  });
}

StoreStatus SqliteStore::AddShare(std::int64_t accountId, std::string_view variant, std::int64_t now) {
  return writes_->Run([&](Database& db) {
    Statement s =
        db.Prepare("INSERT INTO shares (account_id, variant, created_at) VALUES (?1, ?2, ?3)");
    s.Bind(1, accountId);
    s.Bind(2, variant);
    s.Bind(3, now);
    return s.Run() ? StoreStatus::Ok : Fail(db, "add share");
  });
}

StoreStatus SqliteStore::AddSubscription(std::int64_t accountId, std::string_view email,
                                   std::string_view source, std::int64_t now) {
  return writes_->Run([&](Database& db) {
    // Subscribing an address twice keeps the first subscription.
    Statement s = db.Prepare(
        "INSERT INTO newsletter_subscriptions (account_id, email, source, created_at)"
        " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (email) DO NOTHING");
    s.Bind(1, accountId);
    s.Bind(2, email);
    s.Bind(3, source);
    s.Bind(4, now);
    // A skipped duplicate is no SQL error, so it ends as Ok too and the caller cannot tell it from
    // a new subscription.
    return s.Run() ? StoreStatus::Ok : Fail(db, "add subscription");
  });
}

StoreStatus SqliteStore::AddFeedback(std::int64_t accountId, const Feedback& f, std::int64_t now) {
  return writes_->Run([&](Database& db) {
    Statement s = db.Prepare(
        "INSERT INTO feedback (account_id, feature_version, app_version, player_count, grade,"
        " option, comment, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.Bind(1, accountId);
    s.Bind(2, f.featureVersion);
    s.Bind(3, f.appVersion);
    s.Bind(4, f.playerCount);
    s.Bind(5, f.grade);
    s.Bind(6, f.option);
    // A missing comment is stored as NULL, which keeps it distinct from an empty one.
    if (f.comment) {
      s.Bind(7, *f.comment);
    } else {
      s.BindNull(7);
    }
    s.Bind(8, now);
    return s.Run() ? StoreStatus::Ok : Fail(db, "add feedback");
  });
}

// Sums up all feedback rows of the account for this version. Rows with grade 0 and an option, and
// with grade 3 and no option, together give true for both flags. No rows give false for both,
// while nullopt means the read failed.
std::optional<FeedbackState> SqliteStore::GetFeedbackState(std::int64_t accountId, int featureVersion) {
  Lease db = Acquire();
  if (!db) return std::nullopt;
  Statement s = db->Prepare(
      "SELECT COALESCE(MAX(grade > 0), 0), COALESCE(MAX(option IS NOT NULL), 0) FROM feedback"
      " WHERE account_id = ?1 AND feature_version = ?2");
  s.Bind(1, accountId);
  s.Bind(2, featureVersion);
  // An aggregate without GROUP BY yields one row even when nothing matches, so anything but a row
  // is a failure.
  if (s.Step() != StepResult::Row) {
    Fail(*db, "read feedback state");
    return std::nullopt;
  }
  return FeedbackState{s.ColumnInt64(0) != 0, s.ColumnInt64(1) != 0};
}

}  // namespace spl::server
