/*
 * Builds a switch whose word and frame show its state by colour. A change reported by the toggle
 * runs the handler connected in Add, which fades both colours; Init sets state and colours
 * directly. The two tweens are kept as members so that Init can stop a fade the handler started.
 */
#include "online/screens/gender_toggle.h"

#include "engine/render/shapes.h"
#include "engine/ui/image.h"
#include "online/screens/profile_settings.h"

namespace spl {

using namespace engine;

namespace {
constexpr float WIDTH = 250, HEIGHT = 130, RADIUS = 40;
// The frame is the icon's colour when on, the fields' frame when off.
Color BorderColour(const GenderToggle& g, bool on) { return on ? g.iconColorOn : Theme::Default().fieldBorder; }
}  // namespace

GenderToggle& GenderToggle::Add(Node& parent, std::string name, const ui::Key& label, ToggleGroup& group) {
  const Theme& theme = Theme::Default();
  auto& toggle = parent.Add<Toggle>(std::move(name));
  toggle.SetSizeDelta({WIDTH, HEIGHT});
  // The size is also given as a preferred size, for a parent that arranges its children by layout
  // values.
  toggle.Layout().preferredWidth = WIDTH;
  toggle.Layout().preferredHeight = HEIGHT;
  toggle.SetSprite(Shapes::RoundedRect(RADIUS));
  toggle.SetType(ImageType::Sliced);
  toggle.SetColor(theme.field);
  toggle.SetShadow({theme.shadow, {0, -4}, 10, RADIUS});
  Image& border = ui::Box(toggle, "Border", theme.fieldBorder).Fill();
  border.SetSprite(Shapes::RoundedOutline(RADIUS, 6));
  border.SetType(ImageType::Sliced);
  Text& icon = ui::Label(toggle, "Icon", label, TextStyle::Body)
                   .Fill(12, 0, 12, 0)
                   .Align(TextAlign::MiddleCenter)
                   .Bold()
                   .Wrap(false)
                   .BestFit(44)
                   .NoHit();
  // Set again by each switch that joins the group, with the same result. It allows the chosen
  // switch to be turned off without another taking its place.
  group.allowSwitchOff = true;
  toggle.SetGroup(&group);
  const auto& colours = ProfileSettings::Current().genderToggle;
  auto& gender = toggle.AddComponent<GenderToggle>(toggle, icon, border, colours.iconColorOn, colours.iconColorOff);
  toggle.onValueChanged.Connect([&gender](bool on) {
    gender.colour_ =
        DoColor(gender.icon, on ? gender.iconColorOn : gender.iconColorOff, COLOR_DURATION).SetEase(Ease::Linear);
    gender.borderColour_ = DoColor(gender.border, BorderColour(gender, on), COLOR_DURATION).SetEase(Ease::Linear);
  });
  gender.Init(false);
  return gender;
}

GenderToggle::GenderToggle(Toggle& toggle, Text& icon, Image& border, Color on, Color off)
    : toggle(toggle), icon(icon), border(border), iconColorOn(on), iconColorOff(off) {}

void GenderToggle::Init(bool isOn) {
  // Both fades have to stop first; one still running would go on to overwrite the colours set
  // below.
  colour_.Kill();
  borderColour_.Kill();
  icon.SetColor(isOn ? iconColorOn : iconColorOff);
  border.SetColor(BorderColour(*this, isOn));
  // Without notification, as the handler from Add would otherwise start the fades that Init is
  // meant to skip, and other listeners would take this for a user's change.
  toggle.SetIsOnWithoutNotify(isOn);
}

}  // namespace spl
