// extra_question_content.h — one row of an extra-question database
// ("ExtraQuestion" + set id + ".db", table `content`): a question with two
// answers, and the question's own recorded clip (in the set's bundle
// "extraquestion" + set id, at the path of its id in decimal: "17").
//
// ReadExtraQuestion draws a question not asked on this device yet and adds
// it to the database's block list (a preference under the database's file
// name, sent to the server with the other block lists):
//   1. a random row whose id is not in the block list L
//   2. none: L keeps only its last 10 ids (Utility::ShortenBlockList), again
//   3. none: L is emptied, any row
// then L + its id is saved through GameState::SaveBlockList. So every
// question comes once before any repeats; after that only the ten asked
// last stay blocked. The ids are bound as values, never pasted into the SQL.
// Trace: `question` (n 0, kind "ExtraQuestion", db, id, category "", dated
// false, step "base" / "shortened" / "cleared").
#pragma once
#include <optional>
#include <string>

#include "app/shared/content_row.h"
#include "game/content.h"
#include "game/game_state.h"

namespace spl {

struct ExtraQuestionContent : Content {
  std::string task, item1, item2;
  int solution = 0;  // 1: item1 is right, 2: item2

  static ExtraQuestionContent FromRow(const ContentRow& row);
};

// Draws from `game.ExtraQuestionDatabase` (see above); none, with `error`
// set, when the database has no row or cannot be read.
std::optional<ExtraQuestionContent> ReadExtraQuestion(GameState& game, std::string* error = nullptr);

}  // namespace spl
