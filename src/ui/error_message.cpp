/*
 * Builds a form's message line as a hidden group with one label filling it. The component sits on
 * that group: the group fades, while the label carries the text and the shake.
 */
#include "ui/error_message.h"

#include "app/shared/ui_fades.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

ErrorMessage& ErrorMessage::Add(Node& parent, std::string name) {
  Node& group = ui::Group(parent, std::move(name)).Height(130).Hidden();
  group.Layout().flexibleWidth = 1;
  Text& text = ui::Label(group, "Text", std::string(), TextStyle::Body)
                   .Fill()
                   .Align(TextAlign::MiddleCenter)
                   .Tint(Theme::Default().error)
                   .Bold();
  return group.AddComponent<ErrorMessage>(group, text);
}

Tween ErrorMessage::Show(const std::string& errorMessage) {
  text.SetText(errorMessage);
  // The label is shaken, not the group, so the place the group holds in its column stays put.
  if (!punch.IsActive()) punch = DoPunchAnchorPos(text, {7, 0}, 0.5, 10, 1);
  return Fades::Show(canvasGroup);
}

Tween ErrorMessage::Hide() { return Fades::Hide(canvasGroup); }

void ErrorMessage::DoReset() { Fades::Init(canvasGroup, false); }

}  // namespace spl
