// result.h — the result screen at the end of every mini-game (and of the
// extra question), and the victory screen after the last one.
//
//   Result result(scene, canvas);                           // built hidden, on top
//   result.nextButton.onClick.Connect([this] { OnResultNextClick(); });
//   result.localizedResultText.Set("Result.Correct", {{player->Name}});
//   co_await result.Show(true, &badge, deltaScores);        // applies the scores at once
//   // OnResultNextClick: GameManager::EndMiniGame(...), or after the last
//   // mini-game of a game (result.IsLast()) result.ShowVictory().
//
// Show(isMiniGame, badge, deltaScores) builds one timeline (seconds):
//   0     with the mini-game's points badge: it hides, the big badge takes
//         its number (font size x 110 / 60) and flies from its place to its
//         own (0.5 s), counting to the largest change; a range ("0-5")
//         stays. Without a badge: the big badge pops up (0.5 s) with the
//         largest change, or 0. t1 = 0.5 with a badge, else 0.
//   t1    the headline fades in; the score bars grow to the scores BEFORE
//         this result (PlayerScoreDisplayGroup::Show(maxScore, 488), where
//         maxScore covers the old and the new scores). After the last
//         mini-game the bars only pulse (ShowIdle): the final scores stay
//         a secret for the victory screen.
//   t2    (the bars' growth + 0.5 s) the result text fades in; every score
//         is changed (never below 0; the new scores are there at once, before
//         the animation) and every scorer's bar grows to it while a small
//         badge with the change ("-2", "3") flies into it; without changes
//         the big badge shrinks away. One sound: positive when anybody
//         gained, else negative.
//   end   the next button fades in.
// Hide() fades headline, text, button and the bars out (before the
// substitute player takes over).
//
// ShowVictory(): the winners are the players with the highest score; the
// victory text names them ("Victory.Text{0}" with their names, or
// "Victory.Text4" when everybody is level); the result part gives way to
// the victory part while the bars count up to the final scores; the
// victory sound and speech follow. OnVictoryNextClick (the victory part's
// button) reports the game's end and leaves: "Advertisement" without a
// logged-in user, "Share" for a user outside test group "A", "PromoCoupon"
// for a promo user, else "Advertisement"; the music fades out over 5 s.
//
// Trace: `result` (key, args) whenever a result or victory text is shown;
// `score` for every change applied.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_sequence.h"
#include "content/localized_text.h"
#include "engine/anim/tween.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "game/score_changes.h"
#include "minigames/score_display.h"

namespace spl {

struct VictoryClips;

// What Show needs of the mini-game's points badge: the node that hides and
// its number (its text, font size and screen position are taken over).
struct ResultBadge {
  engine::Node& node;
  engine::Text& text;
};

// Victory: the players with the highest score, in player order.
std::vector<PlayerPtr> Winners(const std::vector<PlayerPtr>& players);
// The last player in player order whose score is not the highest (null
// when everybody is level).
PlayerPtr Loser(const std::vector<PlayerPtr>& players);
// The victory speech for `winners` of `playerCount` players (`loser` as Loser gives).
std::vector<engine::ClipReference> VictorySpeech(const VictoryClips& clips, const std::vector<PlayerPtr>& winners,
                                                 const PlayerPtr& loser, int playerCount);
// Where the victory screen leads: by the logged-in user (null: none).
class User;
std::string VictoryNextScene(const User* user);

class Result {
 public:
  // Builds the result and victory parts, hidden, as the last child of
  // `parent` (the mini-game's canvas), and loads the sounds.
  Result(engine::Scene& scene, engine::Node& parent);
  ~Result();
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  engine::Node& canvasGroup;          // "Result": both parts
  engine::Node& result;               // "Result/Result"
  engine::Node& victory;              // "Result/Victory"
  engine::Node& headlineCanvasGroup;
  engine::Text& resultText;
  LocalizedText& localizedResultText;  // set before Show
  engine::Text& victoryText;
  LocalizedText& localizedVictoryText;
  ScoreDisplay scoreDisplay;
  engine::Node& nextButtonCanvasGroup;  // the next button's panel
  engine::Button& nextButton;           // connect the scene's result handler
  engine::Button& victoryNextButton;    // OnVictoryNextClick
  AudioSequence victoryAudioSequence;
  engine::ClipReference sound;  // the one sound of the last Show

  // The built nodes (result.cpp).
  struct Parts;

  // The last mini-game of the game is on (MiniGameNumber >= MiniGameCount).
  static bool IsLast(bool isMiniGame);

  engine::Sequence Show(bool isMiniGame, const ResultBadge* miniGameScoreDisplay, const ScoreChanges& deltaScores);
  engine::Sequence Hide();
  void ShowVictory();
  void OnVictoryNextClick();

 private:
  Result(engine::Scene& scene, Parts&& parts);
  engine::Task<> LoadSounds();
  engine::Task<> PlayVictoryAudioSequence(std::vector<engine::ClipReference> clips);
  void FlyBadge(const Player& player, int change, engine::Sequence& s, double at, int maxScore);

  engine::Scene& scene_;
  engine::Vec2 scoreDisplayPosition_;
  float scoreDisplayFontSize_;
  std::vector<engine::Node*> flying_;  // badges in flight on the score bars
  bool leaving_ = false;
};

}  // namespace spl
