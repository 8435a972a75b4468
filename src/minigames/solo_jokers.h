// solo_jokers.h — what a solo mini-game needs of its joker panel.
//
// The jokers are built by the events folder (events/joker_panel.h), which
// installs a maker at start-up; a solo game asks for its panel with `Make`
// and talks to it only through this face:
//
//   jokers = SoloJokers::Make(scene, screen);      // the panel's buttons and dialogs on `screen`
//   jokers->JokerUsed.Connect([this](int id) { OnJokerUsed(id); });
//   sequence.Insert(1.25, jokers->Show(isSubstituteAnswer));
//
// Joker ids: 0 elimination, 1 tip, 2 veto. Without a maker (a test of the
// frame alone) `Make` returns a panel that shows nothing and raises nothing.
#pragma once
#include <functional>
#include <memory>

#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/scene/scene.h"
#include "engine/ui/node.h"

namespace spl {

class SoloJokers {
 public:
  virtual ~SoloJokers() = default;

  // A joker's dialog opened (the game silences its question voice).
  engine::Signal<int> JokerDialogShown;
  // The player confirmed a joker (the game applies its effect).
  engine::Signal<int> JokerUsed;

  // The buttons of the active player's unused jokers rise into place; for a
  // substitute answer only the note that no joker may be played.
  virtual engine::Sequence Show(bool isSubstituteAnswer) = 0;
  // Everything of the panel fades away (the answer is given).
  virtual engine::Sequence Hide() = 0;
  // The buttons of jokers the active player has used since go.
  virtual void Refresh() = 0;

  using Maker = std::function<std::unique_ptr<SoloJokers>(engine::Scene& scene, engine::Node& screen)>;
  static void SetMaker(Maker maker);
  // The panel for a solo game's `screen` (its root panel), owned by the caller.
  static std::unique_ptr<SoloJokers> Make(engine::Scene& scene, engine::Node& screen);
};

}  // namespace spl
