// player_sprite_sequence.h — a slideshow over the players of the game: one
// picture per player colour, cross-faded from player to player.
//
//   auto& figures = PlayerSpriteSequence::Add(card, "Figures", figureSprites, 2.0f);
//
// `sprites` is indexed by colour id (`Player.Id`). When the node becomes
// active it shows the colour of the player at `index` in the players list;
// then every `interval` seconds the picture blends to the next player's
// (after the last player the first). Unlike SpriteSequence it keeps its
// place: shown again, it goes on from the player it showed last.
//
// The players are the game's (`GameManager::Players()`) unless
// `playerColorIds` is set (the widget gallery shows all four colours).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/render/sprite.h"
#include "engine/ui/activation_watch.h"
#include "engine/ui/image.h"

namespace spl {

class PlayerSpriteSequence : public engine::NodeComponent {
 public:
  static constexpr double FADE_DURATION = 0.5;

  // A node `name` as the last child of `parent` holding `image` and the
  // overlay `tempImage` above it, both filling it and keeping the aspect.
  static PlayerSpriteSequence& Add(engine::Node& parent, std::string name, std::vector<engine::Sprite> sprites,
                                   float interval, int index = 0);

  PlayerSpriteSequence(engine::Node& node, engine::Image& image, engine::Image& tempImage,
                       std::vector<engine::Sprite> sprites, float interval, int index);

  engine::Node& node;
  engine::Image& image;
  engine::Image& tempImage;
  std::vector<engine::Sprite> sprites;
  float interval;
  int index;
  // The colour ids of the players in order; empty: the game's players.
  std::function<std::vector<int>()> playerColorIds;

 private:
  std::vector<int> ColorIds() const;
  // The picture of the player at `index` (none when there are no players
  // or no picture for the colour).
  const engine::Sprite* SpriteOfPlayer(const std::vector<int>& ids) const;
  void OnEnable();
  engine::Task<> Run();

  engine::TaskRunner tasks_;
  std::optional<engine::ActivationWatch> watch_;
};

}  // namespace spl
