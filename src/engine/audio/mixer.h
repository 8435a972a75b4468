// mixer.h — the rendering core behind AudioEngine and AudioSource.
//
// Not for direct use by the app: AudioEngine (audio_engine.h) and AudioSource
// (audio_source.h) are the interface. This header is the contract between the
// two threads that touch the mixer.
//
// Threads. The main thread never touches what the renderer reads. Every change
// (a source is added or removed, plays, stops, changes volume; a group or a
// parameter changes) is a `MixCommand` pushed into a lock-free queue; the
// renderer drains that queue at the start of each `Render` and applies the
// commands in order, so a Play followed by a Stop in one frame is a Stop. The
// renderer reports back through atomics in each `SourceState` (playing,
// position, the serial of the last play/stop command applied) and hands
// things that must be freed (clip references, removed sources) back through a
// second lock-free queue, which the main thread empties in `Collect`. So the
// renderer never waits for a lock and never frees memory, and a source can be
// destroyed on the main thread at any moment: its state lives on until the
// renderer has let go of it. A lock-free queue was chosen over a mutex with
// try_lock because a failed try_lock would cost the callback a whole buffer
// of sound (or a stale mix), however rarely.
//
// Which thread renders: with a sound device, SDL's callback thread; in pumped
// (headless) mode, the main thread itself, from AudioEngine::Pump.
//
// Mixing: voices are read at unit rate (clips are already at 48 kHz; a
// streamed clip through the voice's own ClipStream, opened on the main thread
// when the play command is sent and handed back with the voice), with
// gain = source volume * group gain * one-shot scale. Gains that change
// (source volume, mixer parameters) ramp linearly over `kRampFrames` (10 ms),
// evaluated every `kBlockFrames` and interpolated per sample in between, so a
// tween that sets a level every frame does not click. A scheduled voice starts
// at its exact frame inside a block. The sum is clamped to [-1, 1].
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/spsc_queue.h"

namespace engine::detail {

inline constexpr int kMaxVoices = 256;
inline constexpr int kMaxGroups = 32;
inline constexpr int kMaxParameters = 64;
inline constexpr int kBlockFrames = 256;
inline constexpr int kRampFrames = kMixerRate / 100;
inline constexpr std::int64_t kNever = INT64_MAX;

struct Voice;

// One source as the renderer sees it. Created and deleted by the main thread
// (through Mixer), read and written by the renderer in between.
struct SourceState {
  // Written by the renderer, read by the main thread.
  std::atomic<std::uint32_t> appliedSerial{0};  // last play/stop command applied
  std::atomic<bool> playing{false};             // a voice is sounding or waiting to start
  std::atomic<std::int64_t> position{0};        // frame within the main clip

  // Renderer only.
  SourceState* prev = nullptr;
  SourceState* next = nullptr;
  int group = 0;
  bool loop = false;
  float gain = 1, target = 1, step = 0;
  int rampLeft = 0;
  float blockGain0 = 1, blockGain1 = 1;
  Voice* main = nullptr;  // the voice of Play/PlayScheduled
  int voices = 0;         // active voices, the main one included
};

struct Voice {
  SourceState* source = nullptr;
  ClipPtr clip;
  ClipStream* stream = nullptr;  // streamed clips: this voice's decoder
  std::int64_t pos = 0;       // next frame of the clip
  std::int64_t start = 0;     // mixer frame of the clip's first frame
  std::int64_t end = kNever;  // mixer frame at which it stops
  float gain = 1;             // one-shot volume scale
  bool isMain = false;
};

struct MixCommand {
  enum Type : std::uint8_t {
    None,
    AddSource,
    RemoveSource,
    Play,
    PlayOneShot,
    Stop,
    SetVolume,
    SetLoop,
    SetEnd,
    Seek,
    SetGroup,
    DefineGroup,
    SetParameter
  };
  Type type = None;
  SourceState* source = nullptr;
  ClipPtr clip;
  ClipStream* stream = nullptr;  // Play, PlayOneShot of a streamed clip (set by Send)
  std::int64_t frame = -1;   // Play: start frame (-1 = now); SetEnd; Seek
  float value = 0;           // volume, one-shot scale, parameter gain
  int index = 0;             // AddSource, SetGroup, DefineGroup: group; SetParameter: parameter
  int parent = -1;           // DefineGroup: parent group (-1 = none)
  std::uint64_t mask = 0;    // DefineGroup: parameters that scale the group
  std::uint32_t serial = 0;  // play/stop commands (0 = none)
  bool flag = false;         // AddSource, SetLoop: loop; SetParameter: jump instead of ramping
};

// What the renderer hands back to the main thread to free.
struct MixGarbage {
  ClipPtr clip;
  ClipStream* stream = nullptr;
  SourceState* retired = nullptr;
};

class Mixer {
 public:
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // ---- main thread ----
  // A new source state, registered with the renderer by an AddSource command.
  SourceState* CreateSource(int group, float volume, bool loop);
  // Sends RemoveSource; the state is deleted once the renderer returns it.
  void DestroySource(SourceState* state);
  // Queues a command (kept in order on the main side if the queue is full).
  void Send(MixCommand command);
  // Frees what the renderer returned and retries commands that did not fit.
  void Collect();
  // Frames rendered so far (the audio clock in frames).
  std::int64_t RenderedFrames() const { return rendered_.load(std::memory_order_acquire); }

  // ---- rendering thread ----
  // Applies pending commands and mixes `frames` stereo frames into `out`.
  void Render(float* out, int frames);

 private:
  struct Parameter {
    float gain = 1, target = 1, step = 0;
    int rampLeft = 0;
    float g0 = 1, g1 = 1;
  };
  struct Group {
    bool defined = false;
    int parent = -1;
    std::uint64_t mask = 0;
    float g0 = 1, g1 = 1;
  };

  void Apply(MixCommand& c);
  void RenderBlock(float* out, int n);
  void Publish();
  Voice* StartVoice(SourceState* s, ClipPtr& clip, ClipStream*& stream, std::int64_t start,
                    float gain, bool isMain);
  void KillVoice(std::size_t activeIndex);
  void KillVoicesOf(SourceState* s, bool mainOnly);
  void Release(MixGarbage g);

  // Main side.
  SpscQueue<MixCommand> commands_;
  SpscQueue<MixGarbage> garbage_;
  std::deque<MixCommand> overflow_;
  std::unordered_set<SourceState*> owned_;

  // Renderer side.
  std::vector<Voice> voices_;
  std::vector<int> active_;  // indices into voices_, capacity kMaxVoices
  std::vector<int> free_;
  SourceState* sources_ = nullptr;  // intrusive list
  Parameter params_[kMaxParameters];
  Group groups_[kMaxGroups];
  std::vector<float> scratch_;       // one block of a voice, as stereo float
  std::vector<MixGarbage> unsent_;  // garbage that did not fit, retried next render
  std::int64_t now_ = 0;
  std::atomic<std::int64_t> rendered_{0};
};

}  // namespace engine::detail
