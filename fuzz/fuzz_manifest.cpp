// Fuzzes the manifest reader: any text parsed as a manifest; whatever it
// accepts must write out and read back as the same catalogue.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/bundle/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto manifest = engine::BundleManifest::Parse(text);
  if (!manifest) return 0;
  auto again = engine::BundleManifest::Parse(manifest.Value().ToJson());
  if (!again || !(again.Value() == manifest.Value())) __builtin_trap();
  for (const auto& name : manifest.Value().GetAllAssetBundles())
    if (!manifest.Value().GetAssetBundleHash(name)) __builtin_trap();
  return 0;
}
