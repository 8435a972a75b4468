/*
 * Resolves a clip in steps, from the active player to a given player to a plain index, with the
 * bounds check kept in At; a failed lookup is logged and gives an empty reference.
 */
#include "audio/asset_reference_collection.h"

#include "engine/core/log.h"
#include "game/game_state.h"

namespace spl {

engine::ClipReference AssetReferenceCollection::At(int index) const {
  if (index < 0 || index >= static_cast<int>(assetReferences.size())) {
    engine::Log::Error("AssetReferenceCollection: no clip at " + std::to_string(index) + " (it holds " +
                       std::to_string(assetReferences.size()) + ")");
    return {};
  }
  return assetReferences[static_cast<std::size_t>(index)];
}

engine::ClipReference AssetReferenceCollection::GetAssetReference(const Player& player) const {
  // The size is tested before the Id is used: with one clip and Id 2, At(2) would log an error.
  if (assetReferences.size() == 1) return assetReferences.front();
  return At(player.Id);
}

engine::ClipReference AssetReferenceCollection::GetActivePlayerAssetReference(const GameState& game) const {
  const PlayerPtr active = game.ActivePlayer();
  if (!active) {
    // A lone clip needs no player, so a missing one is an error only for larger or empty
    // collections.
    if (assetReferences.size() == 1) return assetReferences.front();
    engine::Log::Error("AssetReferenceCollection: no active player");
    return {};
  }
  return GetAssetReference(*active);
}

}  // namespace spl
