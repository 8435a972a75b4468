#include "minigames/minigame_settings.h"

#include "app/shared/config_reader.h"
#include "audio/clip_config.h"

namespace spl {

namespace {
MiniGameSettings& Installed() {
  static MiniGameSettings settings;
  return settings;
}

using json = nlohmann::json;

void ReadBattleClips(ClipConfig& clips, const json& audio, const std::string& kind, BattleClips& out) {
  const json* o = clips.Object(audio, kind, "audio");
  if (!o) return;
  const int colours = 4;
  out.playerClips = clips.Collections(*o, "playerClips", kind, colours, false, ClipCount::AtLeast(2));
  out.instructionsClip = clips.Clip(*o, "instructionsClip", kind);
  out.solutionClips = clips.Clips(*o, "solutionClips", kind);
  out.playerClipsTutorial = clips.Collections(*o, "playerClipsTutorial", kind, colours, false, ClipCount::AtLeast(2));
  out.solutionClipTutorial = clips.Clip(*o, "solutionClipTutorial", kind);
}
}  // namespace

std::optional<MiniGameSettings> MiniGameSettings::Parse(const json& settings, const std::string& settingsFile,
                                                        const json& audio, const std::string& audioFile,
                                                        std::string* error) {
  MiniGameSettings s;
  ConfigReader r{settingsFile, error};
  if (!settings.is_object()) {
    r.Fail("minigames", "is not a JSON object");
    return std::nullopt;
  }
  if (const json* quiz = r.Member(settings, "Quiz", "minigames", true)) {
    s.answerEnumerations = r.Strings(*quiz, "answerEnumerations", "Quiz");
    if (r.ok && s.answerEnumerations.size() != 4) r.Fail("Quiz.answerEnumerations", "must hold four labels");
  }
  if (const json* order = r.Member(settings, "OrderIt", "minigames", true)) {
    s.hintDelay = r.Float(*order, "hintDelay", "OrderIt", 0, 600);
    s.hintDistance = static_cast<float>(r.Float(*order, "hintDistance", "OrderIt", 0, 400));
    s.revealInterval = r.Float(*order, "revealInterval", "OrderIt", 0, 10);
  }
  if (const json* estimate = r.Member(settings, "EstimateIt", "minigames", true)) {
    s.stepCount = r.Int(*estimate, "stepCount", "EstimateIt", 1, 100);
    s.markerSpacing = static_cast<float>(r.Float(*estimate, "markerSpacing", "EstimateIt", 60, 300));
    s.maxDecimals = r.Int(*estimate, "maxDecimals", "EstimateIt", 0, 6);
  }
  if (const json* pin = r.Member(settings, "PinIt", "minigames", true))
    s.pinItMaxScale = static_cast<float>(r.Float(*pin, "maxScale", "PinIt", 0.1, 50));
  if (!r.ok) return std::nullopt;

  ConfigReader a{audioFile, error};
  ClipConfig voice(a, "Voice/");
  ReadBattleClips(voice, audio, "EstimateIt", s.estimateIt);
  if (const json* estimate = voice.Object(audio, "EstimateIt", "audio"))
    if (const json* moderation = voice.Object(*estimate, "resultModeration", "EstimateIt"))
      s.estimateItModeration = RankedBattleResultModeration::Parse(voice, *moderation, "EstimateIt.resultModeration");
  ReadBattleClips(voice, audio, "PinIt", s.pinIt);
  if (const json* pin = voice.Object(audio, "PinIt", "audio")) {
    s.pinItConfirmAudioClip = voice.Clip(*pin, "confirmAudioClip", "PinIt");
    if (const json* moderation = voice.Object(*pin, "resultModeration", "PinIt"))
      s.pinItModeration = RankedBattleResultModeration::Parse(voice, *moderation, "PinIt.resultModeration");
    if (const json* moderation = voice.Object(*pin, "resultModerationTutorial", "PinIt"))
      s.pinItModerationTutorial =
          RankedBattleResultModerationTutorial::Parse(voice, *moderation, "PinIt.resultModerationTutorial");
  }
  ReadBattleClips(voice, audio, "SeeIt", s.seeIt);
  if (const json* see = voice.Object(audio, "SeeIt", "audio")) {
    s.seeItAnswersInstructionsClip = voice.Clip(*see, "answersInstructionsClip", "SeeIt");
    s.seeItSolutionClipsShort = voice.Clips(*see, "solutionClipsShort", "SeeIt", ClipCount::AtLeast(1));
    if (const json* moderation = voice.Object(*see, "resultModeration", "SeeIt"))
      s.seeItModeration = BattleResultModeration::Parse(voice, *moderation, "SeeIt.resultModeration");
  }
  ClipConfig sfx(a, "Sfx/");
  if (const json* sounds = sfx.Object(audio, "Sfx", "audio")) {
    if (const json* task = sfx.Object(*sounds, "Task", "Sfx")) {
      s.taskExpandSound = sfx.Clip(*task, "expandSound", "Sfx.Task");
      s.taskCollapseSound = sfx.Clip(*task, "collapseSound", "Sfx.Task");
    }
    if (const json* item = sfx.Object(*sounds, "OrderItItem", "Sfx")) {
      s.itemCorrectSound = sfx.Clip(*item, "correctSound", "Sfx.OrderItItem");
      s.itemIncorrectSound = sfx.Clip(*item, "incorrectSound", "Sfx.OrderItItem");
      s.itemDragSound = sfx.Clip(*item, "dragSound", "Sfx.OrderItItem");
    }
    if (const json* estimate = sfx.Object(*sounds, "EstimateIt", "Sfx"))
      s.sliderSound = sfx.Clip(*estimate, "sliderSound", "Sfx.EstimateIt");
    if (const json* pin = sfx.Object(*sounds, "PinIt", "Sfx")) s.pinSound = sfx.Clip(*pin, "pinSound", "Sfx.PinIt");
  }
  if (!a.ok) return std::nullopt;
  return s;
}

std::optional<MiniGameSettings> MiniGameSettings::LoadFolder(const std::string& configFolder, std::string* error) {
  const std::string settingsFile = configFolder + "/minigames.json", audioFile = configFolder + "/audio.json";
  auto settings = ReadConfigFile(settingsFile, error);
  if (!settings) return std::nullopt;
  auto audio = ReadConfigFile(audioFile, error);
  if (!audio) return std::nullopt;
  return Parse(*settings, settingsFile, *audio, audioFile, error);
}

const MiniGameSettings& MiniGameSettings::Current() { return Installed(); }
void MiniGameSettings::Install(MiniGameSettings settings) { Installed() = std::move(settings); }

}  // namespace spl
