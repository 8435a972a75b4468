// Parsing a localization table of 5,000 rows: the whole text into rows, and
// into the key-to-text map the localization manager keeps. The table mixes
// the row shapes the real one has: plain texts, texts with placeholders,
// quoted texts with semicolons, doubled quotes and line breaks, CR LF ends.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "engine/text/table_reader.h"

namespace {

std::string MakeTable(int rows) {
  std::string t = "\xEF\xBB\xBF";
  for (int i = 0; i < rows; ++i) {
    std::string key = "Screen" + std::to_string(i % 97) + ".Label" + std::to_string(i);
    switch (i % 4) {
      case 0: t += key + ";Weiter zur nächsten Runde\r\n"; break;
      case 1: t += key + ";Noch {0} Sekunden für {1}!;Kommentar\r\n"; break;
      case 2: t += key + ";\"Frage; Antwort und \"\"Zitat\"\"\"\r\n"; break;
      case 3: t += key + ";\"Erste Zeile\r\nzweite Zeile mit Straße\"\r\n"; break;
    }
  }
  return t;
}

const std::string& Table5000() {
  static const std::string table = MakeTable(5000);
  return table;
}

void BM_ReadTable5000(benchmark::State& state) {
  const std::string& text = Table5000();
  for (auto _ : state) {
    engine::Table t = engine::ReadTable(text);
    benchmark::DoNotOptimize(t.rows.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["rows"] = 5000;
}
BENCHMARK(BM_ReadTable5000)->Unit(benchmark::kMicrosecond);

void BM_ReadKeyedTexts5000(benchmark::State& state) {
  const std::string& text = Table5000();
  for (auto _ : state) {
    std::unordered_map<std::string, std::string> texts;
    engine::ReadKeyedTexts(text, texts);
    benchmark::DoNotOptimize(texts.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadKeyedTexts5000)->Unit(benchmark::kMicrosecond);

void BM_TableReaderStream5000(benchmark::State& state) {
  const std::string& text = Table5000();
  std::vector<std::string> fields;
  for (auto _ : state) {
    engine::TableReader reader(text);
    std::size_t n = 0;
    while (reader.Next(fields)) n += fields.size();
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TableReaderStream5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
