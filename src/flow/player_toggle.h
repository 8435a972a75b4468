// player_toggle.h — one colour of the player setup: tap it to join, type the
// name, confirm; tap again to leave.
//
//   OFF --tap--> PENDING (the card grows over the lower half of the toggle
//                area, the name field opens with the keyboard)
//   PENDING --end of the name entry--> ON (an empty name: the default name)
//   ON --tap--> OFF;  PENDING --tap--> nothing
//
// Setting `CurrentState` plays the click (OFF, PENDING) or the disappear
// sound (ON) and raises `StateChanged`; `Init(player)` restores a player of
// the previous game silently (state ON, check mark shown at once).
//
// Names: the field takes at most `nameCharacterLimit` characters; what ends
// the entry is cleaned (player_names.h) before it is shown, so "  " gives
// the default name and a long paste is cut. While the default name shows,
// re-opening the field empties it; a typed name stays.
//
// Node layout: <id>/{Content/{Fill/Symbol, Name/...}, ToggleIcon}; the node
// <id> ("Toggle0" ...) is the button.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/node.h"
#include "flow/flow_settings.h"
#include "game/player.h"

namespace spl {

class PlayerToggle : public engine::NodeComponent {
 public:
  enum class State { OFF = 0, PENDING = 1, ON = 2 };

  static constexpr float WIDTH = 450, HEIGHT = 480;
  static constexpr float NAME_SCALE = 0.6969697f;  // the name field's size while not edited
  static constexpr double DURATION = 0.25;

  // Builds the toggle of `settings` as a child of `parent`, at `position`
  // from the parent's centre.
  static PlayerToggle& Add(engine::Node& parent, const PlayerToggleSettings& settings, engine::Vec2 position,
                           int nameCharacterLimit, engine::ClipReference clickSound,
                           engine::ClipReference disappearSound);

  PlayerToggle(engine::Button& button, engine::Node& content, engine::Image& fill, engine::Text& icon,
               engine::Image& toggleIcon, engine::InputField& name);

  engine::Signal<State> StateChanged;
  int id = 0;
  engine::Node& rectTransform;
  engine::Button& button;
  engine::Node& content;
  engine::Image& fill;
  engine::Text& icon;
  engine::Image& toggleIcon;
  engine::InputField& name;
  std::string defaultNameLocalizationKey;
  engine::ClipReference clickSound, disappearSound;
  bool hasDefaultName = true;
  engine::Vec2 offsetMin, offsetMax;

  // When the screen starts: the default name if it is still due; the
  // frame's offsets as laid out are remembered.
  void Start();
  void Init(const Player& player);
  void OnClick();
  void OnNameEndEdit(const std::string& typed);

  State CurrentState() const { return state_; }
  void SetCurrentState(State state);

  // The name as it will be stored (the field's text).
  const std::string& Name() const { return name.GetText(); }

 private:
  void ShowToggleIcon(bool instantly);
  // An ON card takes a light tint of its colour (the check mark says it too).
  void UpdateLook();
  std::string DefaultName() const;

  State state_ = State::OFF;
  engine::Sequence toggleIconShowTween_;
  int nameCharacterLimit_ = 12;
};

}  // namespace spl
