// custom_toggle.h — an animated on/off switch: the knob slides and knob and
// track change colour when the state changes.
//
//   auto& music = CustomToggle::Add(row, "Music", settings);
//   music.toggle.onValueChanged.Connect([](bool on) { ... });
//
// The knob moves to `handleXOn` / `handleXOff` over 0.25 s with the default
// curve; both colours go to `colorOn` / `colorOff` over 0.25 s, linear.
// Where the knob sits and the colours are a setting of the screen
// (data/config/widgets.json, "CustomToggle").
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/toggle.h"

namespace spl {

struct CustomToggleSettings {
  float handleXOff = -37, handleXOn = 37;  // knob centre from the track's centre
  engine::Color colorOff = engine::Color::Hex(0xE6D5BF);
  engine::Color colorOn = engine::Color::Hex(0x009E73);
  engine::Color knobOff = engine::Color::Hex(0xFFFFFF);
  engine::Color knobOn = engine::Color::Hex(0xFFFFFF);
};

class CustomToggle : public engine::NodeComponent {
 public:
  // A switch of 170 x 96 as the last child of `parent`, off.
  static CustomToggle& Add(engine::Node& parent, std::string name, const CustomToggleSettings& settings = {});
  // The same for a derived switch: `T(toggle, knob, extra...)` becomes the
  // toggle's component.
  template <typename T, typename... Extra>
  static T& AddAs(engine::Node& parent, std::string name, Extra&&... extra) {
    engine::Toggle& toggle = NewSwitch(parent, std::move(name));
    return toggle.AddComponent<T>(toggle, *toggle.FindAs<engine::Image>("Knob"), std::forward<Extra>(extra)...);
  }

  CustomToggle(engine::Toggle& toggle, engine::Image& handle, const CustomToggleSettings& settings);

  engine::Toggle& toggle;
  engine::Image& background;  // the track (the toggle's own picture)
  engine::Image& handle;
  CustomToggleSettings settings;

  // Sets the state at once, without animation or notification.
  void SetIsOnImmediately(bool on);

 protected:
  // The animation of a change; derived switches add their own after it.
  virtual void OnValueChanged(bool isOn);
  // A plain switch whose knob this class animates instead.
  static engine::Toggle& NewSwitch(engine::Node& parent, std::string name);
};

}  // namespace spl
