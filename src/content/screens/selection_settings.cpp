/*
 * Reads the selection and voice settings and checks them against the game's catalogue. LoadFolder
 * collects the catalogue's ids and the two JSON files and passes them to Parse, which fills a
 * local object and returns it only if no check failed. Install then puts the result into the one
 * shared object that Current hands out.
 */
#include "content/screens/selection_settings.h"

#include <algorithm>

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"
#include "game/game_catalog.h"

namespace spl {

namespace {
// Created on first use, so it exists whichever static initialiser or caller asks first.
SelectionSettings& Installed() {
  static SelectionSettings settings;
  return settings;
}
}  // namespace

std::optional<SelectionSettings> SelectionSettings::Parse(const nlohmann::json& selection,
                                                          const std::string& selectionFile,
                                                          const nlohmann::json& audio, const std::string& audioFile,
                                                          const std::vector<std::string>& expansionIds,
                                                          std::string* error) {
  SelectionSettings s;
  ConfigReader r{selectionFile, error};
  const nlohmann::json* screen = r.Member(selection, "GameSelection", "selection", true);
  const nlohmann::json* displays = screen ? r.Member(*screen, "gameDisplays", "GameSelection", true) : nullptr;
  if (displays && !displays->is_array()) r.Fail("GameSelection.gameDisplays", "must be a list");
  if (r.ok && displays) {
    // The loop also tests r.ok, so the first bad entry ends the reading.
    for (std::size_t i = 0; i < displays->size() && r.ok; ++i) {
      const std::string path = "GameSelection.gameDisplays[" + std::to_string(i) + "]";
      const nlohmann::json& entry = (*displays)[i];
      GameDisplaySettings d;
      d.expansion = r.String(entry, "expansion", path);
      d.descriptionLocalizationKey = r.String(entry, "descriptionLocalizationKey", path);
      d.infoImages = r.Strings(entry, "infoImages", path);
      // Leaves before the checks below, which would otherwise judge values that were never read.
      if (!r.ok) break;
      if (std::find(expansionIds.begin(), expansionIds.end(), d.expansion) == expansionIds.end())
        r.Fail(path + ".expansion", "\"" + d.expansion + "\" is no content set of the game");
      // Compared with the earlier entries only, since this one is appended last and so cannot
      // match itself. A failed check does not leave the loop body, but the entry appended then is
      // dropped with the whole result.
      if (std::any_of(s.gameDisplays.begin(), s.gameDisplays.end(),
                      [&](const GameDisplaySettings& o) { return o.expansion == d.expansion; }))
        r.Fail(path + ".expansion", "\"" + d.expansion + "\" is offered twice");
      if (std::any_of(d.infoImages.begin(), d.infoImages.end(), [](const std::string& a) { return a.empty(); }))
        r.Fail(path + ".infoImages", "holds an empty address");
      s.gameDisplays.push_back(std::move(d));
    }
  }
  // The opposite direction: each catalogue id needs an entry. With ids A and B and a list holding
  // only A, this fails for B. Together with the duplicate check it gives exactly one entry per id,
  // in the file's order.
  for (const std::string& id : expansionIds) {
    if (!r.ok) break;
    if (std::none_of(s.gameDisplays.begin(), s.gameDisplays.end(),
                     [&](const GameDisplaySettings& d) { return d.expansion == id; }))
      r.Fail("GameSelection.gameDisplays", "the content set \"" + id + "\" has no entry");
  }
  if (!r.ok) return std::nullopt;

  // A second reader, so that messages name the audio file; it starts only once the selection has
  // passed.
  ConfigReader a{audioFile, error};
  ClipConfig clips(a, "Voice/");
  if (const nlohmann::json* splash = clips.Object(audio, "GameSplash", "audio")) {
    s.audioClips = clips.Daytime(*splash, "audioClips", "GameSplash");
    s.tutorialAudioClip = clips.Clip(*splash, "tutorialAudioClip", "GameSplash");
  }
  if (!a.ok) return std::nullopt;
  return s;
}

std::optional<SelectionSettings> SelectionSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  // The catalogue is read first because Parse needs its ids; the first file that fails ends the
  // load.
  auto game = GameCatalog::LoadFile(configFolder + "/game.json", error);
  if (!game) return std::nullopt;
  std::vector<std::string> ids;
  for (const Expansion& e : game->expansions) ids.push_back(e.id);
  const std::string selectionFile = configFolder + "/selection.json", audioFile = configFolder + "/audio.json";
  auto selection = ReadConfigFile(selectionFile, error);
  if (!selection) return std::nullopt;
  auto audio = ReadConfigFile(audioFile, error);
  if (!audio) return std::nullopt;
  return Parse(*selection, selectionFile, *audio, audioFile, ids, error);
}

const SelectionSettings& SelectionSettings::Current() { return Installed(); }
// Assigns into the same object, so a reference from Current stays valid and sees the new values,
// but pointers into its old lists do not.
void SelectionSettings::Install(SelectionSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
