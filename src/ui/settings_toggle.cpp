/*
 * Builds a switch with a state word beside it and lets a toggle drive a mixer parameter. The two
 * classes don't know each other: both react to the same toggle, one by cross-fading its words, the
 * other by setting the parameter. Setting a state at once skips notification, so a start state
 * must be set before AudioToggle is attached.
 */
#include "ui/settings_toggle.h"

#include "app/shared/ui_fades.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/decibel.h"
#include "engine/core/log.h"

namespace spl {

using namespace engine;

SettingsToggle& SettingsToggle::Add(Node& parent, std::string name, const ui::Key& on, const ui::Key& off) {
  auto row = ui::Row(parent, {.spacing = 24, .align = TextAlign::MiddleRight}, name + "Row").Size(420, 100);
  row->Layout().flexibleWidth = 0;
  // Both words fill the same box and lie on top of each other, so only one may be visible at rest.
  auto words = ui::Group(row, "State").Size(170, 100);
  Text& textOn = ui::Label(words, "TextOn", on).Fill().Align(TextAlign::MiddleRight).Bold().Tint(Theme::Default().positive);
  Text& textOff = ui::Label(words, "TextOff", off).Fill().Align(TextAlign::MiddleRight).Tint(Theme::Default().mutedText);
  return AddAs<SettingsToggle>(row, std::move(name), textOn, textOff);
}

SettingsToggle::SettingsToggle(Toggle& toggle, Image& handle, Text& on, Text& off)
    : CustomToggle(toggle, handle, CustomToggleSettings{}), textOn(on), textOff(off) {
  // Matches the words to the toggle's present state; until then both labels are as they were
  // built.
  SetIsOnImmediately(toggle.IsOn());
}

void SettingsToggle::SetIsOnImmediately(bool on) {
  CustomToggle::SetIsOnImmediately(on);
  Fades::Init(textOn, on);
  Fades::Init(textOff, !on);
}

void SettingsToggle::OnValueChanged(bool isOn) {
  CustomToggle::OnValueChanged(isOn);
  Fades::Show(isOn ? textOn : textOff);
  Fades::Hide(isOn ? textOff : textOn);
}

AudioToggle& AudioToggle::Attach(Toggle& toggle, std::string parameterName) {
  AudioToggle& audio = toggle.AddComponent<AudioToggle>(toggle, std::move(parameterName));
  // Connecting raises no signal, so the present state is applied by hand; otherwise the mixer
  // would wait for the first tap.
  audio.OnValueChanged(toggle.IsOn());
  return audio;
}

AudioToggle::AudioToggle(Toggle& toggle, std::string name) : parameterName(std::move(name)) {
  toggle.onValueChanged.Connect([this](bool on) { OnValueChanged(on); });  // dies with the toggle
}

void AudioToggle::OnValueChanged(bool isOn) const {
  AudioEngine* mixer = AudioEngine::Current();
  if (!mixer || !mixer->SetFloat(parameterName, isOn ? 0.0f : kSilenceDb))
    Log::Warning("AudioToggle: no mixer parameter " + parameterName);
}

}  // namespace spl
