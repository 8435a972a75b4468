// volume_slider.h — a slider from 0 to 100 % that sets a mixer level and
// remembers it in the preferences.
//
//   VolumeSlider::Attach(slider, AudioManager::MUSIC_LEVEL,
//                        {CustomPlayerPrefs::MusicLevel, CustomPlayerPrefs::SetMusicLevel});
//
// Dragging changes the level at once; the value is stored when the finger
// lifts (one write per gesture, not one per frame of the drag).
//
// The percentage p maps to a gain of (p / 100)^2 (so half way sounds about
// half as loud; 0 is silence). The level parameter multiplies with the
// group's on/off switch: a switched-off group stays silent at any level.
#pragma once
#include <string>

#include "engine/ui/slider.h"

namespace spl {

// Where a slider's value is kept between runs.
struct VolumePreference {
  int (*get)();
  void (*set)(int percent);
};

class VolumeSlider : public engine::NodeComponent {
 public:
  // Sets `slider` to 0..100 (whole numbers) at the stored value, applies it
  // to the mixer and from then on applies every change and stores it.
  static VolumeSlider& Attach(engine::Slider& slider, std::string parameterName, VolumePreference preference);

  VolumeSlider(engine::Slider& slider, std::string parameterName, VolumePreference preference);

  std::string parameterName;
  VolumePreference preference;

  // The mixer level in dB of a percentage.
  static float LevelDb(float percent);
  // Applies a stored percentage to the mixer (start-up).
  static void Apply(const std::string& parameterName, int percent);

  // Writes the value to the preferences when it changed since the last write.
  void Store();

 private:
  void OnValueChanged(float percent);
  engine::Slider& slider_;
  bool unstored_ = false;

};

}  // namespace spl
