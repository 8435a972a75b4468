// asset_reference_collection.h — one voice clip for everybody, or one per
// player colour.
//
// A collection holds either exactly one reference (it serves every player)
// or one per colour, indexed by `Player.Id`. Used for the per-player result
// and substitute lines, and (one clip per joker id) for the joker events.
#pragma once
#include <vector>

#include "engine/assets/asset_reference.h"
#include "game/player.h"

namespace spl {

class GameState;

class AssetReferenceCollection {
 public:
  std::vector<engine::ClipReference> assetReferences;

  AssetReferenceCollection() = default;
  explicit AssetReferenceCollection(std::vector<engine::ClipReference> refs) : assetReferences(std::move(refs)) {}

  // Element 0 if the collection holds exactly one reference, else the one at
  // `player.Id`; an empty reference when there is none at that place.
  engine::ClipReference GetAssetReference(const Player& player) const;
  // The reference at `index` (for a joker collection: the joker id); empty
  // when there is none.
  engine::ClipReference At(int index) const;
  // GetAssetReference for the game's active player (empty without one).
  engine::ClipReference GetActivePlayerAssetReference(const GameState& game) const;
};

}  // namespace spl
