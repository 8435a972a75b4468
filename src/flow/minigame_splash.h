// minigame_splash.h — "MiniGameSplash": every mini-game opens with its kind,
// the points at stake, the progress through the game and the category of
// its question, while the moderator introduces the kind (sequence 1) and
// announces the category and refers to the board (sequence 2).
//
// The stake is "last-first" for a ranked kind (0-3 with four players in
// phase 1), else what a right answer wins. The introduction: the tutorial's
// own; for a battle kind a random one; for a solo kind in mini-game 1 one of
// its first-game moderations; otherwise entry Phase - 1 (wrapped) of its
// shuffled list. Sequence 2 begins `categoryIntroDuration` before the
// category appears and never earlier than 0.25 s after sequence 1; the
// category appears at least 0.5 s after the stake.
//
// The speaker button cuts sequence 1 short as if it had ended: sequence 2
// starts at once (never before the category could appear) and the rest of
// the reveal hurries so the category comes with its announcement. Cutting
// sequence 2 silences it.
//
// Next (faded in with the rules): "PlayerSelection" for a solo kind; for a
// battle kind its own scene, with the music's break and in-game loop. Once.
//
// Node paths: MiniGameSplash/Screen/{ProgressDisplay, Headline/Text, Stake,
// CategoryDisplay/{Placeholder, Text/{Category, Hint}}, SoloIcon, BattleIcon,
// Rules, VoiceSkip, Next}.
#pragma once
#include "audio/audio_sequence.h"
#include "content/localized_text.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "flow/category_display.h"
#include "flow/progress_display.h"
#include "game/minigame_info.h"
#include "ui/voice_skip_button.h"

namespace spl {

class MiniGameSplash {
 public:
  explicit MiniGameSplash(engine::Scene& scene);
  struct Parts;  // the built layout (minigame_splash.cpp)
  MiniGameSplash(engine::Scene& scene, const Parts& parts);

  engine::Node& canvasGroup;
  ProgressDisplay& progressDisplay;
  engine::Node& headline;
  LocalizedText& headlineText;
  engine::Text& scoreDisplay;
  CategoryDisplay& categoryDisplay;
  engine::Node& text;
  LocalizedText& localizedText;
  engine::Node& soloIcon;
  engine::Node& battleIcon;
  engine::Node& nextButton;
  VoiceSkipButton& voiceSkip;
  AudioSequence audioSequence1, audioSequence2;

  // The moderation this splash speaks for the current mini-game.
  static const Moderation* ChooseModeration(const MiniGameInfo& info, bool tutorial, int miniGameNumber, int phase);
  // The stake as shown: "0-3" for a ranked kind, else "3".
  static std::string Stake(const MiniGameInfo& info);

  void OnNextClick();

 private:
  engine::Task<> Start();
  engine::Scene& scene_;
  engine::Sequence reveal_;
  double hurry_ = 1;  // how much faster the reveal runs after a cut (from the placeholder on)
  bool leaving_ = false;
};

}  // namespace spl
