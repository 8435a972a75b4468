// content_bundle_check.h — does a content bundle hold what the app reads?
//
// The bundle cache checks every new version with this before it replaces
// the old one (AssetBundleManager installs it), so a bundle whose hash
// matches but whose content is bad is rejected like a wrong download:
//
//   auto ok = CheckContentBundle(bundle, "OrderIt1.db");   // IoStatus
//
// Every object whose name ends in ".db" must be an SQLite database that
// passes SQLite's quick check and holds the table `content`; `database`,
// when given, must be one of them. The first failure names the object.
#pragma once
#include <optional>
#include <string>

#include "engine/bundle/bundle.h"
#include "engine/storage/io_result.h"

namespace spl {

engine::IoStatus CheckContentBundle(const engine::Bundle& bundle, const std::optional<std::string>& database);

// Whether `bytes` are an SQLite database with the table `content` (the
// reason when not).
engine::IoStatus CheckQuestionDatabase(const std::string& bytes);

}  // namespace spl
