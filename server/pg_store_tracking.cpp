// The PostgreSQL store's block lists and tracking tables (games, turns,
// shares, newsletter subscriptions, feedback).
#include "server/pg_store.h"
#include "server/pg_store_sql.h"

namespace spl::server {

// Ensures the row, locks it, then writes back the stored list merged with `challenges`. The stored
// text is read under the lock, so a merge that waited works on what the earlier one wrote and no
// additions are lost. The steps stop at the first failure, whose result is left in `failure`.
StoreStatus PgStore::MergeBlockList(std::int64_t accountId, std::string_view name,
                                    std::string_view challenges, std::int64_t now) {
  return Transact("merge block list", [&](PgConnection& conn, PgResult& failure) {
    // The row exists first, so that FOR UPDATE has something to lock: two
    // merges of one list (from two instances) then run one after the other.
    failure = conn.Run(kEnsureBlockList, PgParams().Add(accountId).Add(name).Add(now));
    if (!failure.Ok()) return StoreStatus::Error;
    PgResult stored = conn.Run(kLockBlockList, PgParams().Add(accountId).Add(name));
    // A missing row has to end the merge here as well: `Text(0, 0)` would give "" for it, and the
    // write below would then treat the stored list as empty.
    if (!stored.Ok() || stored.Rows() != 1) {
      failure = std::move(stored);
      return StoreStatus::Error;
    }
    failure = conn.Run(kWriteBlockList, PgParams()
                                            .Add(accountId)
                                            .Add(name)
                                            .Add(MergeIdLists(stored.Text(0, 0), challenges))
                                            .Add(now));
    return failure.Ok() ? StoreStatus::Ok : StoreStatus::Error;
  });
}

// An empty vector can mean either an account without lists or a failed read; `status` tells the
// two apart.
std::vector<BlockList> PgStore::BlockLists(std::int64_t accountId, StoreStatus* status) {
  PgResult r = RunOne(kBlockLists, PgParams().Add(accountId));
  if (!r.Ok()) {
    Fail(r, "read block lists");
    SetStatus(status, StoreStatus::Error);
    return {};
  }
  std::vector<BlockList> out;
  for (int row = 0; row < r.Rows(); ++row) out.push_back(BlockList{r.Text(row, 0), r.Text(row, 1)});
  SetStatus(status, StoreStatus::Ok);
  return out;
}

// Inserts the game, then its players, then ties the game to the session, all inside one `Transact`
// call, so that a game is not left with half its players.
StoreStatus PgStore::StartGame(std::string_view sessionDigest, std::int64_t accountId,
                               const GameStart& game, std::int64_t now, std::int64_t* gameId) {
  // Declared outside the lambda because the id is needed twice: for the player rows inside, and
  // for the caller once the transaction has ended.
  std::int64_t id = 0;
  StoreStatus status = Transact("start game", [&](PgConnection& conn, PgResult& failure) {
    PgResult started = conn.Run(kStartGame, PgParams()
                                                .Add(accountId)
                                                .Add(game.variant)
                                                .Add(game.appVersion)
                                                .Add(static_cast<std::int64_t>(game.players.size()))
                                                .Add(now));
    // The new id comes back as the one row of the insert. Without this check `Int64` would return
    // 0 for a missing row, and the players would be filed under game 0.
    if (!started.Ok() || started.Rows() != 1) {
      failure = std::move(started);
      return StoreStatus::Error;
    }
    id = started.Int64(0, 0);
    for (std::size_t i = 0; i < game.players.size(); ++i) {
      // Player positions count from 1 in the order of `game.players`: index 0 is stored as 1,
      // index 3 as 4. With no players the loop is skipped and the game is still bound.
      failure = conn.Run(kAddPlayer, PgParams()
                                         .Add(id)
                                         .Add(static_cast<std::int64_t>(i + 1))
                                         .Add(game.players[i].name)
                                         .Add(game.players[i].color));
      if (!failure.Ok()) return StoreStatus::Error;
    }
    // `FinishGame` receives just the session digest, so this binding is what leads it to the game.
    failure = conn.Run(kBindGame, PgParams().Add(sessionDigest).Add(id));
    return failure.Ok() ? StoreStatus::Ok : StoreStatus::Error;
  });
  // On failure `*gameId` keeps its old value, since the id may belong to a game that was rolled
  // back.
  if (status == StoreStatus::Ok && gameId != nullptr) *gameId = id;
  return status;
}

// The row holds a pointer to the caller's `turn`, not a copy, so `turn` must stay alive until the
// row has been written.
StoreStatus PgStore::AddTurn(std::int64_t accountId, std::optional<std::int64_t> gameId,
                             const Turn& turn, std::int64_t now) {
  return turns_.Add(TurnRow{accountId, gameId, &turn, now});
}

// Turns a group of rows into seven parallel arrays, one per column, and sends them as seven
// parameters. Each row adds exactly one element to each array, so position n means the same turn
// everywhere. A turn without a game adds NULL to `games`; skipping it would shift the later game
// ids onto the wrong turns.
GroupResult PgStore::WriteTurns(std::span<const TurnRow* const> rows) {
  PgArray accounts, games, challenges, databases, successful, jokers, times;
  for (const TurnRow* row : rows) {
    accounts.Add(row->accountId);
    games.Add(row->gameId);
    challenges.Add(row->turn->challengeId);
    databases.Add(row->turn->database);
    successful.Add(std::int64_t{row->turn->successful ? 1 : 0});
    jokers.Add(std::int64_t{row->turn->joker ? 1 : 0});
    times.Add(row->now);
  }
  // Taken after the arrays are built, so the connection is not held during that work. Without a
  // connection nothing was sent.
  Lease conn = Acquire();
  if (!conn) return GroupResult::Failed;
  // One statement: its own transaction, all rows or none.
  PgResult r = conn->Run(kAddTurns, PgParams()
                                        .Add(accounts.Text())
                                        .Add(games.Text())
                                        .Add(challenges.Text())
                                        .Add(databases.Text())
                                        .Add(successful.Text())
                                        .Add(jokers.Text())
                                        .Add(times.Text()));
  if (r.Ok()) return GroupResult::Committed;
  Fail(r, "add turns");
  // The server's own refusal rolled everything back; without one (class 08
  // or no answer at all) the commit may have happened.
  const std::string state = r.SqlState();
  // For example "23503" (a foreign key violation) gives Refused, while "08006" or an empty state
  // gives Failed.
  return state.empty() || state.starts_with("08") ? GroupResult::Failed : GroupResult::Refused;
}

// Closes the game first and unbinds the session second. The first statement has nothing but the
// digest to find the game by, so the binding must still be there when it runs.
StoreStatus PgStore::FinishGame(std::string_view sessionDigest, std::int64_t now) {
  return Transact("finish game", [&](PgConnection& conn, PgResult& failure) {
    failure = conn.Run(kFinishGame, PgParams().Add(sessionDigest).Add(now));
    if (!failure.Ok()) return StoreStatus::Error;
    // The statement ran but changed no row: there is no game to finish for this session, and the
    // unbinding is skipped.
    if (failure.Affected() == 0) return StoreStatus::NotFound;
    failure = conn.Run(kUnbindGame, PgParams().Add(sessionDigest));
    return failure.Ok() ? StoreStatus::Ok : StoreStatus::Error;
  });
}

StoreStatus PgStore::AddShare(std::int64_t accountId, std::string_view variant, std::int64_t now) {
  PgResult r = RunOne(kAddShare, PgParams().Add(accountId).Add(variant).Add(now));
  return r.Ok() ? StoreStatus::Ok : Fail(r, "add share");
}

StoreStatus PgStore::AddSubscription(std::int64_t accountId, std::string_view email,
                                     std::string_view source, std::int64_t now) {
  PgResult r = RunOne(kAddSubscription, PgParams().Add(accountId).Add(email).Add(source).Add(now));
  return r.Ok() ? StoreStatus::Ok : Fail(r, "add subscription");
}

StoreStatus PgStore::AddFeedback(std::int64_t accountId, const Feedback& f, std::int64_t now) {
  // The order of the `Add` calls is the numbering of the parameters, from $1 for the account to $8
  // for the time, and must match the SQL text.
  PgResult r = RunOne(kAddFeedback, PgParams()
                                        .Add(accountId)
                                        .Add(f.featureVersion)
                                        .Add(f.appVersion)
                                        .Add(f.playerCount)
                                        .Add(f.grade)
                                        .Add(f.option)
                                        .Add(f.comment)
                                        .Add(now));
  return r.Ok() ? StoreStatus::Ok : Fail(r, "add feedback");
}

std::optional<FeedbackState> PgStore::GetFeedbackState(std::int64_t accountId,
                                                       int featureVersion) {
  PgResult r = RunOne(kFeedbackState, PgParams().Add(accountId).Add(featureVersion));
  // Exactly one row with two booleans is expected; anything else is reported as a failure, not as
  // a default state.
  if (!r.Ok() || r.Rows() != 1) {
    Fail(r, "read feedback state");
    return std::nullopt;
  }
  return FeedbackState{r.Bool(0, 0), r.Bool(0, 1)};
}

}  // namespace spl::server
