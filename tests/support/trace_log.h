// trace_log.h — every trace line written while the object lives, for tests
// that look at what a screen traced.
//
//   testsupport::TraceLog trace;
//   ... drive the screen ...
//   EXPECT_EQ(trace.Of("answer").size(), 1u);
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/trace.h"

namespace testsupport {

struct TraceLog {
  TraceLog() {
    engine::Trace::SetListener([this](const nlohmann::json& line) { lines.push_back(line); });
  }
  ~TraceLog() { engine::Trace::SetListener(nullptr); }
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // The lines of one event, in order.
  std::vector<nlohmann::json> Of(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
      if (l.value("ev", "") == event) out.push_back(l);
    return out;
  }
  // The addresses of the voice clips that were scheduled in a sequence, in order.
  std::vector<std::string> Voice() const {
    std::vector<std::string> out;
    for (const auto& l : Of("audio.clip"))
      if (!l["seq"].is_null()) out.push_back(l["address"]);
    return out;
  }

  std::vector<nlohmann::json> lines;
};

}  // namespace testsupport
