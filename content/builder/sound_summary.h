// sound_summary.h — what content/sound/build.sh says about the pieces it made.
//
// The script writes summary.tsv beside its list.tsv: one row per piece with
// the columns address, seconds (length), seam (the loop seam error in
// samples, "-" for a piece that does not loop), lufs (integrated loudness)
// and truepeak (dBTP). The builder prints it in its summary and holds the
// pieces to what the mixer needs: a loop that does not join exactly, or a
// true peak at or above PEAK_LIMIT, is an error naming the piece.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "source_table.h"

namespace content {

struct SoundPiece {
  std::string address;
  double seconds = 0;
  std::optional<long long> seam;  // samples; empty for a one-off piece
  double lufs = 0;
  double truePeak = 0;            // dBTP
};

inline constexpr double PEAK_LIMIT = -1.0;  // dBTP

// Reads the rows of `summary`. A field that is not a number, a loop whose
// seam is not 0, a true peak not below PEAK_LIMIT and an address of
// `listed` without a row are errors (with the file and line); rows that
// read are returned, in the file's order.
std::vector<SoundPiece> ReadSoundSummary(const SourceTable& summary, const std::vector<std::string>& listed,
                                         Diagnostics& diag);

// One line of the build's summary: "Music/MainLoop  64.00 s  seam 0  -29.0 LUFS  -16.3 dBTP".
std::string FormatSoundPiece(const SoundPiece& piece);

}  // namespace content
