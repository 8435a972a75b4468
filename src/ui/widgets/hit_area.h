// hit_area.h — an invisible touch area: a graphic that draws nothing but
// still takes touches (a big tap target over a small picture, a whole card
// as a button).
//
//   auto& area = HitArea::Add(card, "Tap");
//   area.Events().click.Connect([this](engine::PointerEvent&) { OnCardClick(); });
//
// It fills its parent until placed otherwise.
#pragma once
#include <string>

#include "engine/ui/graphic.h"

namespace spl {

class HitArea : public engine::Graphic {
 public:
  static HitArea& Add(engine::Node& parent, std::string name = "HitArea");

  explicit HitArea(std::string name = "HitArea") : Graphic(std::move(name)) {}

  // Nothing to draw: the area only catches the pointer.
  void Draw(engine::Painter&, const engine::RenderState&) override {}
};

}  // namespace spl
