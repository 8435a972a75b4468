// Fuzzes the semicolon table reader and the composite formatter with
// arbitrary bytes, checking what must hold for every input:
//   - every record has at least one field and no field holds a CR
//     (inside quotes a CR becomes LF, outside it ends the record);
//   - the fields together are never longer than the text (each byte gives at
//     most one byte: '""' gives '"', CR LF gives LF);
//   - a format string without braces comes back unchanged, and a failed
//     format leaves an empty text with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/composite_format.h"
#include "engine/text/table_reader.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void FormatOne(std::string_view format) {
  static const std::vector<engine::FormatArg> args{"Anna", 12345, -2.5, 1e300};
  engine::FormatResult r = engine::FormatComposite(format, args);
  if (!r.ok()) Check(r.text.empty());
  if (format.find_first_of("{}") == std::string_view::npos) Check(r.ok() && r.text == format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  engine::TableReader reader(text);
  std::vector<std::string> fields;
  std::size_t bytes = 0, records = 0;
  while (reader.Next(fields)) {
    ++records;
    Check(!fields.empty());
    for (const auto& f : fields) {
      Check(f.find('\r') == std::string::npos);
      bytes += f.size();
    }
    if (records <= 16) FormatOne(fields.back());
  }
  Check(bytes <= size);

  std::unordered_map<std::string, std::string> texts;
  engine::KeyedTextsResult keyed = engine::ReadKeyedTexts(text, texts);
  Check(keyed.stored <= records && texts.size() <= keyed.stored);
  Check(keyed.unclosedQuoteLine == reader.UnclosedQuoteLine());

  FormatOne(text);
  return 0;
}
