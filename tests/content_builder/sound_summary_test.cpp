// The sound script's summary: each piece's line reaches the report, and a
// loop that does not join, a peak too close to full scale, a broken field
// or a listed piece without a line fails the build with the piece's name.
#include <gtest/gtest.h>

#include "sound_summary.h"

namespace {

const char* kHeader = "address\tseconds\tseam\tlufs\ttruepeak\n";

struct Outcome {
  std::vector<content::SoundPiece> pieces;
  std::vector<std::string> errors;
};

// Parsing and reading report into the same diagnostics, so errors holds what either step found,
// and a test that expects exactly one error covers both.
Outcome Read(const std::string& rows, const std::vector<std::string>& listed) {
  content::Diagnostics diag;
  const auto table = content::SourceTable::Parse(kHeader + rows, "summary.tsv", diag);
  Outcome o;
  o.pieces = content::ReadSoundSummary(table, listed, diag);
  o.errors = diag.Errors();
  return o;
}

TEST(SoundSummary, GoodLinesReachTheReportInTheirOrder) {
  // The listed names stand in the opposite order to the rows, so the checks below show that pieces
  // follow the rows, not the list.
  const auto o = Read("Music/MainLoop\t64.000\t0\t-29.0\t-16.3\nSfx/Click\t0.012\t-\t-34.3\t-13.3\n",
                      {"Sfx/Click", "Music/MainLoop"});
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty vector.
  EXPECT_TRUE(o.errors.empty()) << o.errors.front();
  ASSERT_EQ(o.pieces.size(), 2u);
  EXPECT_EQ(o.pieces[0].address, "Music/MainLoop");
  EXPECT_DOUBLE_EQ(o.pieces[0].seconds, 64.0);
  // Stops the test before the next line dereferences an empty seam. A seam of 0 is a value, unlike
  // the "-" of the second row, which leaves it unset.
  ASSERT_TRUE(o.pieces[0].seam);
  EXPECT_EQ(*o.pieces[0].seam, 0);
  EXPECT_DOUBLE_EQ(o.pieces[0].lufs, -29.0);
  EXPECT_DOUBLE_EQ(o.pieces[0].truePeak, -16.3);
  EXPECT_FALSE(o.pieces[1].seam);  // a one-off piece
  EXPECT_EQ(content::FormatSoundPiece(o.pieces[0]),
            "Music/MainLoop                 64.00 s  seam 0    -29.0 LUFS  -16.3 dBTP");
}

TEST(SoundSummary, EveryBadLineIsAnErrorNamingThePiece) {
  struct Case {
    const char* what;
    const char* row;
    const char* error;  // part of the one error
  };
  const Case cases[] = {
      {"a loop that does not join", "Music/A\t48.0\t3\t-29.0\t-15.0\n",
       "summary.tsv:2: Music/A: the loop does not join: its seam is off in 3 samples"},
      {"a true peak above the limit", "Music/A\t48.0\t0\t-29.0\t-0.4\n",
       "summary.tsv:2: Music/A: true peak -0.4 dBTP is not below -1.0 dBTP"},
      {"a true peak right at the limit", "Sfx/A\t1.0\t-\t-22.0\t-1.0\n", "Sfx/A: true peak -1.0 dBTP"},
      {"a length that is no number", "Music/A\tlang\t0\t-29.0\t-15.0\n", "Music/A: seconds \"lang\" is not a number"},
      {"a measurement that failed", "Music/A\t48.0\t0\t\t-15.0\n", "Music/A: lufs \"\" is not a number"},
      {"a seam that is no count", "Music/A\t48.0\t-2\t-29.0\t-15.0\n",
       "Music/A: seam \"-2\" is neither a sample count nor \"-\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With no listed names, the check for listed pieces without a line cannot add a second error.
    const auto o = Read(c.row, {});
    // Guards errors[0] below; a failure here ends the whole test, so later cases do not run.
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_NE(o.errors[0].find(c.error), std::string::npos) << o.errors[0];
  }
  // Just below the limit is fine.
  EXPECT_TRUE(Read("Sfx/A\t1.0\t-\t-22.0\t-1.1\n", {}).errors.empty());
}

TEST(SoundSummary, AListedPieceWithoutALineAndAMissingColumnAreErrors) {
  // Music/A is listed and has its line, so the single error must be about Music/B.
  auto o = Read("Music/A\t48.0\t0\t-29.0\t-15.0\n", {"Music/A", "Music/B"});
  ASSERT_EQ(o.errors.size(), 1u);
  EXPECT_NE(o.errors[0].find("Music/B is listed but has no line"), std::string::npos) << o.errors[0];

  // Parsed by hand because Read always puts the full header in front.
  content::Diagnostics diag;
  const auto table = content::SourceTable::Parse("address\tseconds\tlufs\ttruepeak\nMusic/A\t1\t-29\t-15\n",
                                                 "summary.tsv", diag);
  // Without the seam column no piece comes back, even though the row's other fields are valid
  // numbers.
  EXPECT_TRUE(content::ReadSoundSummary(table, {}, diag).empty());
  ASSERT_EQ(diag.Errors().size(), 1u);
  EXPECT_NE(diag.Errors()[0].find("missing column seam"), std::string::npos) << diag.Errors()[0];
}

}  // namespace
