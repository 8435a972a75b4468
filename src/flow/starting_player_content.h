// starting_player_content.h — the question that decides who starts, one row
// of "StartingPlayer.db" (bundle "startingplayer").
//
// `ChooseStartingPlayerContent` draws a row that was not played yet (the ids
// in the block list of "StartingPlayer.db"). When every row was played, the
// list keeps only its last 10 ids (ShortenBlockList) and the draw repeats;
// when that finds none either (10 ids or fewer stored), the list is emptied
// and any row may come. The chosen id is appended and the list saved
// (GameState::SaveBlockList: stored at once, and sent for a logged-in user);
// a `question` trace line names the row (n 0). The ids are bound values of
// the query, never part of its text.
//
// Without any row (no database, or an empty one) the result is none and
// nothing is stored.
#pragma once
#include <optional>
#include <string>

#include "app/shared/content_row.h"
#include "game/content.h"
#include "game/game_state.h"

namespace spl {

struct StartingPlayerContent : Content {
  std::string task;   // the question
  std::string info;   // the announcement; {0} is the chosen player's name
  bool useMaleModeration = false;

  static StartingPlayerContent FromRow(const ContentRow& row);
};

inline constexpr const char* STARTING_PLAYER_ASSET_BUNDLE_NAME = "startingplayer";
inline constexpr const char* STARTING_PLAYER_DATABASE = "StartingPlayer.db";

std::optional<StartingPlayerContent> ChooseStartingPlayerContent(GameState& game);

}  // namespace spl
