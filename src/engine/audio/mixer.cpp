/*
 * Mixes the voices of all sources into stereo blocks and carries commands and garbage between the
 * main and the rendering thread. Send queues a command, Render drains the queue through Apply,
 * which edits sources, groups, parameters and voices, and RenderBlock then adds up the sound.
 * Finished voices and removed sources leave through Release and are freed in Collect, so the main
 * thread has to call that regularly. Within a block the gains are worked out in a fixed order,
 * parameters, groups, sources, then voices, because each stage reads the one before.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "engine/audio/clip.h"

namespace engine::detail {
namespace {
// What does not fit waits elsewhere: commands in overflow_ on the main side, garbage in unsent_ on
// the renderer's.
constexpr std::size_t kCommandCapacity = 4096;
constexpr std::size_t kGarbageCapacity = 4096;

// Advances a linear ramp by `n` frames.
inline void Advance(float& gain, float target, float step, int& left, int n) {
  if (left <= 0) return;
  if (n >= left) {
    // Lands on the target exactly instead of adding up rounding errors. A 480-frame ramp from 0 to
    // 1 stands at about 0.533 after a block of 256; the next block covers the remaining 224 and
    // ends at 1.
    gain = target;
    left = 0;
  } else {
    gain += step * static_cast<float>(n);
    left -= n;
  }
}

// 16-bit samples are read with the scale folded into the gain: a power of
// two, so the sum is bit for bit what Clip::Read and a multiply would give.
constexpr float kPcmScale = 1.0f / 32768.0f;

// Adds `cnt` frames of `src` (`Ch` channels; mono feeds both) times the gain,
// which starts at `gain` and moves by `step` per frame.
template <int Ch, typename S>
inline void MixInto(float* dst, const S* src, int cnt, float gain, float step, float scale) {
  // The usual case of a steady level: the gain is multiplied out once for the run.
  if (step == 0.0f) {
    const float g = gain * scale;
    for (int j = 0; j < cnt; ++j) {
      dst[2 * j] += static_cast<float>(src[j * Ch]) * g;
      // For mono, Ch - 1 is 0 and both outputs read the same sample; for stereo it picks the right
      // one.
      dst[2 * j + 1] += static_cast<float>(src[j * Ch + Ch - 1]) * g;
    }
    return;
  }
  for (int j = 0; j < cnt; ++j, gain += step) {
    const float g = gain * scale;
    dst[2 * j] += static_cast<float>(src[j * Ch]) * g;
    dst[2 * j + 1] += static_cast<float>(src[j * Ch + Ch - 1]) * g;
  }
}
}  // namespace

Mixer::Mixer()
    : commands_(kCommandCapacity),
      garbage_(kGarbageCapacity),
      voices_(kMaxVoices),
      scratch_(static_cast<std::size_t>(kBlockFrames) * 2) {
  // Reserved up front so that push_back on the rendering thread does not allocate. A voice index
  // is in either active_ or free_, so neither outgrows kMaxVoices.
  active_.reserve(kMaxVoices);
  free_.reserve(kMaxVoices);
  unsent_.reserve(kMaxVoices * 2);
  // Filled from the top down, so the first voice started takes slot 0 from the back.
  for (int i = kMaxVoices - 1; i >= 0; --i) free_.push_back(i);
  groups_[0].defined = true;  // the master group always exists
}

Mixer::~Mixer() {
  // No renderer runs any more (the device is closed first).
  for (SourceState* s : owned_) delete s;
  // Decoders are bare pointers and may be in a voice, in either queue or in either waiting list,
  // so each place is emptied.
  for (Voice& v : voices_) delete v.stream;
  for (MixCommand& c : overflow_) delete c.stream;
  MixCommand c;
  while (commands_.Pop(c)) delete c.stream;
  // Only streams are deleted here: a retired source waiting in this queue was still in owned_ and
  // went with the loop above.
  MixGarbage g;
  while (garbage_.Pop(g)) delete g.stream;
  for (MixGarbage& u : unsent_) delete u.stream;
}

// ---------------------------------------------------------------- main thread

SourceState* Mixer::CreateSource(int group, float volume, bool loop) {
  auto* s = new SourceState();
  // Stays listed until Collect gets the state back, so the destructor can free sources that were
  // never destroyed.
  owned_.insert(s);
  MixCommand c;
  c.type = MixCommand::AddSource;
  c.source = s;
  c.index = group;
  c.value = volume;
  c.flag = loop;
  Send(std::move(c));
  return s;
}

void Mixer::DestroySource(SourceState* state) {
  if (!state) return;
  MixCommand c;
  c.type = MixCommand::RemoveSource;
  c.source = state;
  // Must be the last command for this state: once the renderer hands it back, Collect deletes it,
  // and a later command would carry a dangling pointer.
  Send(std::move(c));
}

void Mixer::Send(MixCommand command) {
  // The decoder is opened before queueing, so the renderer does not have to. Its ownership travels
  // with the command; if opening failed, stream stays null and StartVoice refuses the voice.
  const bool plays = command.type == MixCommand::Play || command.type == MixCommand::PlayOneShot;
  if (plays && command.clip && command.clip->Streamed() && !command.stream)
    command.stream = command.clip->OpenStream().release();
  // While older commands wait in overflow_, a new one must queue behind them, or a Stop could
  // overtake the Play it was meant to end.
  if (overflow_.empty() && commands_.Push(command)) return;
  overflow_.push_back(std::move(command));
  Collect();
}

void Mixer::Collect() {
  while (!overflow_.empty() && commands_.Push(overflow_.front())) overflow_.pop_front();
  MixGarbage g;
  while (garbage_.Pop(g)) {
    // Apply has already killed the source's voices and unlinked it, so nothing on the renderer's
    // side points to it any more.
    if (g.retired) {
      owned_.erase(g.retired);
      delete g.retired;
    }
    delete g.stream;
    g = MixGarbage{};  // drops the clip reference here, on the main thread
  }
}

// ----------------------------------------------------------- rendering thread

void Mixer::Release(MixGarbage g) {
  if (!unsent_.empty() || !garbage_.Push(g)) {
    // Checked against the capacity because growing the vector would allocate on the rendering
    // thread.
    if (unsent_.size() < unsent_.capacity()) {
      unsent_.push_back(std::move(g));
    }
    // Else: a clip reference is dropped here, a stream and a retired source
    // leak (the source stays in `owned_` until the mixer is destroyed). Only
    // reachable when the main thread has not collected for thousands of
    // finished voices.
  }
}

Voice* Mixer::StartVoice(SourceState* s, ClipPtr& clip, ClipStream*& stream, std::int64_t start,
                         float gain, bool isMain) {
  // Takes over clip and stream even when it refuses, so the caller has nothing left to free. Clips
  // without frames must stay out: a looping one would keep RenderBlock in its inner loop forever,
  // advancing by 0 frames.
  if (free_.empty() || !clip || clip->Frames() <= 0 || (clip->Streamed() && !stream)) {
    Release({std::move(clip), std::exchange(stream, nullptr), nullptr});
    return nullptr;
  }
  const int idx = free_.back();
  free_.pop_back();
  Voice& v = voices_[static_cast<std::size_t>(idx)];
  v.source = s;
  v.clip = std::move(clip);
  v.stream = std::exchange(stream, nullptr);
  v.pos = 0;
  // A start already past is moved to now and the clip plays late from its first frame: start 1000
  // at frame 1200 becomes 1200.
  v.start = std::max(start, now_);
  v.end = kNever;
  v.gain = gain;
  v.isMain = isMain;
  active_.push_back(idx);
  if (s->voices == 0) {
    // Nothing of this source is sounding: its volume may jump to the target.
    s->gain = s->target;
    s->rampLeft = 0;
  }
  ++s->voices;
  // The pointer stays valid because voices_ keeps its size after construction.
  if (isMain) s->main = &v;
  return &v;
}

void Mixer::KillVoice(std::size_t activeIndex) {
  const int idx = active_[activeIndex];
  Voice& v = voices_[static_cast<std::size_t>(idx)];
  SourceState* s = v.source;
  if (s) {
    --s->voices;
    if (s->main == &v) s->main = nullptr;
  }
  Release({std::move(v.clip), std::exchange(v.stream, nullptr), nullptr});
  v.clip = nullptr;
  v.source = nullptr;
  // The last entry fills the gap: killing index 0 of {4, 7, 9} leaves {9, 7}. Callers walk from
  // the back, so the entry moved down has already been handled.
  active_[activeIndex] = active_.back();
  active_.pop_back();
  free_.push_back(idx);
}

void Mixer::KillVoicesOf(SourceState* s, bool mainOnly) {
  for (std::size_t i = active_.size(); i-- > 0;) {
    const Voice& v = voices_[static_cast<std::size_t>(active_[i])];
    if (v.source == s && (!mainOnly || v.isMain)) KillVoice(i);
  }
}

void Mixer::Apply(MixCommand& c) {
  SourceState* s = c.source;
  switch (c.type) {
    case MixCommand::None:
      break;
    case MixCommand::AddSource:
      // The clamp here and in SetGroup lets RenderBlock index groups_ without a check.
      s->group = std::clamp(c.index, 0, kMaxGroups - 1);
      s->gain = s->target = c.value;
      s->loop = c.flag;
      s->next = sources_;
      if (sources_) sources_->prev = s;
      sources_ = s;
      break;
    case MixCommand::RemoveSource:
      // Must come before the state is handed back, since a voice left over would still point to
      // it.
      KillVoicesOf(s, false);
      if (s->prev)
        s->prev->next = s->next;
      else
        sources_ = s->next;
      if (s->next) s->next->prev = s->prev;
      Release({nullptr, nullptr, s});
      return;  // the state belongs to the main thread again: publish nothing
    case MixCommand::Play:
      // Replaces only the main voice; one-shots of the same source play on. If the new voice is
      // refused, the old one is gone all the same.
      KillVoicesOf(s, true);
      StartVoice(s, c.clip, c.stream, c.frame < 0 ? now_ : c.frame, 1.0f, true);
      break;
    case MixCommand::PlayOneShot:
      StartVoice(s, c.clip, c.stream, now_, c.value, false);
      break;
    case MixCommand::Stop:
      KillVoicesOf(s, false);
      break;
    case MixCommand::SetVolume:
      s->target = c.value;
      if (s->voices == 0) {
        s->gain = c.value;
        s->rampLeft = 0;
      } else {
        s->rampLeft = kRampFrames;
        // Starts from the present gain, so a change in the middle of a ramp causes no jump: from
        // 0.4 to 1.0 the step is 0.6 / 480 = 0.00125 per frame.
        s->step = (s->target - s->gain) / kRampFrames;
      }
      break;
    case MixCommand::SetLoop:
      s->loop = c.flag;
      break;
    case MixCommand::SetEnd:
      // An end in the past becomes now, which makes the next block finish the voice without mixing
      // any of it. With no main voice the command has no effect.
      if (s->main) s->main->end = std::max(c.frame, now_);
      break;
    case MixCommand::Seek:
      // Seeking to the very end is allowed: a looping voice wraps to 0 in the next block, any
      // other finishes there.
      if (s->main) s->main->pos = std::clamp<std::int64_t>(c.frame, 0, s->main->clip->Frames());
      break;
    case MixCommand::SetGroup:
      s->group = std::clamp(c.index, 0, kMaxGroups - 1);
      break;
    case MixCommand::DefineGroup: {
      Group& g = groups_[std::clamp(c.index, 0, kMaxGroups - 1)];
      g.defined = true;
      g.parent = c.parent < c.index ? c.parent : -1;  // parents come first
      g.mask = c.mask;
      break;
    }
    case MixCommand::SetParameter: {
      Parameter& p = params_[std::clamp(c.index, 0, kMaxParameters - 1)];
      p.target = c.value;
      if (c.flag) {
        p.gain = c.value;
        p.rampLeft = 0;
      } else {
        p.rampLeft = kRampFrames;
        p.step = (p.target - p.gain) / kRampFrames;
      }
      break;
    }
  }
  // The serial is stored last, with release, so a thread that loads it with acquire and sees this
  // number also sees the playing and position that belong to it.
  if (s && c.serial) {
    s->playing.store(s->voices > 0, std::memory_order_relaxed);
    s->position.store(s->main ? s->main->pos : 0, std::memory_order_relaxed);
    s->appliedSerial.store(c.serial, std::memory_order_release);
  }
  c.clip = nullptr;  // always moved out by StartVoice; keeps the slot empty
  if (c.stream) Release({nullptr, std::exchange(c.stream, nullptr), nullptr});
}

void Mixer::Render(float* out, int frames) {
  while (!unsent_.empty() && garbage_.Push(unsent_.back())) unsent_.pop_back();
  MixCommand c;
  while (commands_.Pop(c)) Apply(c);
  for (int done = 0; done < frames;) {
    // A request for 1000 frames is rendered as 256, 256, 256 and 232.
    const int n = std::min(kBlockFrames, frames - done);
    RenderBlock(out + static_cast<std::ptrdiff_t>(done) * 2, n);
    done += n;
  }
  // Published before the clock, so a reader that acquires the new frame count sees source states
  // at least that recent.
  Publish();
  rendered_.store(now_, std::memory_order_release);
}

void Mixer::RenderBlock(float* out, int n) {
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(n) * 2);

  for (Parameter& p : params_) {
    // g0 and g1 are the levels at the start and end of the block; voices interpolate between them.
    p.g0 = p.gain;
    Advance(p.gain, p.target, p.step, p.rampLeft, n);
    p.g1 = p.gain;
  }
  // Ascending order matters: a parent has a lower index, so its levels for this block are ready
  // when the child reads them.
  for (int i = 0; i < kMaxGroups; ++i) {
    Group& g = groups_[i];
    if (!g.defined) continue;
    float a = 1, b = 1;
    if (g.parent >= 0) {
      a = groups_[g.parent].g0;
      b = groups_[g.parent].g1;
    }
    // Visits the set bits from the lowest, clearing one each time: mask 0b1010 multiplies in
    // parameters 1 and 3.
    for (std::uint64_t m = g.mask; m; m &= m - 1) {
      const Parameter& p = params_[std::countr_zero(m)];
      a *= p.g0;
      b *= p.g1;
    }
    g.g0 = a;
    g.g1 = b;
  }
  for (SourceState* s = sources_; s; s = s->next) {
    s->blockGain0 = s->gain;
    Advance(s->gain, s->target, s->step, s->rampLeft, n);
    s->blockGain1 = s->gain;
  }

  const std::int64_t blockEnd = now_ + n;
  // Walks backwards because KillVoice moves the last entry into the slot it frees.
  for (std::size_t i = active_.size(); i-- > 0;) {
    Voice& v = voices_[static_cast<std::size_t>(active_[i])];
    if (v.start >= blockEnd) continue;
    SourceState* s = v.source;
    const Group& g = groups_[s->group];
    const float g0 = s->blockGain0 * g.g0 * v.gain;
    const float g1 = s->blockGain1 * g.g1 * v.gain;
    const float dg = (g1 - g0) / static_cast<float>(n);
    const bool loop = v.isMain && s->loop;

    // Offsets within the block: at frame 1000 with 256 frames, a start of 1100 gives k = 100 and
    // an end of 1200 gives stopAt = 200. An end of kNever clamps to n.
    int k = static_cast<int>(std::max<std::int64_t>(0, v.start - now_));
    const int stopAt = static_cast<int>(std::clamp<std::int64_t>(v.end - now_, 0, n));
    const std::int64_t frames = v.clip->Frames();
    float* const src = scratch_.data();
    bool finished = v.end <= blockEnd;
    while (k < stopAt) {
      // Wrapping happens inside the block, so loops have no gap: a 100-frame clip fills 256 frames
      // in runs of 100, 100 and 56.
      if (v.pos >= frames) {
        if (!loop) break;
        v.pos = 0;
      }
      const int cnt = static_cast<int>(std::min<std::int64_t>(stopAt - k, frames - v.pos));
      float* dst = out + static_cast<std::ptrdiff_t>(k) * 2;
      // Equal ends give a step of exactly 0, which selects the steady path in MixInto; otherwise
      // the run starts at the level reached by frame k.
      const float gain = g0 == g1 ? g0 : g0 + dg * static_cast<float>(k);
      const float step = g0 == g1 ? 0.0f : dg;
      if (v.stream) {
        // The returned count can be ignored, since missing frames arrive as zeros. These floats
        // are already scaled, hence the factor 1.
        v.stream->Read(v.pos, cnt, src);
        MixInto<2>(dst, src, cnt, gain, step, 1.0f);
      } else if (v.clip->Channels() == 1) {
        MixInto<1>(dst, v.clip->Pcm() + v.pos, cnt, gain, step, kPcmScale);
      } else {
        MixInto<2>(dst, v.clip->Pcm() + v.pos * 2, cnt, gain, step, kPcmScale);
      }
      k += cnt;
      v.pos += cnt;
    }
    // A clip that ends exactly with the block is finished now, not held as an active voice for
    // another block.
    if (v.pos >= frames && !loop) finished = true;
    if (finished) KillVoice(i);
  }

  for (int j = 0; j < n * 2; ++j) out[j] = std::clamp(out[j], -1.0f, 1.0f);
  // Moved only after the voices are mixed, because their start and end offsets count from the
  // beginning of this block.
  now_ = blockEnd;
}

void Mixer::Publish() {
  for (SourceState* s = sources_; s; s = s->next) {
    // A voice still waiting for its start frame counts as playing, and one-shots count too, though
    // position follows the main voice only.
    s->playing.store(s->voices > 0, std::memory_order_relaxed);
    s->position.store(s->main ? s->main->pos : 0, std::memory_order_relaxed);
  }
}

}  // namespace engine::detail
