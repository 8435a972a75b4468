/*
 * Holds the column list of each record kind and checks a source table against it. ColumnsOf builds
 * the lists once, with a common head for the mini-game kinds. ValidateTable compares the header
 * with the list in both directions, and only a table whose header fits has its rows checked, first
 * field by field and then by rules that tie fields together. The parsers return nullopt rather
 * than report, so the caller can tell a badly written value from one that is out of range.
 */
#include "record_schema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace content {

namespace {

// Puts the shared columns in front of a kind's `own` columns. `start` and `end` carry required =
// false, so an empty date passes; the other five shared columns must be filled in every row.
std::vector<ColumnSpec> MiniGameColumns(std::vector<ColumnSpec> own) {
  std::vector<ColumnSpec> c = {{"id", ColumnType::Integer},    {"speaker", ColumnType::Text},
                               {"category", ColumnType::Text}, {"teaser", ColumnType::Text},
                               {"hint", ColumnType::Text},     {"start", ColumnType::Date, false},
                               {"end", ColumnType::Date, false}};
  c.insert(c.end(), own.begin(), own.end());
  return c;
}

// The type of `solution` is a parameter because the kinds differ: Quiz and SeeIt hold the number
// of one item, OrderIt a digit string such as "3142" that is checked as text.
std::vector<ColumnSpec> FourItems(ColumnType solution) {
  return {{"task", ColumnType::Text},  {"item1", ColumnType::Text}, {"item2", ColumnType::Text},
          {"item3", ColumnType::Text}, {"item4", ColumnType::Text}, {"solution", solution}};
}

}  // namespace

// The match is exact, including case: "quiz" gives nullopt. A new kind needs an entry here as well
// as in RecordKindName and ColumnsOf.
std::optional<RecordKind> RecordKindFromName(const std::string& name) {
  static const std::map<std::string, RecordKind> kinds = {
      {"Quiz", RecordKind::Quiz},
      {"SeeIt", RecordKind::SeeIt},
      {"OrderIt", RecordKind::OrderIt},
      {"EstimateIt", RecordKind::EstimateIt},
      {"PinIt", RecordKind::PinIt},
      {"StartingPlayer", RecordKind::StartingPlayer},
      {"ExtraQuestion", RecordKind::ExtraQuestion}};
  auto it = kinds.find(name);
  if (it == kinds.end()) return std::nullopt;
  return it->second;
}

const char* RecordKindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::Quiz: return "Quiz";
    case RecordKind::SeeIt: return "SeeIt";
    case RecordKind::OrderIt: return "OrderIt";
    case RecordKind::EstimateIt: return "EstimateIt";
    case RecordKind::PinIt: return "PinIt";
    case RecordKind::StartingPlayer: return "StartingPlayer";
    case RecordKind::ExtraQuestion: return "ExtraQuestion";
  }
  return "?";
}

// The lists are local statics, built on the first call and kept until the program ends, so callers
// may hold on to the reference. StartingPlayer and ExtraQuestion bypass MiniGameColumns and
// therefore have no speaker, category or dates.
const std::vector<ColumnSpec>& ColumnsOf(RecordKind kind) {
  static const std::vector<ColumnSpec> quiz = MiniGameColumns(FourItems(ColumnType::Integer));
  static const std::vector<ColumnSpec> orderIt = MiniGameColumns(FourItems(ColumnType::Text));
  static const std::vector<ColumnSpec> estimateIt = MiniGameColumns({{"task", ColumnType::Text},
                                                                     {"solution", ColumnType::Real},
                                                                     {"min", ColumnType::Real},
                                                                     {"max", ColumnType::Real},
                                                                     {"unit", ColumnType::Text, false},
                                                                     {"decimals", ColumnType::Integer},
                                                                     {"background", ColumnType::Text}});
  static const std::vector<ColumnSpec> pinIt = MiniGameColumns({{"task", ColumnType::Text},
                                                                {"latitude", ColumnType::Real},
                                                                {"longitude", ColumnType::Real},
                                                                {"map", ColumnType::Text}});
  static const std::vector<ColumnSpec> startingPlayer = {{"id", ColumnType::Integer},
                                                         {"task", ColumnType::Text},
                                                         {"info", ColumnType::Text},
                                                         {"useMaleModeration", ColumnType::Integer}};
  static const std::vector<ColumnSpec> extraQuestion = {{"id", ColumnType::Integer},
                                                        {"task", ColumnType::Text},
                                                        {"item1", ColumnType::Text},
                                                        {"item2", ColumnType::Text},
                                                        {"solution", ColumnType::Integer}};
  switch (kind) {
    case RecordKind::Quiz:
    case RecordKind::SeeIt: return quiz;
    case RecordKind::OrderIt: return orderIt;
    case RecordKind::EstimateIt: return estimateIt;
    case RecordKind::PinIt: return pinIt;
    case RecordKind::StartingPlayer: return startingPlayer;
    case RecordKind::ExtraQuestion: return extraQuestion;
  }
  return quiz;
}

