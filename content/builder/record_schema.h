// record_schema.h — the columns of every kind of question database.
//
// A source file's header names its columns. The columns of the record kind
// must all be there; columns whose name starts with "build_" are for the
// builder alone (spoken wording, picture sources, real coordinates) and do
// not reach the database; any other column is an error (a typo would
// otherwise ship silently).
//
//   kind            columns (besides the builder's)
//   Quiz, SeeIt     id speaker category teaser hint start end task item1..item4 solution(1-4)
//   OrderIt         ... task item1..item4 solution (the four digits 1-4, each once)
//   EstimateIt      ... task solution min max unit decimals background
//   PinIt           ... task latitude longitude map
//   StartingPlayer  id task info useMaleModeration(0/1)
//   ExtraQuestion   id task item1 item2 solution(1-2)
//
// `start` and `end` are dates "yyyy-MM-dd" or empty (stored as NULL).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "source_table.h"

namespace content {

enum class ColumnType { Integer, Real, Text, Date };

struct ColumnSpec {
  std::string name;
  ColumnType type = ColumnType::Text;
  bool required = true;  // must not be empty
};

enum class RecordKind { Quiz, SeeIt, OrderIt, EstimateIt, PinIt, StartingPlayer, ExtraQuestion };

// "Quiz", "OrderIt", ... as game.json's "record" field names them.
std::optional<RecordKind> RecordKindFromName(const std::string& name);
const char* RecordKindName(RecordKind kind);
const std::vector<ColumnSpec>& ColumnsOf(RecordKind kind);

// The SQL type of a column ("INTEGER", "REAL", "TEXT").
const char* SqlType(ColumnType type);

// Checks the header and every row of `table` against `kind`: required
// columns present and filled, numbers that read as numbers, dates, the
// solution's range, unique positive ids, no single quote in a category.
// Reports with file and line; returns true when nothing was wrong.
bool ValidateTable(const SourceTable& table, RecordKind kind, Diagnostics& diag);

// Whether `text` is a real calendar date written "yyyy-MM-dd".
bool IsIsoDate(const std::string& text);
// Whole-text number parsing (no spaces, no trailing characters).
std::optional<long long> ParseInteger(const std::string& text);
std::optional<double> ParseReal(const std::string& text);

// The database columns of a table: the header without builder columns.
std::vector<std::string> DatabaseColumns(const SourceTable& table);
bool IsBuilderColumn(const std::string& name);

}  // namespace content
