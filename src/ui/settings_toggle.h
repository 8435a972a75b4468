// settings_toggle.h — the switches of the settings overlay.
//
//   auto& music = SettingsToggle::Add(row, "MusicToggle", Key("Settings.On"), Key("Settings.Off"));
//   AudioToggle::Attach(music.toggle, "MusicEnabled");
//
// `SettingsToggle` is a CustomToggle with a state word beside the track:
// after the switch's own animation `textOn` fades in and `textOff` out when
// it turns on, the reverse when it turns off. `AudioToggle` sets a mixer
// parameter (audio_manager.h "Switches") to 0 dB when on and -80 dB when off;
// the state is not stored and the switch never reads the mixer.
#pragma once
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "ui/custom_toggle.h"

namespace spl {

class SettingsToggle : public CustomToggle {
 public:
  // A row (state word, then the switch) as the last child of `parent`; the
  // switch is the row's child `name`, the words "TextOn" / "TextOff".
  static SettingsToggle& Add(engine::Node& parent, std::string name, const engine::ui::Key& on,
                             const engine::ui::Key& off);

  SettingsToggle(engine::Toggle& toggle, engine::Image& handle, engine::Text& textOn, engine::Text& textOff);

  engine::Text& textOn;
  engine::Text& textOff;

  // Sets the state at once (words included), without notification.
  void SetIsOnImmediately(bool on);

 protected:
  void OnValueChanged(bool isOn) override;
};

class AudioToggle : public engine::NodeComponent {
 public:
  // Makes `toggle` drive the mixer parameter `parameterName` and applies
  // its current state once.
  static AudioToggle& Attach(engine::Toggle& toggle, std::string parameterName);

  AudioToggle(engine::Toggle& toggle, std::string parameterName);

  std::string parameterName;

  void OnValueChanged(bool isOn) const;
};

}  // namespace spl
