// bundle_trace.h — the `bundle` events of the trace (core/trace.h).
//
//   {"ev":"bundle","name":"quiz1","action":"download","bytes":20971520,"hash":"3f0c…"}
//
// Actions and who emits them:
//   "download"  the cache stored a downloaded version              BundleCache
//   "open"      a bundle was opened from the cache                 BundleCache
//   "replace"   older versions were dropped for a new one ("old":  BundleCache
//               the dropped hashes)
//   "reject"    a fetch did not give a version: network or HTTP    BundleCache
//               failure, cut short, wrong hash, not a bundle
//               ("reason": the error text)
//   "seed"      a shipped bundle was put into the cache            the caller (start-up)
//   "measure"   the size of a pending download was asked for       the caller (bulk loader)
// `hash` is null when there is none (a fetch without a hash that failed).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/bundle/hash128.h"

namespace engine {

void TraceBundle(std::string_view action, std::string_view name, std::uint64_t bytes,
                 std::optional<Hash128> hash, nlohmann::json extra = nullptr);

inline void TraceBundleSeed(std::string_view name, std::uint64_t bytes, std::optional<Hash128> hash) {
  TraceBundle("seed", name, bytes, hash);
}
inline void TraceBundleMeasure(std::string_view name, std::uint64_t bytes, std::optional<Hash128> hash) {
  TraceBundle("measure", name, bytes, hash);
}

}  // namespace engine
