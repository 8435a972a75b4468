/*
 * Picks the clip by testing rising upper limits, so each test relies on the ones before it.
 */
#include "audio/daytime_audio_clip_collection.h"

namespace spl {

engine::ClipReference DaytimeAudioClipCollection::GetAudioClip(const engine::LocalDateTime& time) const {
  // 10:59:59 gives about 10.9997, still morning; 11:00:00 gives noon.
  const double h = time.hour + time.minute / 60.0 + time.second / 3600.0;
  if (h < 4 || h >= 22) return nightClip;
  if (h < 11) return morningClip;
  if (h < 13) return noonClip;
  if (h < 17) return afternoonClip;
  return eveningClip;
}

}  // namespace spl
