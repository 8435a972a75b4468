#include "ui/custom_toggle.h"

#include "engine/anim/ease.h"
#include "engine/render/shapes.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

Toggle& CustomToggle::NewSwitch(Node& parent, std::string name) {
  Toggle& toggle = ui::Switch(parent, std::move(name));
  // The plain switch moves its knob by itself; this one animates it.
  toggle.onValueChanged.DisconnectAll();
  toggle.FindAs<Image>("Knob")->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  return toggle;
}

CustomToggle& CustomToggle::Add(Node& parent, std::string name, const CustomToggleSettings& settings) {
  return AddAs<CustomToggle>(parent, std::move(name), settings);
}

CustomToggle::CustomToggle(Toggle& t, Image& h, const CustomToggleSettings& s)
    : toggle(t), background(t), handle(h), settings(s) {
  // Components die with their node, after the node's own signals: a
  // scoped connection would disconnect from a signal that is already gone.
  toggle.onValueChanged.Connect([this](bool on) { OnValueChanged(on); });
  SetIsOnImmediately(toggle.IsOn());
}

void CustomToggle::SetIsOnImmediately(bool on) {
  toggle.SetIsOnWithoutNotify(on);
  KillTweens(handle);
  KillTweens(background);
  handle.SetAnchoredPosition({on ? settings.handleXOn : settings.handleXOff, 0});
  handle.SetColor(on ? settings.knobOn : settings.knobOff);
  background.SetColor(on ? settings.colorOn : settings.colorOff);
}

void CustomToggle::OnValueChanged(bool isOn) {
  DoAnchorPosX(handle, isOn ? settings.handleXOn : settings.handleXOff, 0.25);
  DoColor(handle, isOn ? settings.knobOn : settings.knobOff, 0.25).SetEase(Ease::Linear);
  DoColor(background, isOn ? settings.colorOn : settings.colorOff, 0.25).SetEase(Ease::Linear);
}

}  // namespace spl
