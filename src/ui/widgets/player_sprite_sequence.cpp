/*
 * Cross-fades through one picture per player by means of two stacked images. Activation shows the
 * current player's picture and starts the Run task; deactivation stops it, while `index` stays as
 * it was. On each step the overlay takes over the old picture and fades out as the main image
 * fades in with the new one. The list of colour ids is fetched anew each time, so changes among
 * the players are picked up.
 */
#include "ui/widgets/player_sprite_sequence.h"

#include "app/game_manager.h"
#include "app/shared/utility.h"
#include "engine/anim/ease.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

PlayerSpriteSequence& PlayerSpriteSequence::Add(Node& parent, std::string name, std::vector<Sprite> sprites,
                                                float interval, int index) {
  Node& node = ui::Group(parent, std::move(name));
  Image& image = ui::Picture(node, "Image", Sprite{}).Fill();
  Image& temp = ui::Picture(node, "TempImage", Sprite{}).Fill().Active(false);
  return node.AddComponent<PlayerSpriteSequence>(node, image, temp, std::move(sprites), interval, index);
}

PlayerSpriteSequence::PlayerSpriteSequence(Node& n, Image& i, Image& t, std::vector<Sprite> s, float seconds,
                                           int first)
    : node(n), image(i), tempImage(t), sprites(std::move(s)), interval(seconds), index(first) {
  watch_.emplace(node, [this] { OnEnable(); }, [this] { tasks_.StopAll(); });
}

std::vector<int> PlayerSpriteSequence::ColorIds() const {
  if (playerColorIds) return playerColorIds();
  std::vector<int> ids;
  if (GameManager* game = GameManager::Instance())
    for (const auto& player : game->Players()) ids.push_back(player->Id);
  return ids;
}

const Sprite* PlayerSpriteSequence::SpriteOfPlayer(const std::vector<int>& ids) const {
  if (ids.empty()) return nullptr;
  const int id = Utility::ElementAtWrapped(ids, index);
  // The id, not the place in the players list, selects the picture: ids {2, 0} with index 0 give
  // sprites[2].
  if (id < 0 || id >= static_cast<int>(sprites.size())) return nullptr;
  return &sprites[static_cast<std::size_t>(id)];
}

void PlayerSpriteSequence::OnEnable() {
  // The players may have changed while it was hidden (a new game).
  if (const Sprite* sprite = SpriteOfPlayer(ColorIds())) image.SetSprite(*sprite);
  tasks_.Start(Run());
}

Task<> PlayerSpriteSequence::Run() {
  for (;;) {
    co_await WaitForSeconds(interval);
    const std::vector<int> ids = ColorIds();
    // With no players the loop keeps waiting, so the show starts once some appear.
    if (ids.empty()) continue;
    // Finishing the fade matters because the alpha read below becomes the next fade's goal; an
    // interval shorter than the fade would otherwise leave the picture dimmer each time.
    KillTweens(image, true);  // a fade still running ends where it was going
    KillTweens(tempImage);
    tempImage.SetSprite(image.GetSprite());
    tempImage.SetColorAlpha(image.GetColor().a);
    tempImage.SetActive(true);
    DoColorAlpha(tempImage, 0, FADE_DURATION).SetEase(Ease::Linear).OnComplete([this] {
      tempImage.SetActive(false);
    });
    // With three players, index 2 advances to 3 and wraps to 0.
    index = Utility::WrapIndex(index + 1, static_cast<int>(ids.size()));
    if (const Sprite* sprite = SpriteOfPlayer(ids)) image.SetSprite(*sprite);
    const float alpha = image.GetColor().a;
    image.SetColorAlpha(0);
    DoColorAlpha(image, alpha, FADE_DURATION).SetEase(Ease::Linear);
  }
}

}  // namespace spl
