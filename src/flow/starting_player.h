// starting_player.h — "StartingPlayer": a question decides who starts, and
// that player gets the extra marker. Two steps of the tutorial framework
// (tutorial_scene.h), moved through with the shared back and next buttons:
//
//   StartingPlayer1  the question, read out between two moderator clips; a
//                    button per player and "Überspringen" (a random draw)
//   StartingPlayer2  the announcement with the player's figure and a spoken
//                    comment (for a draw: a random comment and the outro of
//                    the other voice); back returns to the question
//
// The question is drawn when the screen starts (starting_player_content.h);
// the tutorial asks its own from the localization table (id 0). Next leaves
// to "PhaseSplashTutorial" (tutorial), "PhaseSplash" (right after a
// tutorial) or "StartingScore".
//
// A second tap on a player button, or one during the fade, chooses nothing
// more. The speaker button cuts the running voice short.
//
// Node paths: StartingPlayer/Step1/Card/{Text, Placeholder, VoiceSkip, Skip,
// Back}, StartingPlayer/Step1/Buttons/Player<i>; StartingPlayer/Step2/Card/
// {Icon, Text, Marker, VoiceSkip}.
#pragma once
#include <memory>
#include <vector>

#include "app/tutorial_scene.h"
#include "audio/audio_sequence.h"
#include "audio/idle_moderation.h"
#include "content/localized_text.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "flow/player_display.h"
#include "flow/starting_player_content.h"
#include "ui/voice_skip_button.h"
#include "ui/widgets/placeholder.h"

namespace spl {

class StartingPlayer;
class StartingPlayer2;

class StartingPlayer1 : public TutorialStep {
 public:
  StartingPlayer1(engine::Scene& scene, engine::Node& canvas, StartingPlayer& startingPlayer,
                  StartingPlayer2& startingPlayer2);

  engine::Node& canvasGroup;
  Placeholder& placeholder;
  engine::Text& text;
  engine::Node& playerButtonGroup;
  engine::Node& skipButton;
  engine::Node& backButton;
  VoiceSkipButton& voiceSkip;
  StartingPlayer& startingPlayer;
  StartingPlayer2& startingPlayer2;
  std::vector<PlayerButton*> playerButtons;
  IdleModeration idleModeration;
  AudioSequence audioSequence;

  engine::Task<> Init() override;
  engine::Sequence Show(bool isForwards) override;
  engine::Sequence Hide(bool isForwards) override;
  void OnPlayerButtonClick(const PlayerPtr& player);
  void OnSkipClick();
  void OnPlayerSelected(const PlayerPtr& player, bool isRandom);

 private:
  engine::Scene& scene_;
};

class StartingPlayer2 : public TutorialStep {
 public:
  StartingPlayer2(engine::Scene& scene, engine::Node& canvas, StartingPlayer& startingPlayer);

  engine::Node& canvasGroup;
  engine::Text& text;
  PlayerImage& playerIcon;  // the figure: its disc is the icon's background
  VoiceSkipButton& voiceSkip;
  StartingPlayer& startingPlayer;
  std::unique_ptr<AudioSequence> audioSequence;

  engine::Task<> Init() override;
  engine::Sequence Show(bool isForwards) override;
  engine::Sequence Hide(bool isForwards) override;
  void SetPlayer(const PlayerPtr& player, bool isRandom);
  engine::Task<> LoadAudio(bool isRandom);
  engine::Task<> PlayAudio();

 private:
  engine::Scene& scene_;
  engine::TaskRunner tasks_;  // this step's routines; stopped when it hides
  engine::TaskHandle loadAudioCoroutine_;
};

class StartingPlayer : public TutorialScene {
 public:
  static constexpr const char* ASSET_BUNDLE_NAME = STARTING_PLAYER_ASSET_BUNDLE_NAME;
  static constexpr const char* DATABASE = STARTING_PLAYER_DATABASE;

  explicit StartingPlayer(engine::Scene& scene);

  StartingPlayerContent Content;
  StartingPlayer1* step1 = nullptr;
  StartingPlayer2* step2 = nullptr;

  engine::Task<> Start() override;
  std::string NextSceneName() const override;
  std::string PreviousSceneName() const override;
  int StepIndex() const { return stepIndex; }
};

}  // namespace spl
