#include "engine/audio/mixer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine::detail {
namespace {
constexpr std::size_t kCommandCapacity = 4096;
constexpr std::size_t kGarbageCapacity = 4096;

// Advances a linear ramp by `n` frames.
inline void Advance(float& gain, float target, float step, int& left, int n) {
  if (left <= 0) return;
  if (n >= left) {
    gain = target;
    left = 0;
  } else {
    gain += step * static_cast<float>(n);
    left -= n;
  }
}
}  // namespace

Mixer::Mixer() : commands_(kCommandCapacity), garbage_(kGarbageCapacity), voices_(kMaxVoices) {
  active_.reserve(kMaxVoices);
  free_.reserve(kMaxVoices);
  unsent_.reserve(kMaxVoices * 2);
  for (int i = kMaxVoices - 1; i >= 0; --i) free_.push_back(i);
  groups_[0].defined = true;  // the master group always exists
}

Mixer::~Mixer() {
  // No renderer runs any more (the device is closed first).
  for (SourceState* s : owned_) delete s;
}

// ---------------------------------------------------------------- main thread

SourceState* Mixer::CreateSource(int group, float volume, bool loop) {
  auto* s = new SourceState();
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
  Send(std::move(c));
}

void Mixer::Send(MixCommand command) {
  if (overflow_.empty() && commands_.Push(command)) return;
  overflow_.push_back(std::move(command));
  Collect();
}

void Mixer::Collect() {
  while (!overflow_.empty() && commands_.Push(overflow_.front())) overflow_.pop_front();
  MixGarbage g;
  while (garbage_.Pop(g)) {
    if (g.retired) {
      owned_.erase(g.retired);
      delete g.retired;
    }
    g = MixGarbage{};  // drops the clip reference here, on the main thread
  }
}

// ----------------------------------------------------------- rendering thread

void Mixer::Release(MixGarbage g) {
  if (!unsent_.empty() || !garbage_.Push(g)) {
    if (unsent_.size() < unsent_.capacity()) {
      unsent_.push_back(std::move(g));
    }
    // Else: a clip reference is dropped here and a retired source stays in
    // `owned_` until the mixer is destroyed. Only reachable when the main
    // thread has not collected for thousands of finished voices.
  }
}

Voice* Mixer::StartVoice(SourceState* s, ClipPtr& clip, std::int64_t start, float gain,
                         bool isMain) {
  if (free_.empty() || !clip || clip->Frames() <= 0) {
    Release({std::move(clip), nullptr});
    return nullptr;
  }
  const int idx = free_.back();
  free_.pop_back();
  Voice& v = voices_[static_cast<std::size_t>(idx)];
  v.source = s;
  v.clip = std::move(clip);
  v.pos = 0;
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
  Release({std::move(v.clip), nullptr});
  v.clip = nullptr;
  v.source = nullptr;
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
      s->group = std::clamp(c.index, 0, kMaxGroups - 1);
      s->gain = s->target = c.value;
      s->loop = c.flag;
      s->next = sources_;
      if (sources_) sources_->prev = s;
      sources_ = s;
      break;
    case MixCommand::RemoveSource:
      KillVoicesOf(s, false);
      if (s->prev)
        s->prev->next = s->next;
      else
        sources_ = s->next;
      if (s->next) s->next->prev = s->prev;
      Release({nullptr, s});
      return;  // the state belongs to the main thread again: publish nothing
    case MixCommand::Play:
      KillVoicesOf(s, true);
      StartVoice(s, c.clip, c.frame < 0 ? now_ : c.frame, 1.0f, true);
      break;
    case MixCommand::PlayOneShot:
      StartVoice(s, c.clip, now_, c.value, false);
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
        s->step = (s->target - s->gain) / kRampFrames;
      }
      break;
    case MixCommand::SetLoop:
      s->loop = c.flag;
      break;
    case MixCommand::SetEnd:
      if (s->main) s->main->end = std::max(c.frame, now_);
      break;
    case MixCommand::Seek:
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
  if (s && c.serial) {
    s->playing.store(s->voices > 0, std::memory_order_relaxed);
    s->position.store(s->main ? s->main->pos : 0, std::memory_order_relaxed);
    s->appliedSerial.store(c.serial, std::memory_order_release);
  }
  c.clip = nullptr;  // always moved out by StartVoice; keeps the slot empty
}

void Mixer::Render(float* out, int frames) {
  while (!unsent_.empty() && garbage_.Push(unsent_.back())) unsent_.pop_back();
  MixCommand c;
  while (commands_.Pop(c)) Apply(c);
  for (int done = 0; done < frames;) {
    const int n = std::min(kBlockFrames, frames - done);
    RenderBlock(out + static_cast<std::ptrdiff_t>(done) * 2, n);
    done += n;
  }
  Publish();
  rendered_.store(now_, std::memory_order_release);
}

void Mixer::RenderBlock(float* out, int n) {
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(n) * 2);

  for (Parameter& p : params_) {
    p.g0 = p.gain;
    Advance(p.gain, p.target, p.step, p.rampLeft, n);
    p.g1 = p.gain;
  }
  for (int i = 0; i < kMaxGroups; ++i) {
    Group& g = groups_[i];
    if (!g.defined) continue;
    float a = 1, b = 1;
    if (g.parent >= 0) {
      a = groups_[g.parent].g0;
      b = groups_[g.parent].g1;
    }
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
  for (std::size_t i = active_.size(); i-- > 0;) {
    Voice& v = voices_[static_cast<std::size_t>(active_[i])];
    if (v.start >= blockEnd) continue;
    SourceState* s = v.source;
    const Group& g = groups_[s->group];
    const float g0 = s->blockGain0 * g.g0 * v.gain;
    const float g1 = s->blockGain1 * g.g1 * v.gain;
    const float dg = (g1 - g0) / static_cast<float>(n);
    const bool loop = v.isMain && s->loop;

    int k = static_cast<int>(std::max<std::int64_t>(0, v.start - now_));
    const int stopAt = static_cast<int>(std::clamp<std::int64_t>(v.end - now_, 0, n));
    const std::int64_t frames = v.clip->Frames();
    const float* data = v.clip->Samples();
    bool finished = v.end <= blockEnd;
    while (k < stopAt) {
      if (v.pos >= frames) {
        if (!loop) break;
        v.pos = 0;
      }
      const int cnt = static_cast<int>(std::min<std::int64_t>(stopAt - k, frames - v.pos));
      const float* src = data + v.pos * 2;
      float* dst = out + static_cast<std::ptrdiff_t>(k) * 2;
      if (g0 == g1) {
        for (int j = 0; j < cnt; ++j) {
          dst[2 * j] += src[2 * j] * g0;
          dst[2 * j + 1] += src[2 * j + 1] * g0;
        }
      } else {
        float gain = g0 + dg * static_cast<float>(k);
        for (int j = 0; j < cnt; ++j, gain += dg) {
          dst[2 * j] += src[2 * j] * gain;
          dst[2 * j + 1] += src[2 * j + 1] * gain;
        }
      }
      k += cnt;
      v.pos += cnt;
    }
    if (v.pos >= frames && !loop) finished = true;
    if (finished) KillVoice(i);
  }

  for (int j = 0; j < n * 2; ++j) out[j] = std::clamp(out[j], -1.0f, 1.0f);
  now_ = blockEnd;
}

void Mixer::Publish() {
  for (SourceState* s = sources_; s; s = s->next) {
    s->playing.store(s->voices > 0, std::memory_order_relaxed);
    s->position.store(s->main ? s->main->pos : 0, std::memory_order_relaxed);
  }
}

}  // namespace engine::detail
