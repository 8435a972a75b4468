// player_setup.h — "PlayerSetup": the players join the game. Each colour has
// a toggle (player_toggle.h); at least two must be on before the next button
// shows. The voice greets by the time of day the game began (in the
// tutorial its own clip) and an idle reminder follows when nobody acts.
//
// Next stores the players (in toggle order; names made distinct, see
// player_names.h), fades the voice out and switches forwards, once this
// screen is gone, to "PlayerAnchorSelection" ("GameComponents" in the
// tutorial) with the schedule built as the unload-complete action. A second
// tap, or a tap while the screen fades, does nothing.
//
// Node paths: PlayerSetup/Screen/{Header/{Headline, SelectionText, InputText},
// Toggles/Toggle<id>/..., Next}.
#pragma once
#include <vector>

#include "audio/audio_sequence.h"
#include "audio/idle_moderation.h"
#include "engine/core/task.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/player_toggle.h"

namespace spl {

class PlayerSetup {
 public:
  explicit PlayerSetup(engine::Scene& scene);
  struct Parts;  // the built layout (player_setup.cpp)
  PlayerSetup(engine::Scene& scene, const Parts& parts);

  engine::Node& canvasGroup;
  engine::Text& selectionText;
  engine::Text& inputText;
  std::vector<PlayerToggle*> playerToggles;  // in display order; position = colour id
  engine::Node& nextButton;                  // the panel of the next button
  IdleModeration idleModeration;
  AudioSequence audioSequence;

  void OnPlayerToggleStateChanged(PlayerToggle::State state);
  void UpdateNextButton();
  bool HasEnoughPlayers() const;
  void OnNextClick();

 private:
  engine::Task<> Start();

  engine::Scene& scene_;
  bool leaving_ = false;
};

}  // namespace spl
