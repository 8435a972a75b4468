// daytime_audio_clip_collection.h — a greeting for each time of day.
//
// With h the time of day in fractional hours:
//   h < 4 or h >= 22   nightClip
//   h < 11             morningClip
//   h < 13             noonClip
//   h < 17             afternoonClip
//   otherwise          eveningClip
// The game splash passes the current local time (and stores it as the
// game's start time); the player setup passes that stored time.
#pragma once
#include "engine/assets/asset_reference.h"
#include "engine/core/local_time.h"

namespace spl {

class DaytimeAudioClipCollection {
 public:
  engine::ClipReference morningClip, noonClip, afternoonClip, eveningClip, nightClip;

  engine::ClipReference GetAudioClip(const engine::LocalDateTime& time) const;
};

}  // namespace spl
