/*
 * Turns the joker part of the audio configuration into checked settings and holds the installed
 * copy. LoadFolder reads the file and passes its JSON to Parse, where the voice and the sound
 * readers are both built on one ConfigReader, whose `ok` decides at the end between settings and
 * nothing. Loading installs nothing: until a caller passes a result to Install, Current returns
 * default settings with an empty joker list.
 */
#include "events/joker_settings.h"

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"

namespace spl {

namespace {
// Built on the first call, so it works however early that comes. Install assigns into this same
// object: a reference from Current stays valid and shows the new values, but references to
// elements of the old `jokers` do not survive.
JokerSettings& Installed() {
  static JokerSettings settings;
  return settings;
}

using json = nlohmann::json;

// Braces evaluate from left to right, so clip1 is read before clip2.
JokerModeration ReadModeration(ClipConfig& clips, const json& o, const std::string& where) {
  return {clips.Clip(o, "clip1", where), clips.Clip(o, "clip2", where)};
}
}  // namespace

std::optional<JokerSettings> JokerSettings::Parse(const json& audio, const std::string& audioFile,
                                                  std::string* error) {
  JokerSettings s;
  ConfigReader r{audioFile, error};
  ClipConfig voice(r, "Voice/");
  const json* list = r.Member(audio, "JokerDialog", "audio", true);
  if (list && (!list->is_array() || list->size() != JOKER_COUNT))
    r.Fail("JokerDialog", "must be a list of " + std::to_string(JOKER_COUNT) + " jokers");
  for (std::size_t i = 0; r.ok && list && i < list->size(); ++i) {
    const std::string where = "JokerDialog[" + std::to_string(i) + "]";
    const json& entry = (*list)[i];
    if (!entry.is_object()) {
      r.Fail(where, "must be an object");
      break;
    }
    Joker joker;
    joker.jokerId = r.Int(entry, "jokerId", where, 0, JOKER_COUNT - 1);
    // The range check alone would let id 2 through at position 1. Requiring id == i also rules out
    // duplicates, so jokers[i] can be indexed by id.
    if (r.ok && joker.jokerId != static_cast<int>(i)) r.Fail(where + ".jokerId", "the list must be ordered by joker id");
    const json* moderations = r.Member(entry, "moderations", where, true);
    if (moderations && (!moderations->is_array() || moderations->empty()))
      r.Fail(where + ".moderations", "must be a list of at least one voice set");
    for (std::size_t m = 0; r.ok && moderations && m < moderations->size(); ++m)
      joker.moderations.push_back(
          ReadModeration(voice, (*moderations)[m], where + ".moderations[" + std::to_string(m) + "]"));
    if (const json* tutorial = voice.Object(entry, "moderationTutorial", where))
      joker.moderationTutorial = ReadModeration(voice, *tutorial, where + ".moderationTutorial");
    s.jokers.push_back(std::move(joker));
  }
  ClipConfig sfx(r, "Sfx/");
  if (const json* sounds = sfx.Object(audio, "Sfx", "audio"))
    if (const json* dialog = sfx.Object(*sounds, "JokerDialog", "Sfx")) {
      s.showSound = sfx.Clip(*dialog, "showSound", "Sfx.JokerDialog");
      s.hideSound = sfx.Clip(*dialog, "hideSound", "Sfx.JokerDialog");
    }
  // A joker whose fields failed may already be in `s`; it is dropped here with the rest.
  if (!r.ok) return std::nullopt;
  return s;
}

std::optional<JokerSettings> JokerSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  const std::string file = configFolder + "/audio.json";
  auto audio = ReadConfigFile(file, error);
  if (!audio) return std::nullopt;
  return Parse(*audio, file, error);
}

const JokerSettings& JokerSettings::Current() { return Installed(); }
void JokerSettings::Install(JokerSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
