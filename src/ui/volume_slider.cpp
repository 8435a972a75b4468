/*
 * Ties a slider from 0 to 100 to a mixer parameter and a stored preference. Each change reaches
 * the mixer at once, while the preference is written on pointer release, so a drag causes one
 * write.
 */
#include "ui/volume_slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/audio/decibel.h"
#include "engine/core/log.h"

namespace spl {

using namespace engine;

VolumeSlider& VolumeSlider::Attach(Slider& slider, std::string parameterName, VolumePreference preference) {
  slider.SetRange(0, 100);
  slider.SetWholeNumbers(true);
  slider.SetValueWithoutNotify(static_cast<float>(preference.get()));
  // Setting the value without notice does not reach the mixer, so it is applied here, before the
  // name is moved away below.
  Apply(parameterName, preference.get());
  return slider.AddComponent<VolumeSlider>(slider, std::move(parameterName), preference);
}

VolumeSlider::VolumeSlider(Slider& slider, std::string name, VolumePreference pref)
    : parameterName(std::move(name)), preference(pref), slider_(slider) {
  // Both die with the slider (a component goes after its node's signals).
  slider.onValueChanged.Connect([this](float v) { OnValueChanged(v); });
  slider.Events().up.Connect([this](PointerEvent&) { Store(); });
}

float VolumeSlider::LevelDb(float percent) {
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
  // Squaring gives finer control at low levels: 50 becomes a gain of 0.25, about -12 dB, and 100
  // gives 0 dB.
  return GainToDb(p * p);
}

void VolumeSlider::Apply(const std::string& parameterName, int percent) {
  AudioEngine* mixer = AudioEngine::Current();
  if (!mixer || !mixer->SetFloat(parameterName, LevelDb(static_cast<float>(percent))))
    Log::Warning("VolumeSlider: no mixer parameter " + parameterName);
}

void VolumeSlider::OnValueChanged(float percent) {
  Apply(parameterName, static_cast<int>(std::lround(percent)));
  unstored_ = true;
}

void VolumeSlider::Store() {
  // A release without a change since the last store writes nothing.
  if (!std::exchange(unstored_, false)) return;
  preference.set(static_cast<int>(std::lround(slider_.Value())));
}

}  // namespace spl
