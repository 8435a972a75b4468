/*
 * Owns the mixer and drives it in one of two ways: from the SDL callback when a device is open, or
 * from Pump on the calling thread when none is. Groups and parameters live here in maps by name
 * that hand out indices, and changes to them travel to the mixer as MixCommands carrying only
 * those numbers. Time flows the other way: the clock is read back from the mixer's count of
 * rendered frames.
 */
#include "engine/audio/audio_engine.h"

#include <SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/decibel.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// Live engines in creation order; Current() is the newest.
std::vector<AudioEngine*> liveEngines;
// The most frames Pump renders in one call; scratch_ is sized from it, 1024 stereo frames being
// 2048 floats.
constexpr int kPumpChunkFrames = 1024;
}  // namespace

AudioEngine* AudioEngine::Current() { return liveEngines.empty() ? nullptr : liveEngines.back(); }

AudioEngine::AudioEngine(const AudioSettings& settings)
    : mixer_(std::make_shared<detail::Mixer>()),
      scratch_(static_cast<std::size_t>(kPumpChunkFrames) * kMixerChannels) {
  // Entered by hand because AddGroup needs a parent that already exists. It takes index 0, which
  // sources also fall back to, so "Music" becomes 1 and "Sfx" 2.
  groups_["Master"] = {0, -1, 0};
  AddGroup("Music");
  AddGroup("Sfx");
  AddParameter("MusicVolume", "Music");
  AddParameter("SfxVolume", "Sfx");
  if (settings.mode == AudioMode::Device) OpenDevice(settings);
  liveEngines.push_back(this);
}

AudioEngine::~AudioEngine() {
  // Closing waits for a running callback; after it nobody renders any more,
  // so the mixer may go (sources that outlive the engine see it gone).
  if (device_) SDL_CloseAudioDevice(device_);
  if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Removed by value, since engines need not die in reverse order of creation; Current() then
  // falls back to the newest one left.
  liveEngines.erase(std::remove(liveEngines.begin(), liveEngines.end(), this), liveEngines.end());
}

// Returns false with device_ still 0 on failure, and that alone switches HasDevice() and Pump to
// pumped mode.
bool AudioEngine::OpenDevice(const AudioSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio: no sound (") + SDL_GetError() + "), running silent");
    return false;
  }
  sdlAudioInit_ = true;
  SDL_AudioSpec want{};
  want.freq = kMixerRate;
  want.format = AUDIO_F32SYS;
  want.channels = kMixerChannels;
  want.samples = static_cast<Uint16>(std::clamp(settings.deviceBufferFrames, 64, 8192));
  want.callback = &AudioEngine::DeviceCallback;
  // A raw pointer that does not keep the mixer alive, so the device has to be closed before mixer_
  // is released, as the destructor does.
  want.userdata = mixer_.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "), running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInit_ = false;
    return false;
  }
  // SDL opens devices paused; the callback starts running only from here on.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioEngine::DeviceCallback(void* user, std::uint8_t* stream, int len) {
  auto* mixer = static_cast<detail::Mixer*>(user);
  // SDL gives the length in bytes. A stereo float frame takes 8, so 8192 bytes are 1024 frames.
  const int frames = len / static_cast<int>(sizeof(float) * kMixerChannels);
  mixer->Render(reinterpret_cast<float*>(stream), frames);
}

void AudioEngine::Pump(double seconds) {
  mixer_->Collect();
  if (!HasDevice() && std::isfinite(seconds)) {
    // The target is a total since the engine started, not a step. With 19200 frames rendered,
    // Pump(0.5) aims at 24000 and mixes the missing 4800 as four chunks of 1024 and one of 704.
    // Infinity and NaN are kept out above because they give no usable frame count.
    const auto target = static_cast<std::int64_t>(std::llround(seconds * kMixerRate));
    for (std::int64_t have = mixer_->RenderedFrames(); have < target;
         have = mixer_->RenderedFrames()) {
      const int n = static_cast<int>(std::min<std::int64_t>(kPumpChunkFrames, target - have));
      mixer_->Render(scratch_.data(), n);
      // Appended chunk by chunk, as the next Render overwrites scratch_. n counts frames, hence
      // two floats for each.
      if (capturing_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + n * 2);
      mixer_->Collect();
    }
  }
}

