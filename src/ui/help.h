// help.h — the help overlay of the settings: the rules in short, the way to
// the full rules on the web and the support's address and number.
//
// It is a card over the settings' own card; `OnClick` fades it in,
// `OnContinueClick` out again (the settings stay open underneath).
#pragma once
#include "engine/ui/node.h"
#include "ui/support.h"

namespace spl {

class Help {
 public:
  // Builds the card, hidden, as the last child of `parent`.
  explicit Help(engine::Node& parent);

  engine::Node& canvasGroup;
  Support& support;

  void OnClick();
  void OnContinueClick();
};

}  // namespace spl
