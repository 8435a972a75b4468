// audio_mix — what the mixer costs.
//
// Mix16Voices mixes one second of 48 kHz stereo output from 16 looping
// voices, pumped in frames of 1/60 s as the frame loop does; "core_share" is
// the mixing time per second of audio, i.e. the share of one core the mixer
// takes (0.01 = 1 %). Mix16VoicesTweened also changes every source's volume
// and a mixer parameter every frame, so all gains are ramping all the time.
// Resample22kTo48k is the load-time conversion of one second of espeak-ng's
// 22050 Hz voice output ("core_share" = conversion time per second of audio).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/resample.h"

using namespace engine;

namespace {

std::vector<ClipPtr> NoiseClips(int count) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> dist(-0.05f, 0.05f);
  std::vector<ClipPtr> clips;
  for (int i = 0; i < count; ++i) {
    std::vector<float> s(static_cast<std::size_t>(kMixerRate) * 2 * (1 + i % 3));
    for (float& x : s) x = dist(rng);
    clips.push_back(Clip::FromSamples(s, 2, kMixerRate, "noise").clip);
  }
  return clips;
}

void MixVoices(benchmark::State& state, bool tween) {
  AudioEngine audio({.mode = AudioMode::Pumped});
  const auto clips = NoiseClips(16);
  std::vector<std::unique_ptr<AudioSource>> sources;
  for (int i = 0; i < 16; ++i) {
    sources.push_back(std::make_unique<AudioSource>(
        AudioSourceTemplate{.clip = clips[static_cast<std::size_t>(i)],
                            .volume = 0.5f,
                            .loop = true,
                            .group = i % 2 ? "Music" : "Sfx"}));
    sources.back()->Play();
  }
  double t = 0;
  int frame = 0;
  for (auto _ : state) {
    for (int f = 0; f < 60; ++f, ++frame) {
      if (tween) {
        const float v = 0.5f + 0.4f * std::sin(frame * 0.05f);
        for (auto& s : sources) s->SetVolume(v);
        audio.SetFloat("MusicVolume", -20.0f * (1 - v));
      }
      t += 1.0 / 60;
      audio.Pump(t);
    }
  }
  benchmark::DoNotOptimize(audio.DspFrames());
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Mix16Voices(benchmark::State& state) { MixVoices(state, false); }
void Mix16VoicesTweened(benchmark::State& state) { MixVoices(state, true); }

void Resample22kTo48k(benchmark::State& state) {
  std::vector<float> in(22050);
  for (std::size_t i = 0; i < in.size(); ++i)
    in[i] = 0.3f * std::sin(0.07f * static_cast<float>(i));
  for (auto _ : state) benchmark::DoNotOptimize(Resample(in, 1, 22050, kMixerRate));
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(Mix16Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(Mix16VoicesTweened)->Unit(benchmark::kMillisecond);
BENCHMARK(Resample22kTo48k)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