double AudioEngine::DspTime() const {
  return static_cast<double>(mixer_->RenderedFrames()) / kMixerRate;
}

std::int64_t AudioEngine::DspFrames() const { return mixer_->RenderedFrames(); }

void AudioEngine::DefineGroup(const GroupInfo& g) {
  detail::MixCommand c;
  c.type = detail::MixCommand::DefineGroup;
  c.index = g.index;
  c.parent = g.parent;
  c.mask = g.mask;
  mixer_->Send(std::move(c));
}

bool AudioEngine::AddGroup(const std::string& name, const std::string& parent) {
  if (name.empty() || groups_.count(name)) return false;
  auto p = groups_.find(parent);
  if (p == groups_.end()) return false;
  // The map size serves as the next free index. This holds only because groups are never removed;
  // erasing one would hand out an index twice.
  const int index = static_cast<int>(groups_.size());
  if (index >= detail::kMaxGroups) return false;
  GroupInfo g{index, p->second.index, 0};
  groups_[name] = g;
  DefineGroup(g);
  return true;
}

bool AudioEngine::AddParameter(const std::string& name, const std::string& group, float db) {
  if (name.empty() || params_.count(name)) return false;
  auto g = groups_.find(group);
  if (g == groups_.end()) return false;
  const int index = static_cast<int>(params_.size());
  if (index >= detail::kMaxParameters) return false;
  params_[name] = {index, g->second.index, db};
  detail::MixCommand c;
  c.type = detail::MixCommand::SetParameter;
  c.index = index;
  c.value = DbToGain(db);
  c.flag = true;
  // The value is sent before the group's mask names this parameter, so the mixer has a level for
  // it by the time the group depends on it.
  mixer_->Send(std::move(c));
  // One bit per parameter index, which ties the parameter limit to the 64 bits of the mask.
  // "SfxVolume" has index 1, so it adds 2 to the mask of "Sfx".
  g->second.mask |= std::uint64_t{1} << index;
  DefineGroup(g->second);
  return true;
}

bool AudioEngine::SetFloat(const std::string& name, float db) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  // NaN is replaced first because std::clamp would let it through. The clamped level is what
  // GetFloat reports later: -200 reads back as -80.
  it->second.db = std::clamp(std::isnan(db) ? kSilenceDb : db, kSilenceDb, kMaxDb);
  detail::MixCommand c;
  c.type = detail::MixCommand::SetParameter;
  c.index = it->second.index;
  c.value = DbToGain(it->second.db);
  mixer_->Send(std::move(c));
  return true;
}

std::optional<float> AudioEngine::GetFloat(const std::string& name) const {
  auto it = params_.find(name);
  if (it == params_.end()) return std::nullopt;
  return it->second.db;
}

int AudioEngine::GroupIndex(const std::string& name) const {
  auto it = groups_.find(name);
  return it == groups_.end() ? -1 : it->second.index;
}

bool AudioEngine::StartCapture() {
  if (HasDevice()) return false;
  captured_.clear();
  // Noted before anything is captured, so sample i of the recording belongs to clock frame
  // captureStart_ + i / 2.
  captureStart_ = mixer_->RenderedFrames();
  capturing_ = true;
  return true;
}

bool AudioEngine::WriteCapture(const std::filesystem::path& path) const {
  SF_INFO info{};
  info.samplerate = kMixerRate;
  info.channels = kMixerChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    Log::Error("Audio: cannot write " + path.string() + " (" + sf_strerror(nullptr) + ")");
    return false;
  }
  // libsndfile counts frames here, not floats: 96000 captured floats are 48000 frames, one second.
  const auto frames = static_cast<sf_count_t>(captured_.size() / kMixerChannels);
  const sf_count_t written = sf_writef_float(file, captured_.data(), frames);
  // Closed before the result is judged, so the file is closed after a short write too, and a
  // failure while closing also counts as a failed recording.
  const bool closed = sf_close(file) == 0;
  const bool ok = written == frames && closed;
  if (!ok) Log::Error("Audio: writing " + path.string() + " failed");
  return ok;
}

}  // namespace engine
