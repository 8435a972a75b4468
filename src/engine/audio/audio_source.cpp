/*
 * Controls playback by sending commands: calls become MixCommands aimed at the state the mixer
 * created for this source. Those that start or stop sound go through SendPlayState, which numbers
 * them, and the mixer publishes the serial it has reached in appliedSerial. While that differs
 * from the last one sent, IsPlaying and TimeSamples answer from a prediction instead of the
 * mixer's state. The mixer is held weakly, so once it is gone Live() gives null and nothing is
 * sent.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {
namespace {
std::int64_t ToFrame(double seconds) {
  // Positive infinity means a frame that never comes; negative infinity and NaN fail the
  // comparison and give 0.
  if (!std::isfinite(seconds)) return seconds > 0 ? detail::kNever : 0;
  return static_cast<std::int64_t>(std::llround(seconds * kMixerRate));
}
float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioSource::AudioSource(const AudioSourceTemplate& from, AudioEngine* engine)
    : engine_(engine),
      clip_(from.clip),
      volume_(ClampVolume(from.volume)),
      loop_(from.loop),
      group_(from.group) {
  // mixer_ stays empty without an engine, so Live() returns null and the playback calls have no
  // effect.
  if (!engine_) return;
  int group = engine_->GroupIndex(group_);
  if (group < 0) {
    Log::Warning("Audio: unknown mixer group \"" + group_ + "\", using \"Master\"");
    group_ = "Master";
    group = 0;
  }
  mixer_ = engine_->MixerCore();
  state_ = engine_->MixerCore()->CreateSource(group, volume_, loop_);
}

AudioSource::~AudioSource() {
  // state_ belongs to the mixer and may be touched only while the mixer lives, so it is handed
  // back rather than deleted here.
  if (auto mixer = Live()) mixer->DestroySource(state_);
}

void AudioSource::SendPlayState(int type, ClipPtr clip, std::int64_t frame, float value,
                                bool playing) {
  auto mixer = Live();
  if (!mixer) return;
  detail::MixCommand c;
  c.type = static_cast<detail::MixCommand::Type>(type);
  c.source = state_;
  c.clip = std::move(clip);
  c.frame = frame;
  c.value = value;
  // Must be read before sentSerial_ moves on: it tells whether an earlier command is still
  // waiting.
  const bool pending = state_->appliedSerial.load(std::memory_order_acquire) != sentSerial_;
  const bool rewinds = type != detail::MixCommand::PlayOneShot;
  // A waiting rewind is remembered across later one-shots. Play followed at once by PlayOneShot
  // keeps this true, so the position still reads 0; a PlayOneShot on its own leaves the position
  // readable.
  pendingRewinds_ = pending ? (pendingRewinds_ || rewinds) : rewinds;
  c.serial = ++sentSerial_;
  // After 4294967295 the counter wraps to 0, which is skipped, so the next serial is 1.
  if (c.serial == 0) c.serial = ++sentSerial_;  // 0 means "no serial"
  predictedPlaying_ = playing;
  mixer->Send(std::move(c));
}

void AudioSource::SetVolume(float volume) {
  volume = ClampVolume(volume);
  // Setting the same volume every frame therefore costs no commands.
  if (volume == volume_) return;
  volume_ = volume;
  if (auto mixer = Live()) {
    detail::MixCommand c;
    c.type = detail::MixCommand::SetVolume;
    c.source = state_;
    c.value = volume;
    mixer->Send(std::move(c));
  }
}

void AudioSource::SetLoop(bool loop) {
  if (loop == loop_) return;
  loop_ = loop;
  if (auto mixer = Live()) {
    detail::MixCommand c;
    c.type = detail::MixCommand::SetLoop;
    c.source = state_;
    c.flag = loop;
    mixer->Send(std::move(c));
  }
}

bool AudioSource::SetGroup(const std::string& group) {
  // Checked before engine_ is used, because that pointer is valid only as long as the mixer is.
  auto mixer = Live();
  if (!mixer) return false;
  const int index = engine_->GroupIndex(group);
  if (index < 0) return false;
  group_ = group;
  detail::MixCommand c;
  c.type = detail::MixCommand::SetGroup;
  c.source = state_;
  c.index = index;
  mixer->Send(std::move(c));
  return true;
}

void AudioSource::Play() {
  if (!clip_) return;
  SendPlayState(detail::MixCommand::Play, clip_, -1, 1, true);
}

void AudioSource::PlayScheduled(double dspTime, std::optional<std::int64_t> sequence) {
  auto mixer = Live();
  if (!clip_ || !mixer) return;
  // Kept at 0 or above so that an early time cannot turn into -1, the value Play sends to start at
  // the next rendered frame.
  const std::int64_t frame = std::max<std::int64_t>(0, ToFrame(dspTime));
  if (Trace::IsOn()) {
    // The trace gives the time the clip can really start: scheduled for 1.0 s when 96000 frames
    // are already rendered, it reports 2.0.
    const double start = static_cast<double>(std::max(frame, mixer->RenderedFrames())) / kMixerRate;
    Trace::Emit("audio.clip", {{"seq", sequence ? nlohmann::json(*sequence) : nlohmann::json()},
                               {"address", clip_->Name()},
                               {"start", start},
                               {"length", clip_->Length()}});
  }
  SendPlayState(detail::MixCommand::Play, clip_, frame, 1, true);
}

void AudioSource::SetScheduledEndTime(double dspTime) {
  if (auto mixer = Live()) {
    // Sent without a serial, so it leaves the predicted answers of IsPlaying and TimeSamples as
    // they are.
    detail::MixCommand c;
    c.type = detail::MixCommand::SetEnd;
    c.source = state_;
    c.frame = std::max<std::int64_t>(0, ToFrame(dspTime));
    mixer->Send(std::move(c));
  }
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
  if (!clip) return;
  // Only the lower end is limited; a scale above 1 is passed on unchanged.
  const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
  SendPlayState(detail::MixCommand::PlayOneShot, clip, -1, scale, true);
}

void AudioSource::Stop() { SendPlayState(detail::MixCommand::Stop, nullptr, -1, 0, false); }

bool AudioSource::IsPlaying() const {
  if (!Live()) return false;
  // Right after Play() the serials differ, so this returns true although the mixer has not yet
  // seen the command. The mixer's own flag counts only once they match.
  if (state_->appliedSerial.load(std::memory_order_acquire) != sentSerial_)
    return predictedPlaying_;
  return state_->playing.load(std::memory_order_relaxed);
}

std::int64_t AudioSource::TimeSamples() const {
  if (!Live()) return 0;
  // Until a waiting Play or Stop is applied, the stored position still belongs to the previous
  // playback, so 0 is returned in its place.
  if (pendingRewinds_ && state_->appliedSerial.load(std::memory_order_acquire) != sentSerial_)
    return 0;
  return state_->position.load(std::memory_order_relaxed);
}

void AudioSource::SetTime(double seconds) {
  if (auto mixer = Live()) {
    detail::MixCommand c;
    c.type = detail::MixCommand::Seek;
    c.source = state_;
    c.frame = std::max<std::int64_t>(0, ToFrame(seconds));
    mixer->Send(std::move(c));
  }
}

}  // namespace engine
