// database_writer.h — one question database from one validated source table.
//
// The file holds one table `content` whose columns are the source's header
// without the builder's columns, in header order, typed by the record kind
// (INTEGER, REAL, TEXT; `id` is the INTEGER PRIMARY KEY). Empty `start` and
// `end` become NULL; other empty texts stay ''. Rows go in ascending id.
// The same table always gives the same bytes: the file is written fresh
// with fixed settings and no journal, and nothing time-dependent is stored.
#pragma once
#include <filesystem>
#include <string>

#include "diagnostics.h"
#include "record_schema.h"
#include "source_table.h"

namespace content {

// Writes the database bytes; on failure reports against the table's file and
// returns an empty string. `scratch` is a folder for the temporary file.
std::string WriteDatabase(const SourceTable& table, RecordKind kind, const std::filesystem::path& scratch,
                          Diagnostics& diag);

}  // namespace content
