// spielleiter-content — builds the game's content from its sources.
//
//   spielleiter-content --source content --config data/config
//       --work build/content-work --data build/data --server build/content-server
//       [--countries FILE] [--jobs N] [--stamp FILE] [--check]
//
// --countries names the country outlines the flat maps are drawn from
// (countries-10m.json of the npm package world-atlas).
// --check only reads and checks the sources. Every problem is printed as
// "file:line: message"; the exit code is 1 when there was an error. On
// success the counts per database and bundle are printed and FILE (if
// given) is written, so a build system can tell the content is current.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "content_build.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: spielleiter-content --source DIR --config DIR --work DIR --data DIR --server DIR\n"
               "                           [--countries FILE] [--jobs N] [--stamp FILE] [--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  content::BuildOptions options;
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string stamp;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--check") options.validateOnly = true;
    else if (!(v = value())) return Usage();
    else if (arg == "--source") options.sourceDir = v;
    else if (arg == "--config") options.configDir = v;
    else if (arg == "--work") options.workDir = v;
    else if (arg == "--data") options.dataOut = v;
    else if (arg == "--server") options.serverOut = v;
    else if (arg == "--stamp") stamp = v;
    else if (arg == "--countries") options.countriesData = v;
    else if (arg == "--jobs") options.jobs = static_cast<unsigned>(std::max(1, std::atoi(v)));
    else return Usage();
  }
  if (options.sourceDir.empty() || options.configDir.empty() ||
      (!options.validateOnly && (options.workDir.empty() || options.dataOut.empty() || options.serverOut.empty())))
    return Usage();

  const auto start = std::chrono::steady_clock::now();
  content::Diagnostics diag;
  content::BuildReport report;
  const bool ok = content::BuildContent(options, diag, report);
  for (const auto& m : diag.Messages()) std::fprintf(stderr, "%s\n", m.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    std::fprintf(stderr, "spielleiter-content: %zu error(s)\n", diag.ErrorCount());
    return 1;
  }
  if (options.validateOnly) {
    std::printf("spielleiter-content: sources are fine (%zu clips to speak, %zu lexicon entries, %zu read as "
                "written, %zu warning(s))\n",
                report.clips, report.lexiconEntries, report.spokenAsWritten.size(), diag.WarningCount());
    return 0;
  }
  for (const auto& [db, rows] : report.databases) std::printf("  %-26s %5zu rows\n", db.c_str(), rows);
  for (const auto& piece : report.sounds) std::printf("  %s\n", content::FormatSoundPiece(piece).c_str());
  // Every voice at one level: the spread of each and of all of them together.
  double low = 0, high = 0;
  for (std::size_t i = 0; i < report.voiceLevels.size(); ++i) {
    const auto& l = report.voiceLevels[i];
    std::printf("  voice %-8s %-9s %5zu clips  %6.2f .. %6.2f LUFS  spread %.2f dB\n", l.voice.c_str(), l.role.c_str(),
                l.clips, l.minLufs, l.maxLufs, l.maxLufs - l.minLufs);
    low = i == 0 ? l.minLufs : std::min(low, l.minLufs);
    high = i == 0 ? l.maxLufs : std::max(high, l.maxLufs);
  }
  if (!report.voiceLevels.empty()) std::printf("  voices together: spread %.2f dB\n", high - low);
  std::printf("  spoken forms: %zu lexicon entries; read as written (%zu):\n", report.lexiconEntries,
              report.spokenAsWritten.size());
  for (const auto& line : report.spokenAsWritten) std::printf("    %s\n", line.c_str());
  std::size_t total = 0;
  for (const auto& [name, bytes] : report.bundles) total += bytes;
  std::printf("spielleiter-content: %zu databases, %zu bundles (%zu shipped, %.1f MB), %zu clips (%zu spoken now), "
              "%zu pictures, %zu texts, %zu countries, %zu catalog assets, 0 errors, %zu warning(s), %.1f s\n",
              report.databases.size(), report.bundles.size(), report.shippedBundles, total / 1e6, report.clips,
              report.synthesised, report.pictures, report.localizedTexts, report.countries, report.catalogAssets,
              diag.WarningCount(), seconds);
  if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
  return 0;
}
