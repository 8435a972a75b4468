// loudness.h — the level of a spoken clip: read, measure, shape, write.
//
// espeak-ng writes 16-bit mono PCM WAV files. The builder reads them, cuts the
// engine's own leading silence, puts a fixed lead-in before the speech, and
// sets every clip to the same integrated loudness, so a question never
// sounds quieter than the host who announces it.
//
//   auto clip = ReadWav(bytes);                 // nullopt: not 16-bit PCM
//   SetLeadIn(*clip, 0.15);
//   double lufs = IntegratedLoudness(*clip);    // ITU-R BS.1770 (K-weighting, gates)
//   ApplyGain(*clip, TARGET_LUFS - lufs);
//   LimitPeaks(*clip, -4.5, -1.5);
//   std::string wav = WriteWav(*clip);
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace content {

struct MonoClip {
  int sampleRate = 22050;
  std::vector<float> samples;  // -1 .. 1
};

// A RIFF/WAVE file with 16-bit PCM; several channels are mixed to one.
std::optional<MonoClip> ReadWav(const std::string& bytes);
// 16-bit PCM mono, samples clipped to -1 .. 1.
std::string WriteWav(const MonoClip& clip);

// Integrated loudness in LUFS after ITU-R BS.1770-4: K-weighted mean square
// over 400 ms blocks with 75 % overlap, gated at -70 LUFS and 10 LU below the
// ungated mean. A clip shorter than one block is one block; silence gives
// -70. A full-scale 1 kHz sine measures -3.01 LUFS.
double IntegratedLoudness(const MonoClip& clip);
// The largest absolute sample value.
double SamplePeak(const MonoClip& clip);

// Drops the silence before the first sample above -50 dBFS and puts
// `seconds` of silence in its place.
void SetLeadIn(MonoClip& clip, double seconds);
// Multiplies every sample by `decibels`.
void ApplyGain(MonoClip& clip, double decibels);
// Bends the samples above `kneeDbfs` smoothly towards `ceilingDbfs`, which no
// sample then reaches; quieter samples stay as they are. A clip that needs
// more gain than its peaks allow keeps its level this way.
void LimitPeaks(MonoClip& clip, double kneeDbfs, double ceilingDbfs);

}  // namespace content
