/*
 * Turns queued pairs of voice and text into levelled mp3 clips by running espeak-ng and lame as
 * child processes. Request fills jobs_ and hands out indices into it; Run then looks up each job
 * in the disk cache and gives the misses to worker threads, which call SpeakOne. Results are
 * stored in the job itself, so a clip requested after Run stays empty until Run is called again.
 * The workers share a counter and a failure flag, while each has its own scratch directory.
 */
#include "voice_synth.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <cmath>

#include "engine/bundle/hash128.h"
#include "loudness.h"
#include "process.h"

namespace content {

namespace {

// A file that cannot be opened gives the same empty string as an empty file. Callers rely on this:
// Run takes it as a cache miss, SpeakOne as a failed encode.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// First line of a tool's version output.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

}  // namespace

// Zero threads becomes one, because Run would otherwise start no worker and leave the uncached
// clips unspoken.
VoiceSynth::VoiceSynth(std::filesystem::path cacheDir, unsigned threads, int speed)
    : cacheDir_(std::move(cacheDir)), threads_(threads ? threads : 1), speed_(speed) {}

std::size_t VoiceSynth::Request(const std::string& voice, const std::string& text, const std::string& where) {
  auto key = std::make_pair(voice, text);
  // A repeated pair keeps the `where` of its first request, so an error names that place only.
  if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  jobs_.push_back({voice, text, where, {}, 0});
  byKey_.emplace(std::move(key), jobs_.size() - 1);
  return jobs_.size() - 1;
}

// File names inside `work` are fixed, so two threads must not share that directory. A late failure
// can leave job.mp3 filled; Run clears it.
bool VoiceSynth::SpeakOne(Job& job, const std::filesystem::path& cached, const std::filesystem::path& work,
                          std::string& error) {
  const auto textFile = work / "text.txt";
  const auto wav = work / "clip.wav";
  const auto mp3 = work / "clip.mp3";
  if (!WriteFile(textFile, job.text)) {
    error = "cannot write " + textFile.string();
    return false;
  }
  auto spoken = RunProcess({"espeak-ng", "-b", "1", "-v", job.voice, "-s", std::to_string(speed_), "-w", wav.string(),
                            "-f", textFile.string()});
  if (!spoken.Ok()) {
    error = "espeak-ng failed: " + FirstLine(spoken.output);
    return false;
  }
  // The same lead-in and level for every clip.
  auto clip = ReadWav(ReadFile(wav));
  if (!clip) {
    error = "espeak-ng wrote no 16-bit PCM WAV";
    return false;
  }
  SetLeadIn(*clip, LEAD_IN);
  // Gain to the target; the few peaks that would pass the ceiling are bent
  // below it, and a second, small step makes up what the bending took.
  for (int pass = 0; pass < 2; ++pass) {
    // A clip measured at -27 LUFS gets -21 - (-27) = +6 dB. The second pass measures again after
    // the bending, which starts at -1.5 - 3 = -4.5 dBFS.
    ApplyGain(*clip, TARGET_LUFS - IntegratedLoudness(*clip));
    LimitPeaks(*clip, PEAK_CEILING_DBFS - 3.0, PEAK_CEILING_DBFS);
  }
  if (!WriteFile(wav, WriteWav(*clip))) {
    error = "cannot write " + wav.string();
    return false;
  }
  auto encoded = RunProcess({"lame", "--quiet", "-b", "64", wav.string(), mp3.string()});
  if (!encoded.Ok()) {
    error = "lame failed: " + FirstLine(encoded.output);
    return false;
  }
  job.mp3 = ReadFile(mp3);
  if (job.mp3.empty()) {
    error = "lame wrote nothing";
    return false;
  }
  // The level as the app will hear it: the encoder's low pass takes a little.
  const auto decoded = work / "decoded.wav";
  auto heard = RunProcess({"lame", "--quiet", "--decode", mp3.string(), decoded.string()});
  auto back = heard.Ok() ? ReadWav(ReadFile(decoded)) : std::nullopt;
  if (!back) {
    error = "lame cannot decode its own clip";
    return false;
  }
  job.lufs = IntegratedLoudness(*back);
  // Written under a temporary name and renamed, so a build stopped halfway
  // never leaves a truncated clip in the cache.
  const auto temp = cached.string() + ".tmp";
  if (!WriteFile(temp, job.mp3)) {
    error = "cannot write the cache file " + temp;
    return false;
  }
  std::error_code ec;
  // The loudness first: a clip without its measure counts as not cached.
  std::ostringstream level;
  level.precision(6);
  level << job.lufs << "\n";
  WriteFile(std::filesystem::path(cached).replace_extension(".lufs"), level.str());
  std::filesystem::rename(temp, cached, ec);
  return true;
}

bool VoiceSynth::Run(Diagnostics& diag) {
  auto espeak = RunProcess({"espeak-ng", "--version"});
  auto lame = RunProcess({"lame", "--version"});
  // Both tools are required even when every clip is cached, since their versions are part of the
  // cache key.
  if (!espeak.Ok() || !lame.Ok()) {
    diag.Error("", 0, "espeak-ng and lame are needed for the voice clips (scripts/install-deps.sh installs them)");
    return false;
  }
  toolVersions_ = FirstLine(espeak.output) + " | " + FirstLine(lame.output);
  std::error_code ec;
  std::filesystem::create_directories(cacheDir_, ec);

  std::vector<std::size_t> pending;
  std::vector<std::filesystem::path> cachePaths(jobs_.size());
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    std::ostringstream settings;
    // The fixed words here stand for steps in SpeakOne. Change them whenever those steps change,
    // or old cached clips will still match.
    settings << "-b 1 -s " << speed_ << " | lead " << LEAD_IN << " | " << TARGET_LUFS << " LUFS, peak "
             << PEAK_CEILING_DBFS << " bent | --quiet -b 64, measured decoded";
    const std::string key = toolVersions_ + "\n" + settings.str() + "\n" + jobs_[i].voice + "\n" + jobs_[i].text;
    cachePaths[i] = cacheDir_ / (engine::ContentHash(key).ToString() + ".mp3");
    jobs_[i].mp3 = ReadFile(cachePaths[i]);
    const std::string level = ReadFile(std::filesystem::path(cachePaths[i]).replace_extension(".lufs"));
    if (jobs_[i].mp3.empty() || level.empty()) {
      jobs_[i].mp3.clear();
      pending.push_back(i);
    } else {
      jobs_[i].lufs = std::atof(level.c_str());
    }
  }
  synthesised_ = pending.size();

  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto worker = [&](unsigned n) {
    const auto work = cacheDir_ / ("work-" + std::to_string(n));
    std::error_code e;
    std::filesystem::create_directories(work, e);
    for (;;) {
      const std::size_t k = next++;
      if (k >= pending.size()) break;
      // The reference stays valid because jobs_ does not grow during Run, and no other worker gets
      // the same k.
      Job& job = jobs_[pending[k]];
      std::string error;
      // A failed clip is reported and the worker carries on, so one run lists every failure.
      if (!SpeakOne(job, cachePaths[pending[k]], work, error)) {
        failed = true;
        job.mp3.clear();
        diag.Error(job.where, 0, "clip \"" + job.text.substr(0, 40) + "\": " + error);
      }
    }
    std::filesystem::remove_all(work, e);
  };
  std::vector<std::thread> pool;
  // With 4 threads allowed and 2 clips pending, 2 start. With none pending, one starts and stops
  // at once.
  const unsigned count = static_cast<unsigned>(std::min<std::size_t>(threads_, std::max<std::size_t>(pending.size(), 1)));
  for (unsigned n = 0; n < count; ++n) pool.emplace_back(worker, n);
  for (auto& t : pool) t.join();
  return !failed;
}

}  // namespace content
