// gender_toggle.h — one of the profile's two gender switches: a rounded
// button with its word ("männlich") as the icon, whose colour (and the
// frame's) says whether it is on.
//
//   auto& male = GenderToggle::Add(row, "MaleToggle", ui::Key("Profile.Gender.MaleToggle"), group);
//   male.Init(user.gender == "m");              // colour and state at once
//   male.toggle.onValueChanged.Connect(...);    // the colour follows over 0.25 s
//
// Both switches of the profile share an exclusive group that may be empty:
// turning one on turns the other off, and a second tap turns it off again
// (no gender given).
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"

namespace spl {

class GenderToggle : public engine::NodeComponent {
 public:
  static constexpr double COLOR_DURATION = 0.25;

  // A switch of 250 x 130 as the last child of `parent`, joined to `group`;
  // the colours come from ProfileSettings.
  static GenderToggle& Add(engine::Node& parent, std::string name, const engine::ui::Key& label,
                           engine::ToggleGroup& group);

  engine::Toggle& toggle;
  engine::Text& icon;
  engine::Image& border;
  engine::Color iconColorOn, iconColorOff;

  // The state and the colour at once, without animation or notification.
  void Init(bool isOn);

  GenderToggle(engine::Toggle& toggle, engine::Text& icon, engine::Image& border, engine::Color on, engine::Color off);

 private:
  engine::Tween colour_, borderColour_;
};

}  // namespace spl
