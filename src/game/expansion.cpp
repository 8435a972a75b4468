/*
 * Lists the asset bundles a content set needs, using the catalogue installed at the time of the
 * call.
 */
#include "game/expansion.h"

#include "game/game_catalog.h"

namespace spl {

std::vector<std::string> Expansion::RequiredAssetBundleNames() const {
  const GameCatalog& catalog = GameCatalog::Current();
  // The base game's empty id leaves plain "extraquestion"; an id "x1" gives "extraquestionx1".
  std::vector<std::string> names{"extraquestion" + id};
  for (const MiniGameInfo* k : catalog.soloGames) names.push_back(GetAssetBundleName(k->assetBundleNameRoot));
  for (const MiniGameInfo* k : catalog.battleGames) names.push_back(GetAssetBundleName(k->assetBundleNameRoot));
  return names;
}

}  // namespace spl
