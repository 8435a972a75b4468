// joker_panel.h — the jokers of a solo mini-game: one button per joker the
// active player still holds, and the dialogs they open (joker_dialog.h).
//
//   if (!RegisterJokerPanel(configFolder, &error)) ...   // at start-up: the solo games get this panel
//
// The panel is what SoloJokers (minigames/solo_jokers.h) promises:
//   Show(false)   the buttons of the jokers not in the player's UsedJokers
//                 rise from 120 below into place, 0.1 s apart; none in the
//                 first two mini-games of the tutorial
//   Show(true)    a substitute answers: no buttons, the note
//                 "SubstituteInfo" instead, faded in
//   Hide()        the panel fades out (the answer is given)
//   Refresh()     the buttons of every joker the player has used go
// A used joker stays used for the whole game (only a joker event gives it
// back). Nodes: Jokers/Joker<id> (the buttons), Jokers/SubstituteInfo, and
// the dialogs JokerDialog<id> over the whole screen.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "events/joker_dialog.h"
#include "minigames/solo_jokers.h"

namespace spl {

class JokerPanel : public SoloJokers {
 public:
  static constexpr float BUTTON_SPACING = 250;

  JokerPanel(engine::Scene& scene, engine::Node& screen);
  ~JokerPanel() override;

  engine::Node& canvasGroup;
  engine::Node& substituteAnswerInfo;
  std::array<engine::Button*, 3> jokerButtons{};
  std::array<std::unique_ptr<JokerDialog>, 3> jokerDialogs;  // element i: joker id i

  engine::Sequence Show(bool isSubstituteAnswer) override;
  engine::Sequence Hide() override;
  void Refresh() override;
};

// Reads the jokers' voice (joker_settings.h) and makes JokerPanel the panel
// of every solo game; false (and `error`) on a bad configuration.
bool RegisterJokerPanel(const std::string& configFolder, std::string* error);

}  // namespace spl
