// The tracking and saving calls: games, answers, shares, block lists, the
// newsletter, feedback. Their replies carry only the top-level code (see
// api_replies.h); the app reads none of them except GetFeedback's flags.
#include "server/api.h"
#include "server/api_replies.h"
#include "server/text_checks.h"

namespace spl::server {

namespace {

// Compared with a byte count, while the two limits below it are compared with code points, so a
// name of 64 accented letters still fits.
constexpr std::size_t kMaxVersionLength = 32;
constexpr std::size_t kMaxPlayerNameLength = 64;
constexpr std::size_t kMaxCommentLength = 2000;

bool IsVersion(std::string_view text) {
  return !text.empty() && text.size() <= kMaxVersionLength;
}

// Folds every status but Ok into code 3. A call that wants to tell another status apart has to
// test it first, as FinishGame does with NotFound.
ApiReply Stored(StoreStatus status) {
  return TopLevel(status == StoreStatus::Ok ? kOk : kServerFailed);
}

}  // namespace

// Checks the whole query before the store is touched, so a bad third player leaves no
// half-recorded game. With players=3 the loop reads player1_name and player1_color up to
// player3_name and player3_color, and the list keeps that order. Parameters for higher player
// numbers are not looked at.
ApiReply Api::NewGame(const Query& q, const Session& s) {
  auto variant = q.Integer("variant", 0, 1000);
  auto players = q.Integer("players", 2, 4);
  std::string_view appVersion = q.Text("appversion");
  if (!variant || !players || !IsVersion(appVersion)) return TopLevel(kBadParameter);
  GameStart game;
  game.variant = static_cast<int>(*variant);
  game.appVersion = std::string(appVersion);
  for (std::int64_t n = 1; n <= *players; ++n) {
    std::string prefix = "player" + std::to_string(n);
    auto name = q.Find(prefix + "_name");
    auto color = q.Integer(prefix + "_color", 0, 15);
    // The test for a missing name comes first because the length check dereferences it. A name has
    // no lower length limit here.
    if (!name || CodePointCount(*name) > kMaxPlayerNameLength || !color) {
      return TopLevel(kBadParameter);
    }
    game.players.push_back(GamePlayer{std::string(*name), static_cast<int>(*color)});
  }
  return Stored(store_.StartGame(s.digest, s.info.accountId, game, clock_(), nullptr));
}

// The turn is filed under the account and game id held by the session; the query's "game" is a
// database name, not the id of a game.
ApiReply Api::NextTurn(const Query& q, const Session& s) {
  auto challenge = q.Integer("challenge_id", INT32_MIN, INT32_MAX);
  std::string_view database = q.Text("game");
  auto successful = q.Flag("successful");
  auto joker = q.Flag("joker");
  // For the two flags this tests whether a value could be read, not what it is: successful=false
  // is recorded as a wrong answer, while a flag without a value gets code 1.
  if (!challenge || !IsValidDatabaseName(database) || !successful || !joker) {
    return TopLevel(kBadParameter);
  }
  Turn turn{*challenge, std::string(database), *successful, *joker};
  return Stored(store_.AddTurn(s.info.accountId, s.info.gameId, turn, clock_()));
}

ApiReply Api::FinishGame(const Query&, const Session& s) {
  StoreStatus status = store_.FinishGame(s.digest, clock_());
  // Must come before Stored, which would report a session without a game to finish as a server
  // failure (3) instead of code 2.
  if (status == StoreStatus::NotFound) return TopLevel(kNothingToFinish);
  return Stored(status);
}

ApiReply Api::SocialShareClicked(const Query& q, const Session& s) {
  std::string_view variant = q.Text("variant");
  // The comparison is exact, so "WhatsApp" with capitals gets code 1 and the store sees just these
  // three spellings.
  if (variant != "whatsapp" && variant != "facebook" && variant != "other") {
    return TopLevel(kBadParameter);
  }
  return Stored(store_.AddShare(s.info.accountId, variant, clock_()));
}

ApiReply Api::SaveBlocklistCall(const Query& q, const Session& s) {
  std::string_view name = q.Text("name");
  // Has tests for presence alone: leaving the parameter out is an error, but the content of the
  // list is handed to the store without a check here.
  if (!IsValidDatabaseName(name) || !q.Has("played_challenges")) return TopLevel(kBadParameter);
  return Stored(
      store_.MergeBlockList(s.info.accountId, name, q.Text("played_challenges"), clock_()));
}

ApiReply Api::SubscribeFromPromo(const Query& q, const Session& s) {
  std::string_view email = q.Text("email");
  if (!IsValidEmailAddress(email)) return TopLevel(kBadParameter);
  StoreStatus status = store_.AddSubscription(s.info.accountId, email, "promo", clock_());
  // The account's newsletter flag is set only once the address is stored. The reply then reports
  // the outcome of this second step; if the first one fails, its status is reported and the flag
  // stays untouched.
  if (status == StoreStatus::Ok) status = store_.SetNewsletter(s.info.accountId, true);
  return Stored(status);
}

ApiReply Api::SaveFeedback(const Query& q, const Session& s) {
  auto featureVersion = q.Integer("featureversion", 0, 1000000);
  std::string_view appVersion = q.Text("appversion");
  auto players = q.Integer("player_no", 0, 8);
  auto grade = q.Integer("grade", 0, 10);
  if (!featureVersion || !IsVersion(appVersion) || !players || !grade) {
    return TopLevel(kBadParameter);
  }
  Feedback feedback;
  feedback.featureVersion = static_cast<int>(*featureVersion);
  feedback.appVersion = std::string(appVersion);
  feedback.playerCount = static_cast<int>(*players);
  feedback.grade = static_cast<int>(*grade);
  // An absent option leaves the field at its default, but one that is present and not a 32-bit
  // number refuses the whole feedback rather than being dropped.
  if (q.Has("option")) {
    auto option = q.Integer("option", INT32_MIN, INT32_MAX);
    if (!option) return TopLevel(kBadParameter);
    feedback.option = *option;
  }
  // An empty comment counts as none and leaves the field unset; one of 2001 code points refuses
  // the whole call.
  if (auto comment = q.Find("comment"); comment && !comment->empty()) {
    if (CodePointCount(*comment) > kMaxCommentLength) return TopLevel(kBadParameter);
    feedback.comment = std::string(*comment);
  }
  return Stored(store_.AddFeedback(s.info.accountId, feedback, clock_()));
}

// The app version must be well-formed, yet the lookup goes by account and feature version alone.
ApiReply Api::GetFeedback(const Query& q, const Session& s) {
  auto featureVersion = q.Integer("featureversion", 0, 1000000);
  if (!featureVersion || !IsVersion(q.Text("appversion"))) return TopLevel(kBadParameter);
  auto state = store_.GetFeedbackState(s.info.accountId, static_cast<int>(*featureVersion));
  if (!state) return TopLevel(kServerFailed);
  // Built by hand because the flags sit beside error_code at the top level, where TopLevel puts
  // only the code and Child would nest them.
  return {200,
          {{"error_code", kOk}, {"isRatingSet", state->isRatingSet},
           {"isFeatureSet", state->isFeatureSet}}};
}

}  // namespace spl::server
