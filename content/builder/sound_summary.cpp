/*
 * Reads the sound summary table into SoundPiece records and reports pieces that break the mixer's
 * limits. Each row's numbers are parsed first; the seam and the true peak are then judged, and the
 * listed addresses are compared with the rows at the end.
 */
#include "sound_summary.h"

#include <cstdio>
#include <set>

#include "record_schema.h"

namespace content {

std::vector<SoundPiece> ReadSoundSummary(const SourceTable& summary, const std::vector<std::string>& listed,
                                         Diagnostics& diag) {
  std::vector<SoundPiece> pieces;
  std::set<std::string> seen;
  for (const char* column : {"address", "seconds", "seam", "lufs", "truepeak"})
    if (!summary.Column(column)) diag.Error(summary.file, 1, std::string("header: missing column ") + column);
  if (!diag.Ok()) return pieces;

  for (const auto& r : summary.rows) {
    SoundPiece p;
    p.address = summary.Field(r, "address");
    // Turns false only when a field cannot be read. A bad seam or peak is an error as well, but
    // the piece is still returned.
    bool ok = true;
    auto real = [&](const char* column, double& into) {
      const std::string& text = summary.Field(r, column);
      if (auto v = ParseReal(text)) {
        into = *v;
      } else {
        diag.Error(summary.file, r.line, p.address + ": " + column + " \"" + text + "\" is not a number");
        ok = false;
      }
    };
    real("seconds", p.seconds);
    real("lufs", p.lufs);
    real("truepeak", p.truePeak);
    const std::string& seam = summary.Field(r, "seam");
    // "-" leaves `seam` empty, which FormatSoundPiece prints as "one-off"; 0 is a loop that joins.
    if (seam != "-") {
      p.seam = ParseInteger(seam);
      if (!p.seam || *p.seam < 0) {
        diag.Error(summary.file, r.line, p.address + ": seam \"" + seam + "\" is neither a sample count nor \"-\"");
        ok = false;
      } else if (*p.seam != 0) {
        diag.Error(summary.file, r.line,
                   p.address + ": the loop does not join: its seam is off in " + seam + " samples");
      }
    }
    if (ok && p.truePeak >= PEAK_LIMIT) {
      char text[96];
      std::snprintf(text, sizeof text, ": true peak %.1f dBTP is not below %.1f dBTP", p.truePeak, PEAK_LIMIT);
      diag.Error(summary.file, r.line, p.address + text);
    }
    // Recorded even for an unreadable row, so its address is not also reported as having no line.
    seen.insert(p.address);
    if (ok) pieces.push_back(std::move(p));
  }
  for (const auto& address : listed)
    if (!seen.count(address)) diag.Error(summary.file, 0, address + " is listed but has no line");
  return pieces;
}

std::string FormatSoundPiece(const SoundPiece& p) {
  char text[160];
  const std::string seam = p.seam ? "seam " + std::to_string(*p.seam) : "one-off";
  // The padded widths line the pieces up in columns; snprintf cuts a line that would exceed the
  // buffer.
  std::snprintf(text, sizeof text, "%-28s %7.2f s  %-8s %6.1f LUFS %6.1f dBTP", p.address.c_str(), p.seconds,
                seam.c_str(), p.lufs, p.truePeak);
  return text;
}

}  // namespace content
