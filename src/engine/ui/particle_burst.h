// particle_burst.h — a one-shot burst of small pictures flying out from the
// node's pivot and fading (a placeholder bursting, a correct answer).
//
// `Play` spawns `count` particles at once with a random direction within
// `spread` degrees around `direction`, a random speed and lifetime; gravity
// pulls them; each shrinks from `startSize` to `endSize` and fades out. The
// motion is computed from the game clock when drawn, so a burst needs no
// per-frame update and replays identically on the virtual clock (while it
// flies it only marks itself and asks for frames). Its own random numbers
// leave the shared generator untouched.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/frame_updates.h"
#include "engine/render/sprite.h"
#include "engine/ui/node.h"

namespace engine {

class ParticleBurst : public Node {
 public:
  explicit ParticleBurst(std::string name = "ParticleBurst");

  Sprite sprite;  // default: a disc
  int count = 24;
  float speedMin = 350, speedMax = 800;       // units per second
  float lifetimeMin = 0.6f, lifetimeMax = 1.0f;
  float direction = 90, spread = 360;         // degrees, 90 = up
  Vec2 gravity{0, -1400};
  float startSize = 30, endSize = 6;
  std::vector<Color> colors{Color::Hex(0xD55E00), Color::Hex(0x0072B2), Color::Hex(0x009E73), Color::Hex(0xF0E442)};

  void Play();
  bool IsPlaying() const;
  void Stop();

  void Draw(Painter& painter, const RenderState& state) override;

 private:
  struct Particle {
    Vec2 velocity;
    float lifetime;
    Color color;
  };
  float NextRandom();
  std::vector<Particle> particles_;
  double startTime_ = 0;
  std::uint64_t rng_;
  UpdateSubscription flight_;
};

}  // namespace engine
