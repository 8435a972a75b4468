#include "tutorial/tutorial_settings.h"

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"

namespace spl {

namespace {
TutorialSettings& Installed() {
  static TutorialSettings settings;
  return settings;
}
}  // namespace

std::optional<TutorialSettings> TutorialSettings::Parse(const nlohmann::json& audio, const std::string& audioFile,
                                                        std::string* error) {
  TutorialSettings s;
  ConfigReader r{audioFile, error};
  ClipConfig clips(r, "Voice/");
  if (const nlohmann::json* selection = clips.Object(audio, "TutorialSelection", "audio")) {
    s.selectionAudioClip = clips.Clip(*selection, "selectionAudioSource", "TutorialSelection");
    s.cancelInfoAudioClip = clips.Clip(*selection, "cancelInfoAudioSource", "TutorialSelection");
  }
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<TutorialSettings> TutorialSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  const std::string file = configFolder + "/audio.json";
  auto audio = ReadConfigFile(file, error);
  if (!audio) return std::nullopt;
  return Parse(*audio, file, error);
}

const TutorialSettings& TutorialSettings::Current() { return Installed(); }
void TutorialSettings::Install(TutorialSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
