/*
 * Keeps one maker of joker panels for the whole program and, while none is installed, hands out a
 * panel whose animations are empty.
 */
#include "minigames/solo_jokers.h"

#include "engine/anim/tweens.h"

namespace spl {

namespace {
// The static is built on first use, so a maker can be installed even during start-up
// initialisation.
SoloJokers::Maker& Installed() {
  static SoloJokers::Maker maker;
  return maker;
}

class NoJokers : public SoloJokers {
 public:
  engine::Sequence Show(bool) override { return engine::Tweens::NewSequence(); }
  engine::Sequence Hide() override { return engine::Tweens::NewSequence(); }
  void Refresh() override {}
};
}  // namespace

void SoloJokers::SetMaker(Maker maker) { Installed() = std::move(maker); }

std::unique_ptr<SoloJokers> SoloJokers::Make(engine::Scene& scene, engine::Node& screen) {
  if (Installed()) return Installed()(scene, screen);
  return std::make_unique<NoJokers>();
}

}  // namespace spl
