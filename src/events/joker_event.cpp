/*
 * Chooses a used joker, announces it and takes it out of the player's UsedJokers. UseParameters
 * has to run first, because it sets the jokerId that DrawClip, Init and Complete read; -1 means
 * there is no joker to return.
 */
#include "events/joker_event.h"

#include <vector>

#include "app/scene_names.h"
#include "app/shared/utility.h"
#include "audio/audio_manager.h"
#include "content/localization_manager.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

JokerEvent::JokerEvent(Scene& s)
    : AnnouncementEvent(s, scenes::JokerEvent, EventSettings::Current().jokerHeadlineKey),
      marker(EventBadge::Add(picture, "Marker", 380)),
      jokerInfos(EventSettings::Current().jokerInfos) {
  marker.symbol.SetFontSize(200);
}

// The any_cast yields null when nothing is stored or the value belongs to another type, and then a
// new joker is drawn.
void JokerEvent::UseParameters(Player& p) {
  if (const auto* stored = std::any_cast<Parameters>(&p.RandomEventParameters)) {
    jokerId = stored->jokerId;
    clip = stored->audioClip;
    return;
  }
  const std::vector<int> used(p.UsedJokers.begin(), p.UsedJokers.end());
  if (used.empty()) {
    // The draw offers this kind only to a player with a used joker.
    Log::Error("JokerEvent: the player has no used joker to give back");
    jokerId = -1;
  } else {
    jokerId = Utility::RandomElement(used);
  }
  // Needs jokerId to be set already, since DrawClip picks the line by it.
  clip = DrawClip();
  p.RandomEventParameters = Parameters{jokerId, clip};
}

ClipReference JokerEvent::DrawClip() {
  AudioManager* audio = AudioManager::Instance();
  return audio && jokerId >= 0 ? audio->GetJokerEventClip(jokerId) : ClipReference();
}

// The name stays empty for an id outside jokerInfos or without a LocalizationManager.
void JokerEvent::Init(const Player& p) {
  std::string name;
  if (jokerId >= 0 && jokerId < static_cast<int>(jokerInfos.size()))
    if (LocalizationManager* texts = LocalizationManager::Instance())
      name = Utility::ToUpperCustom(texts->GetLocalizedString(jokerInfos[static_cast<std::size_t>(jokerId)].localizationKey));
  text.SetArguments(std::vector<FormatArg>{p.Name, name});
  marker.Init(p.Id, jokerId >= 0 ? JokerSymbol(jokerId) : "");
}

void JokerEvent::Complete(Player& p) {
  if (jokerId < 0) return;
  p.UsedJokers.erase(jokerId);
  Trace::Emit("joker", {{"player", p.Id}, {"joker", jokerId}, {"returned", true}});
}

}  // namespace spl
