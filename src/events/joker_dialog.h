// joker_dialog.h — the dialog of one joker, and what using it does.
//
//   JokerDialog& d = JokerDialog::Add(scene, screen, jokerId, settings);
//   d.Shown.Connect(...); d.JokerUsed.Connect(...);
//   jokerButton.onClick.Connect([&d] { d.Show(); });
//
// The dialog slides up over the whole screen (0.5 s) and the voice asks
// whether the player wants the joker (Step1: Yes, No). Yes shows the
// player's board with his tokens (Step2): the token of this joker leaves the
// board, and "Use" confirms: the joker is the player's used one for the rest
// of the game (`Player::UsedJokers`), JokerUsed is raised and the joker's
// component does its part. The elimination and veto jokers (DefaultJoker)
// take their button away and close the dialog; their effect is the game's.
// The tip joker (TipJoker) shows the question's hint (Step3) and plays its
// recording; its button stays (grey), and opening the dialog again shows
// the tip and replays the recording.
//
// Nodes: JokerDialog<id>/Card/{Headline, Token, Step1/{Text, Yes, No},
// Step2/{Text, Board/Marker<k>, Use}, Step3/{Tip, Close}}.
#pragma once
#include <memory>
#include <vector>

#include "audio/audio_sequence.h"
#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "events/joker_settings.h"

namespace spl {

struct JokerDialogParts;

class JokerDialog {
 public:
  JokerDialog(engine::Scene& scene, engine::Node& screen, int jokerId, engine::Button& jokerButton);
  virtual ~JokerDialog();
  JokerDialog(const JokerDialog&) = delete;
  JokerDialog& operator=(const JokerDialog&) = delete;

  engine::Signal<int> Shown;
  engine::Signal<int> JokerUsed;

  engine::Scene& scene;
  engine::Node& rectTransform;  // the whole dialog; parked one screen below when hidden
  engine::Node& canvasGroup;
  engine::Node& step1;
  engine::Node& step2;
  engine::Node& step3;
  engine::Node& playerBoard;
  engine::Text& playerName;
  std::vector<engine::Node*> jokerMarkers;  // by joker id
  engine::Button& jokerButton;                 // in the joker panel
  engine::Button& useButton;
  int jokerId;
  JokerModeration moderation;
  engine::Sequence sequence;
  bool useRandomAudioSequence = true;

  std::shared_ptr<AudioSequence> GetAudioSequence() const { return audioSequence_; }
  // Replaces the dialog's voice; from then on showing replays it.
  void SetAudioSequence(std::shared_ptr<AudioSequence> sequence);

  void Show();
  void OnYesClick();
  void OnNextClick();
  void Hide();
  // The joker's own part after OnNextClick (the use control calls both).
  virtual void Use() = 0;

 protected:
  engine::Task<> Showing();
  engine::Task<> Confirming();
  std::shared_ptr<AudioSequence> audioSequence_;
  engine::Text* tipText_ = nullptr;  // Step3/Tip
  bool isTipShown_ = false;

 private:
  JokerDialog(engine::Scene& scene, const JokerDialogParts& parts, int jokerId, engine::Button& jokerButton);
};

// The elimination and the veto joker.
class DefaultJoker : public JokerDialog {
 public:
  using JokerDialog::JokerDialog;
  void Use() override;
};

// The tip joker.
class TipJoker : public JokerDialog {
 public:
  TipJoker(engine::Scene& scene, engine::Node& screen, engine::Button& jokerButton);
  engine::Text& tip;
  void Use() override;

 private:
  engine::Task<> ShowTip();
};

}  // namespace spl
