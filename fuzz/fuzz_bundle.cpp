// Fuzzes the bundle reader: any bytes opened as a bundle, every object read
// in every way the app reads them. Also feeds JSON-looking input to the
// sprite atlas sidecar reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/bundle/bundle.h"
#include "engine/bundle/manifest.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes[0] == '{') {
    std::vector<engine::AtlasSprite> sprites;
    (void)engine::ParseAtlasSidecar("fuzz/Card.atlas.json", bytes, sprites);
    return 0;
  }
  auto opened = engine::Bundle::OpenMemory(std::move(bytes), "fuzz");
  if (!opened) return 0;
  engine::Bundle& bundle = *opened.Value();
  for (const std::string& name : bundle.ObjectNames()) {
    if (!bundle.Contains(name)) __builtin_trap();  // every listed object must be found
    auto object = bundle.LoadObject(name);
    switch (engine::KindOfObjectName(name)) {
      case engine::BundleObjectKind::AtlasLayout: (void)bundle.LoadSpriteAtlas(name); break;
      case engine::BundleObjectKind::MapLayout: (void)bundle.LoadMapLayout(name); break;
      case engine::BundleObjectKind::Manifest: (void)engine::BundleManifest::FromBundle(bundle); break;
      default: break;
    }
  }
  (void)bundle.LoadAllTextObjects();
  bundle.Unload();
  return 0;
}
