/*
 * Turns JSON configuration into one checked FlowSettings value and holds the installed one.
 * LoadFolder reads game.json and players.json first, because the list lengths and colour ids
 * derived from them are the limits that Parse applies to flow.json and audio.json. Parse fills a
 * local value through ReadKeys and then ReadClips; a failed check clears the reader's ok flag and
 * Parse returns nothing, so a half-filled value does not get out. Loading does not install: the
 * result has to be passed to Install, and until then Current shows a default value.
 */
#include "flow/flow_settings.h"

#include <algorithm>

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"
#include "game/game_catalog.h"
#include "ui/player_pieces.h"

namespace spl {

namespace {

using json = nlohmann::json;

// The shared instance is built on first use, so it does not depend on the order in which statics
// are initialised.
FlowSettings& Installed() {
  static FlowSettings settings;
  return settings;
}

// A screen's object at the top of the file.
const json* Object(ConfigReader& r, const json& root, const std::string& key) {
  // The comma expression records the message and still yields null, so the caller skips the
  // section. This test comes first because find on a non-object finds nothing, and the message
  // would then blame a missing key.
  if (!root.is_object()) return r.Fail("(top level)", "must be an object"), nullptr;
  auto it = root.find(key);
  if (it == root.end()) return r.Fail(key, "is missing"), nullptr;
  if (!it->is_object()) return r.Fail(key, "must be an object"), nullptr;
  return &*it;
}

// Reads a pair such as [0.5, 1] as x = 0.5 and y = 1. A failure returns a default point that can
// look like a real one, so callers test r.ok before judging the value.
engine::Vec2 Point(ConfigReader& r, const json& obj, const std::string& key, const std::string& path) {
  const json* v = r.Member(obj, key, path, true);
  if (!v) return {};
  // The size is tested before indexing, since reading past the end of a const array is undefined
  // in this JSON library. [1], [1, 2, 3] and ["1", 2] are refused.
  if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
    r.Fail(path + "." + key, "must be [x, y]");
    return {};
  }
  return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

// Four toggles are a minimum; a longer list is read in full. With colours 0 to 3, a fifth toggle
// must carry id 4 for its position and is then refused because no colour has that id.
void ReadToggles(ConfigReader& r, const json& setup, const FlowSettings::Limits& limits, FlowSettings& s) {
  const json* toggles = r.Member(setup, "playerToggles", "PlayerSetup", true);
  if (!toggles) return;
  if (!toggles->is_array() || toggles->size() < FlowSettings::MAX_PLAYERS) {
    r.Fail("PlayerSetup.playerToggles", "must be a list of at least four toggles");
    return;
  }
  for (std::size_t i = 0; i < toggles->size() && r.ok; ++i) {
    const std::string path = "PlayerSetup.playerToggles[" + std::to_string(i) + "]";
    PlayerToggleSettings t;
    t.id = r.Int((*toggles)[i], "id", path, 0, 63);
    t.defaultNameLocalizationKey = r.String((*toggles)[i], "defaultNameLocalizationKey", path);
    // Leaves before the position test, so the value returned by a failed read is not reported
    // again as a wrong id.
    if (!r.ok) break;
    // The setup restores the players of a game by position.
    if (t.id != static_cast<int>(i)) r.Fail(path + ".id", "must equal the toggle's position " + std::to_string(i));
    else if (std::find(limits.colourIds.begin(), limits.colourIds.end(), t.id) == limits.colourIds.end())
      r.Fail(path + ".id", "has no colour in players.json");
    // A toggle refused just above is still stored, but the loop then ends and Parse drops the
    // whole value.
    s.playerSetup.playerToggles.push_back(std::move(t));
  }
  s.playerSetup.nameCharacterLimit = r.Int(setup, "nameCharacterLimit", "PlayerSetup", 2, 40);
}

void ReadSeats(ConfigReader& r, const json& anchors, FlowSettings& s) {
  const json* seats = r.Member(anchors, "playerAnchorInfos", "PlayerAnchorSelection", true);
  if (!seats) return;
  if (!seats->is_array() || seats->size() < FlowSettings::MAX_PLAYERS) {
    r.Fail("PlayerAnchorSelection.playerAnchorInfos", "must be a list of at least four seats");
    return;
  }
  for (std::size_t i = 0; i < seats->size() && r.ok; ++i) {
    const std::string path = "PlayerAnchorSelection.playerAnchorInfos[" + std::to_string(i) + "]";
    PlayerAnchorInfo info;
    // The order is the place in the list, 0 for the first seat, so moving an entry in the file
    // changes the seating.
    info.Order = static_cast<int>(i);
    info.anchor = Point(r, (*seats)[i], "anchor", path);
    info.anchoredPosition = Point(r, (*seats)[i], "anchoredPosition", path);
    info.rotation = static_cast<float>(r.Float((*seats)[i], "rotation", path, -360, 360));
    // The r.ok test keeps a point that failed to read from being judged as a position. Both edges
    // count as on the screen: 0 and 1 pass, 1.01 does not.
    if (r.ok && (info.anchor.x < 0 || info.anchor.x > 1 || info.anchor.y < 0 || info.anchor.y > 1))
      r.Fail(path + ".anchor", "must lie on the screen (0..1)");
    s.playerAnchorSelection.playerAnchorInfos.push_back(info);
  }
}

// Each section is looked up on its own and skipped when it is null. Reading goes on after a failed
// section; Parse tests the flag once at the end.
void ReadKeys(ConfigReader& r, const json& flow, FlowSettings& s, const FlowSettings::Limits& limits) {
  if (const json* setup = Object(r, flow, "PlayerSetup")) ReadToggles(r, *setup, limits, s);
  if (const json* anchors = Object(r, flow, "PlayerAnchorSelection")) ReadSeats(r, *anchors, s);
  if (const json* o = Object(r, flow, "PlayerSelection")) {
    s.playerSelection.textLocalizationKey = r.String(*o, "textLocalizationKey", "PlayerSelection");
    s.playerSelection.tutorialTextLocalizationKey = r.String(*o, "tutorialTextLocalizationKey", "PlayerSelection");
  }
  if (const json* o = Object(r, flow, "StartingPlayer")) {
    auto& p = s.startingPlayer;
    p.tutorialQuestionLocalizationKey = r.String(*o, "tutorialQuestionLocalizationKey", "StartingPlayer");
    p.tutorialTextLocalizationKey = r.String(*o, "tutorialTextLocalizationKey", "StartingPlayer");
    p.randomTextLocalizationKey = r.String(*o, "randomTextLocalizationKey", "StartingPlayer");
  }
  if (const json* o = Object(r, flow, "StartingScore"))
    s.startingScore.textLocalizationKey = r.String(*o, "textLocalizationKey", "StartingScore");
  if (const json* o = Object(r, flow, "PhaseSplash")) {
    s.phaseSplash.nextButtonLocalizationKey1 = r.String(*o, "nextButtonLocalizationKey1", "PhaseSplash");
    s.phaseSplash.nextButtonLocalizationKey2 = r.String(*o, "nextButtonLocalizationKey2", "PhaseSplash");
  }
}

// The path grows with each level, so a message can name a place such as
// "PlayerSetup.idleModeration". Without that object the list is empty.
std::vector<engine::ClipReference> IdleClips(ClipConfig& clips, const json& owner, const std::string& path) {
  const json* idle = clips.Object(owner, "idleModeration", path);
  return idle ? clips.Clips(*idle, "clips", path + ".idleModeration") : std::vector<engine::ClipReference>{};
}

void ReadClips(ConfigReader& a, const json& audio, FlowSettings& s, const FlowSettings::Limits& limits) {
  ClipConfig voice(a, "Voice/");
  if (const json* o = voice.Object(audio, "PlayerSetup", "")) {
    s.playerSetup.audioClips = voice.Daytime(*o, "audioClips", "PlayerSetup");
    s.playerSetup.tutorialAudioClip = voice.Clip(*o, "tutorialAudioClip", "PlayerSetup");
    s.playerSetup.idleClips = IdleClips(voice, *o, "PlayerSetup");
  }
  if (const json* o = voice.Object(audio, "PlayerAnchorSelection", "")) {
    auto& p = s.playerAnchorSelection;
    p.introAudioClip1 = voice.Clip(*o, "introAudioClip1", "PlayerAnchorSelection");
    // Two, three and four players use entries 0, 1 and 2, so the list needs MAX_PLAYERS - 1 = 3
    // entries; a shorter one would be indexed past its end.
    p.introAudioClips2 = voice.Clips(*o, "introAudioClips2", "PlayerAnchorSelection",
                                     ClipCount::AtLeast(FlowSettings::MAX_PLAYERS - 1));
    p.tutorialAudioClip = voice.Clip(*o, "tutorialAudioClip", "PlayerAnchorSelection");
    p.idleClips = IdleClips(voice, *o, "PlayerAnchorSelection");
  }
  if (const json* o = voice.Object(audio, "PlayerSelection", "")) {
    auto& p = s.playerSelection;
    // With the default limits the lists for normal games need 9 entries and the tutorial lists 3.
    p.intros = voice.Clips(*o, "intros", "PlayerSelection", ClipCount::AtLeast(limits.soloGamesPerGame));
    p.outros = voice.Collections(*o, "outros", "PlayerSelection", FlowSettings::MAX_PLAYERS, false,
                                 ClipCount::AtLeast(limits.soloGamesPerGame));
    p.tutorialIntros = voice.Clips(*o, "tutorialIntros", "PlayerSelection", ClipCount::AtLeast(limits.tutorialSoloGames));
    p.tutorialOutros = voice.Clips(*o, "tutorialOutros", "PlayerSelection", ClipCount::AtLeast(limits.tutorialSoloGames));
  }
  if (const json* o = voice.Object(audio, "StartingPlayer", "")) {
    auto& p = s.startingPlayer;
    if (const json* one = voice.Object(*o, "StartingPlayer1", "StartingPlayer")) {
      // Two entries are needed because one clip is spoken before the question and one after it.
      p.audioClips = voice.Clips(*one, "audioClips", "StartingPlayer.StartingPlayer1", ClipCount::AtLeast(2));
      p.tutorialAudioClips = voice.Clips(*one, "tutorialAudioClips", "StartingPlayer.StartingPlayer1", ClipCount::AtLeast(2));
      p.idleClips = IdleClips(voice, *one, "StartingPlayer.StartingPlayer1");
    }
    if (const json* two = voice.Object(*o, "StartingPlayer2", "StartingPlayer")) {
      const std::string path = "StartingPlayer.StartingPlayer2";
      p.randomClipsMale = voice.Clips(*two, "randomClipsMale", path);
      p.randomClipsFemale = voice.Clips(*two, "randomClipsFemale", path);
      p.outroClipMale = voice.Clip(*two, "outroClipMale", path);
      p.outroClipFemale = voice.Clip(*two, "outroClipFemale", path);
      p.tutorialAudioClip = voice.Clip(*two, "tutorialAudioClip", path);
    }
  }
  if (const json* o = voice.Object(audio, "StartingScore", ""))
    s.startingScore.audioSource = voice.Clip(*o, "audioSource", "StartingScore");
  if (const json* o = voice.Object(audio, "PhaseSplash", ""))
    s.phaseSplash.audioClips = voice.Clips(*o, "audioClips", "PhaseSplash", ClipCount::AtLeast(limits.phases));

  // Uses the same reader as the voice clips, so a failure in either group makes Parse return
  // nothing.
  ClipConfig sfx(a, "Sfx/");
  if (const json* effects = sfx.Object(audio, "Sfx", "")) {
    if (const json* t = sfx.Object(*effects, "PlayerToggle", "Sfx")) {
      s.playerSetup.clickSound = sfx.Clip(*t, "clickSound", "Sfx.PlayerToggle");
      s.playerSetup.disappearSound = sfx.Clip(*t, "disappearSound", "Sfx.PlayerToggle");
    }
    if (const json* m = sfx.Object(*effects, "PlayerAnchorMarker", "Sfx"))
      s.playerAnchorSelection.endDragSound = sfx.Clip(*m, "endDragSound", "Sfx.PlayerAnchorMarker");
  }
}

}  // namespace

// The flow keys are checked in full before the clips, so a mistake in the audio file shows up only
// once the flow file passes. Works on JSON already in memory and opens no file.
std::optional<FlowSettings> FlowSettings::Parse(const json& flow, const std::string& flowFile, const json& audio,
                                                const std::string& audioFile, const Limits& limits, std::string* error) {
  FlowSettings s;
  ConfigReader r{flowFile, error};
  ReadKeys(r, flow, s, limits);
  if (!r.ok) return std::nullopt;
  // A second reader, so that messages about clips name the audio file.
  ConfigReader a{audioFile, error};
  ReadClips(a, audio, s, limits);
  if (!a.ok) return std::nullopt;
  return s;
}

std::optional<FlowSettings> FlowSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  auto game = GameCatalog::LoadFile(configFolder + "/game.json", error);
  if (!game) return std::nullopt;
  auto looks = PlayerLooks::Parse(ReadConfigText(configFolder + "/players.json", error).value_or(""),
                                  configFolder + "/players.json", error);
  if (!looks) return std::nullopt;
  Limits limits;
  limits.phases = game->phaseCount;
  // One mini-game in each phase is left out of the solo count: 3 phases of 4 mini-games give 3 *
  // (4 - 1) = 9.
  limits.soloGamesPerGame = game->phaseCount * (game->miniGameCountPerPhase - 1);
  int tutorialSolo = 0;
  // An empty entry counts as no solo game: a solo kind, a null and another solo kind give 2.
  for (const MiniGameInfo* k : game->tutorialGames) tutorialSolo += k && k->isSolo ? 1 : 0;
  limits.tutorialSoloGames = tutorialSolo;
  // The default ids 0 to 3 must go first, or a toggle could use a colour that players.json does
  // not define.
  limits.colourIds.clear();
  for (const PlayerLook& l : *looks) limits.colourIds.push_back(l.id);
  const std::string flowFile = configFolder + "/flow.json", audioFile = configFolder + "/audio.json";
  auto flow = ReadConfigFile(flowFile, error);
  if (!flow) return std::nullopt;
  auto audio = ReadConfigFile(audioFile, error);
  if (!audio) return std::nullopt;
  return Parse(*flow, flowFile, *audio, audioFile, limits, error);
}

// The reference stays valid across a later Install and then shows the new values; references to
// elements inside its lists do not.
const FlowSettings& FlowSettings::Current() { return Installed(); }
void FlowSettings::Install(FlowSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
