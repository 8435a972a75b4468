#include "engine/storage/preferences.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/storage/folders.h"

namespace engine {
namespace {
std::unique_ptr<PreferenceStore> shared;
}  // namespace

PreferenceStore& Preferences::Store() {
  if (shared) return *shared;
  const auto folder = Folders::PersistentData();
  IoStatus status = EnsureFolder(folder);
  if (status) {
    auto opened = PreferenceStore::Open(folder / FILE_NAME);
    if (opened) shared = std::move(opened).Value();
    else status = IoError{opened.Error()};
  }
  if (!shared) {
    Log::Error(status.Error() + "; preferences are kept in memory for this run");
    shared = PreferenceStore::OpenInMemory();
  }
  return *shared;
}

IoStatus Preferences::Open(const std::filesystem::path& file) {
  auto opened = PreferenceStore::Open(file);
  if (!opened) return IoError{opened.Error()};
  shared = std::move(opened).Value();
  return {};
}

void Preferences::OpenInMemory() { shared = PreferenceStore::OpenInMemory(); }

void Preferences::Close() { shared.reset(); }

}  // namespace engine
