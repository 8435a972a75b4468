// order_it_item.h — one card of the ordering game, dragged up and down.
//
//   OrderItItem& item = OrderItItem::Add(list, "Item0", neutralColor, settings);
//   item.EndDrag.Connect([this](OrderItItem& i) { UpdateItemPosition(i); });
//
// The card: its place number in a white disc on the left (`enumerationText`),
// the item's text, room on the right for the tick or cross, and the hand of
// the drag hint. The node itself has a fixed size and is moved by its
// anchored position; its look ("Body") fills it and is what Show grows.
//
// Dragging moves the card vertically with the finger (the grabbed point
// stays under it); BeginDrag, Drag and EndDrag are raised after the card's
// own handling. Solve shows the verdict of the card at its place; Neutralize
// greys the list after the first wrong card.
#pragma once
#include <string>

#include "engine/anim/tween.h"
#include "engine/assets/asset_reference.h"
#include "engine/core/signal.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "minigames/result_icon.h"

namespace spl {

class OrderItItem : public engine::NodeComponent {
 public:
  static constexpr float WIDTH = 960;
  static constexpr float HEIGHT = 150;

  static OrderItItem& Add(engine::Node& list, std::string name, engine::Color neutralColor);
  OrderItItem(engine::Node& rect, engine::Node& body, engine::Image& fill, engine::Text& enumeration,
              engine::Text& text, engine::Node& iconSlot, engine::Node& pointer, engine::Color neutral);
  ~OrderItItem() override;

  engine::Signal<OrderItItem&> BeginDrag, Drag, EndDrag;

  engine::Node& rectTransform;
  engine::Node& body;
  engine::Image& fill;
  engine::Text& enumerationText;
  engine::Text& text;
  engine::Node& iconSlot;
  engine::Node& pointer;  // the hand of the hint
  ResultIcon* resultIcon = nullptr;
  engine::ClipReference correctSound, incorrectSound, dragSound;
  engine::Color neutralColor;
  engine::Color tickColor;  // the active player's colour, for the verdict
  int enumeration = 0;
  engine::Vec2 dragOffset;
  bool isNeutralized = false;
  engine::Sequence hintSequence;
  int CorrectEnumeration = 0;
  bool IsDragged = false;

  void SetColor(const engine::Color& c);
  void SetEnumeration(int place);
  bool IsCorrect() const { return enumeration == CorrectEnumeration; }

  void Solve(bool isFinal);
  void Neutralize(bool isFinal);
  // The verdict goes; the colours come back with SetColor.
  void DoReset();
  // Grows the card out of its left edge (0.5 s).
  engine::Sequence Show();
  void ShowHint(float distance);
  void HideHint();

 private:
  void OnBeginDrag(engine::PointerEvent& e);
  void OnDrag(engine::PointerEvent& e);
  void OnEndDrag(engine::PointerEvent& e);
};

}  // namespace spl
