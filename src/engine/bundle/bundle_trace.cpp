/*
 * Builds one "bundle" trace record from the common fields and hands it to Trace, doing nothing
 * while tracing is off.
 */
#include "engine/bundle/bundle_trace.h"

#include <string>

#include "engine/core/trace.h"

namespace engine {

void TraceBundle(std::string_view action, std::string_view name, std::uint64_t bytes,
                 std::optional<Hash128> hash, nlohmann::json extra) {
  if (!Trace::IsOn()) return;
  nlohmann::json fields = {{"name", std::string(name)},
                           {"action", std::string(action)},
                           {"bytes", bytes},
                           {"hash", hash ? nlohmann::json(hash->ToString()) : nlohmann::json(nullptr)}};
  // An extra field with the same key as a common one replaces it.
  if (extra.is_object())
    for (auto& [key, value] : extra.items()) fields[key] = std::move(value);
  Trace::Emit("bundle", std::move(fields));
}

}  // namespace engine