const char* SqlType(ColumnType type) {
  switch (type) {
    case ColumnType::Integer: return "INTEGER";
    case ColumnType::Real: return "REAL";
    case ColumnType::Text:
    // Dates are kept as text; written yyyy-MM-dd they still sort by day.
    case ColumnType::Date: return "TEXT";
  }
  return "TEXT";
}

// rfind with position 0 can match only at the very start, so "build_x" counts and "rebuild_x" does
// not.
bool IsBuilderColumn(const std::string& name) { return name.rfind("build_", 0) == 0; }

std::vector<std::string> DatabaseColumns(const SourceTable& table) {
  std::vector<std::string> out;
  for (const auto& h : table.header)
    if (!IsBuilderColumn(h)) out.push_back(h);
  return out;
}

std::optional<long long> ParseInteger(const std::string& text) {
  long long v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  if (text.empty() || text[0] == '+') return std::nullopt;
  auto [p, ec] = std::from_chars(b, e, v);
  // from_chars stops at the first character it cannot use, so p != e catches "12 " and "12x". A
  // number too large for long long comes back as an error code and also gives nullopt.
  if (ec != std::errc() || p != e) return std::nullopt;
  return v;
}

std::optional<double> ParseReal(const std::string& text) {
  double v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  if (text.empty() || text[0] == '+') return std::nullopt;
  auto [p, ec] = std::from_chars(b, e, v);
  // from_chars accepts "inf" and "nan" too; isfinite turns them away. A decimal comma fails on p
  // != e: "12,5" reads as 12 and stops at the comma.
  if (ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool IsIsoDate(const std::string& t) {
  // The shape is checked first, so the fixed positions below exist and atoi gets nothing but
  // digits.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (t[static_cast<std::size_t>(i)] < '0' || t[static_cast<std::size_t>(i)] > '9') return false;
  const int y = std::atoi(t.substr(0, 4).c_str());
  const int m = std::atoi(t.substr(5, 2).c_str());
  const int d = std::atoi(t.substr(8, 2).c_str());
  if (m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max = days[m - 1];
  // Gregorian leap years: 2024 and 2000 have a February 29, while 1900 divides by 100 but not by
  // 400 and keeps 28 days.
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
  return d <= max;
}

bool ValidateTable(const SourceTable& table, RecordKind kind, Diagnostics& diag) {
  // `diag` may already hold errors from elsewhere, so the result compares counts and speaks for
  // this table alone.
  const std::size_t before = diag.ErrorCount();
  const auto& specs = ColumnsOf(kind);
  const std::string kindName = RecordKindName(kind);
  for (const auto& spec : specs)
    if (!table.Column(spec.name)) diag.Error(table.file, 1, "header: missing column " + spec.name + " of " + kindName);
  for (const auto& h : table.header) {
    if (IsBuilderColumn(h)) continue;
    bool known = std::any_of(specs.begin(), specs.end(), [&](const ColumnSpec& s) { return s.name == h; });
    if (!known) diag.Error(table.file, 1, "header: column " + h + " is not a column of " + kindName);
  }
  // With a column missing, Field would return empty text for it and every row would be reported as
  // well, so a bad header ends the check here.
  if (diag.ErrorCount() != before) return false;

  // Maps each id to the line that used it first. emplace leaves an existing entry alone, so a
  // third use still names the first line.
  std::map<long long, std::size_t> ids;
  for (const auto& row : table.rows) {
    auto err = [&](const std::string& col, const std::string& msg) {
      diag.Error(table.file, row.line, "column " + col + ": " + msg);
    };
    for (const auto& spec : specs) {
      const std::string& v = table.Field(row, spec.name);
      // An empty field is never parsed: it is an error in a required column and fine in an
      // optional one such as `unit`.
      if (v.empty()) {
        if (spec.required) err(spec.name, "is empty");
        continue;
      }
      switch (spec.type) {
        case ColumnType::Integer:
          if (!ParseInteger(v)) err(spec.name, "\"" + v + "\" is not a whole number");
          break;
        case ColumnType::Real:
          if (!ParseReal(v)) err(spec.name, "\"" + v + "\" is not a number (write 12.5, with a point)");
          break;
        case ColumnType::Date:
          if (!IsIsoDate(v)) err(spec.name, "\"" + v + "\" is not a date of the form yyyy-MM-dd");
          break;
        case ColumnType::Text:
          if (v.front() == ' ' || v.back() == ' ') err(spec.name, "\"" + v + "\" begins or ends with a space");
          break;
      }
    }
    if (auto id = ParseInteger(table.Field(row, "id"))) {
      if (*id <= 0) err("id", "must be 1 or more");
      auto [it, fresh] = ids.emplace(*id, row.line);
      if (!fresh) err("id", std::to_string(*id) + " is used twice (first on line " + std::to_string(it->second) + ")");
    }
    // Kinds without these columns get empty strings from Field, which IsIsoDate refuses, so the
    // comparison is skipped. Comparing as text is enough because year, month and day have fixed
    // widths: "2024-12-31" < "2025-01-01". Equal dates are allowed.
    const std::string start = table.Field(row, "start"), end = table.Field(row, "end");
    if (IsIsoDate(start) && IsIsoDate(end) && end < start) err("end", end + " lies before start " + start);
    if (table.Column("category") && table.Field(row, "category").find('\'') != std::string::npos)
      err("category", "must not contain a single quote (')");

    const std::string& solution = table.Field(row, "solution");
    switch (kind) {
      case RecordKind::Quiz:
      case RecordKind::SeeIt:
        // A solution that is no number was already reported by the type check above; testing `s`
        // first avoids a second message for the same field.
        if (auto s = ParseInteger(solution); s && (*s < 1 || *s > 4)) err("solution", solution + " is not one of 1, 2, 3, 4");
        break;
      case RecordKind::ExtraQuestion:
        if (auto s = ParseInteger(solution); s && (*s < 1 || *s > 2)) err("solution", solution + " is not 1 or 2");
        break;
      case RecordKind::OrderIt: {
        // Sorting the characters reduces any valid order to one string: "3142" becomes "1234",
        // while "1123" and "12345" do not. An empty solution was reported above.
        std::string sorted = solution;
        std::sort(sorted.begin(), sorted.end());
        if (!solution.empty() && sorted != "1234")
          err("solution", "\"" + solution + "\" is not the four digits 1, 2, 3, 4 in some order, each once");
        break;
      }
      case RecordKind::EstimateIt: {
        auto s = ParseReal(solution), lo = ParseReal(table.Field(row, "min")), hi = ParseReal(table.Field(row, "max"));
        // The range is compared only when all three numbers could be read. min equal to max is an
        // error too, and both ends belong to the range: with 0 and 100, a solution of 100 passes.
        if (s && lo && hi) {
          if (!(*lo < *hi)) err("max", "must be greater than min");
          else if (*s < *lo || *s > *hi) err("solution", solution + " lies outside min .. max");
        }
        if (auto d = ParseInteger(table.Field(row, "decimals")); d && (*d < 0 || *d > 6))
          err("decimals", "must be 0 to 6");
        break;
      }
      case RecordKind::StartingPlayer:
        if (auto s = ParseInteger(table.Field(row, "useMaleModeration")); s && *s != 0 && *s != 1)
          err("useMaleModeration", "must be 0 or 1");
        break;
      case RecordKind::PinIt: break;  // checked against the maps (maps.h)
    }
  }
  return diag.ErrorCount() == before;
}

}  // namespace content
