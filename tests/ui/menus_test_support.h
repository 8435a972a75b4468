// menus_test_support.h — what the menu screens' tests share: where the
// settings overlay's controls are, the mixer's levels, a login reply.
#pragma once
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_engine.h"
#include "engine/ui/text.h"
#include "support/screen_app.h"

namespace menus {

inline const std::string GEAR = "GlobalUi/SettingsButton";
inline const std::string SETTINGS = "GlobalUi/Settings/Content";
inline const std::string COLUMN = SETTINGS + "/Column/";
inline const std::string MUSIC_TOGGLE = COLUMN + "MusicRow/MusicToggleRow/MusicToggle";
inline const std::string SOUND_TOGGLE = COLUMN + "SoundRow/SoundToggleRow/SoundToggle";
inline const std::string ROTATION_TOGGLE = COLUMN + "AutoRotationRow/AutoRotationToggleRow/AutoRotationToggle";
inline const std::string MUSIC_SLIDER = COLUMN + "MusicLevelRow/MusicSlider";
inline const std::string SOUND_SLIDER = COLUMN + "SoundLevelRow/SoundSlider";
inline const std::string VOICE_SLIDER = COLUMN + "VoiceLevelRow/VoiceSlider";
inline const std::string QUIT = COLUMN + "Quit";
inline const std::string QUIT_CONFIRM = "GlobalUi/Settings/QuitConfirm/Column/";
inline const std::string HELP_BUTTON = COLUMN + "More/Help";
inline const std::string CREDITS_BUTTON = COLUMN + "More/Credits";
inline const std::string HELP = "GlobalUi/Settings/Help";
inline const std::string SUPPORT = HELP + "/Column/Support/";

// A mixer parameter in dB (NaN when the mixer lacks it).
inline float Level(const std::string& parameter) {
  engine::AudioEngine* mixer = engine::AudioEngine::Current();
  return mixer ? mixer->GetFloat(parameter).value_or(NAN) : NAN;
}

inline std::string TextAt(testsupport::ScreenApp& app, const std::string& path) {
  auto* text = dynamic_cast<engine::Text*>(app.Find(path));
  return text ? text->GetText() : std::string("<no text at ") + path + ">";
}

// A login reply of the server: account type 0 (default) or 2 (promotion).
inline nlohmann::json LoginReply(int accountType, bool complemented) {
  return {{"sid", "session-1"},
          {"login",
           {{"id", "17"},
            {"acc_type", accountType},
            {"firstname", "Petra"},
            {"lastname", "Kluge"},
            {"email", "petra@example.org"},
            {"complemented", complemented ? 1 : 0},
            {"password_random", 0}}}};
}

}  // namespace menus
