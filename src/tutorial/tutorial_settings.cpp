/*
 * Turns audio.json and tutorial.json into one TutorialSettings value and keeps the installed one
 * for the tutorial screens. LoadFolder reads the audio file first, since Parse creates the value
 * that ParseNumbers then completes. Problems are gathered in a ConfigReader whose `ok` flag
 * decides the result, and a failure in either file yields no settings at all. Loading does not
 * touch the installed value; that takes a separate call to Install.
 */
#include "tutorial/tutorial_settings.h"

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"

namespace spl {

namespace {
// Created with the struct's defaults on first use, so Current() has something to return even
// before Install.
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
  if (const nlohmann::json* tutorial = clips.Object(audio, "Tutorial", "audio")) {
    for (const auto& [scene, screen] : tutorial->items()) {
      const std::string at = "Tutorial." + scene;
      const nlohmann::json* steps = r.Member(screen, "steps", at, true);
      if (!steps) break;
      // Checked before the entry in `screens` is created, so a screen that is listed there does
      // not come from an empty page list.
      if (!steps->is_array() || steps->empty()) {
        r.Fail(at + ".steps", "a list of at least one page expected");
        break;
      }
      auto& pages = s.screens[scene];
      for (std::size_t i = 0; i < steps->size(); ++i) {
        const nlohmann::json& step = (*steps)[i];
        // Gives messages an exact place: the second page of a screen "X" is reported under
        // "Tutorial.X.steps[1]".
        const std::string path = at + ".steps[" + std::to_string(i) + "]";
        TutorialPageSettings page;
        page.name = r.String(step, "name", path);
        // "audioClips" wins when a page has both fields; a single "audioSource" becomes a list of
        // one, so readers handle just one form.
        if (step.contains("audioClips")) page.clips = clips.Clips(step, "audioClips", path);
        else page.clips.push_back(clips.Clip(step, "audioSource", path));
        pages.push_back(std::move(page));
      }
      if (!r.ok) break;
    }
  }
  if (!r.ok) return std::nullopt;
  return s;
}

// Writes into `s` as it goes, so after a false result `s` may be half filled and has to be
// dropped, as LoadFolder does.
bool TutorialSettings::ParseNumbers(const nlohmann::json& numbers, const std::string& file, TutorialSettings& s,
                                    std::string* error) {
  ConfigReader r{file, error};
  // Gives null for a list that is missing, of the wrong type or empty; the caller then skips it
  // and the default numbers stay in place.
  auto list = [&](const char* key) -> const nlohmann::json* {
    const nlohmann::json* m = r.Member(numbers, key, "tutorial", true);
    if (m && (!m->is_array() || m->empty())) {
      r.Fail(std::string("tutorial.") + key, "a list of at least one number expected");
      return nullptr;
    }
    return m;
  };
  if (const nlohmann::json* scores = list("mockScores")) {
    s.mockScores.clear();
    for (const auto& v : *scores) {
      // The type test comes first because get<int>() throws on a value that is no number. 12
      // passes, while -1 and 7.5 are refused.
      if (!v.is_number_integer() || v.get<int>() < 0) {
        r.Fail("tutorial.mockScores", "whole numbers of 0 or more expected");
        break;
      }
      s.mockScores.push_back(v.get<int>());
    }
  }
  if (const nlohmann::json* ys = list("cardYs")) {
    s.cardYs.clear();
    for (const auto& v : *ys) {
      if (!v.is_number()) {
        r.Fail("tutorial.cardYs", "numbers expected");
        break;
      }
      s.cardYs.push_back(v.get<float>());
    }
  }
  // Read only if both lists were fine; the accepted range is 1 to 1000.
  if (r.ok) s.cardSpacing = static_cast<float>(r.Float(numbers, "cardSpacing", "tutorial", 1, 1000));
  return r.ok;
}

std::optional<TutorialSettings> TutorialSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  const std::string file = configFolder + "/audio.json";
  auto audio = ReadConfigFile(file, error);
  if (!audio) return std::nullopt;
  auto s = Parse(*audio, file, error);
  if (!s) return std::nullopt;
  const std::string numbersFile = configFolder + "/tutorial.json";
  auto numbers = ReadConfigFile(numbersFile, error);
  if (!numbers || !ParseNumbers(*numbers, numbersFile, *s, error)) return std::nullopt;
  return s;
}

// Returns a reference, so an unknown scene gets a static empty list that outlives the call.
const std::vector<TutorialPageSettings>& TutorialSettings::Pages(const std::string& scene) const {
  static const std::vector<TutorialPageSettings> none;
  auto it = screens.find(scene);
  return it == screens.end() ? none : it->second;
}

const TutorialSettings& TutorialSettings::Current() { return Installed(); }
// Assigns into the same object: a reference from Current() stays valid and sees the new values,
// but references into its lists or pages must not be kept across this call.
void TutorialSettings::Install(TutorialSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
