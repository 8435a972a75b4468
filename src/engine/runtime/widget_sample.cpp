#include "engine/runtime/widget_sample.h"

#include <cmath>
#include <string>

#include "engine/core/frame_updates.h"
#include "engine/core/time.h"
#include "engine/render/shapes.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/controls.h"
#include "engine/ui/particle_burst.h"

namespace engine {
namespace {

// Places a node by its top edge, centred, `top` units below the panel's top.
void AtTop(Node& n, float top, Vec2 size, float x = 0) { n.Place({0.5f, 1}, {0.5f, 1}, {x, -top}, size); }

class WidgetSample {
 public:
  explicit WidgetSample(Runtime& rt) : runtime_(rt), canvas_(rt.CreateCanvas("WidgetSample")) {
    const Theme& theme = Theme::Default();
    controls::Background(canvas_, theme);

    panel_ = &controls::Panel(canvas_, "Panel", theme);
    panel_->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 1760});
    panel_->SetAlpha(0);
    Image& p = *panel_;

    auto& title = controls::Label(p, "Title", "Willkommen!", theme.headlineSize, theme);
    AtTop(title, 50, {860, 110});
    title.SetStyle(FontStyle::Bold);
    title.SetAlignment(TextAlign::MiddleCenter);

    auto& greeting = controls::Label(p, "Greeting", "Grüße aus Köln: ä ö ü ß Ä Ö Ü ẞ „Anführungszeichen“ – 12,50 €",
                                     theme.bodySize, theme);
    AtTop(greeting, 172, {860, 130});
    greeting.SetAlignment(TextAlign::UpperCenter);

    auto& button = controls::TextButton(p, "Button", "Los geht’s!", theme);
    AtTop(button, 330, {620, theme.buttonHeight});
    burst_ = &p.Add<ParticleBurst>("Burst");
    AtTop(*burst_, 405, {10, 10});
    clicks_ = &controls::Label(p, "Clicks", "Noch nicht gedrückt", theme.smallSize, theme);
    AtTop(*clicks_, 494, {860, 56});
    clicks_->SetAlignment(TextAlign::MiddleCenter);
    clicks_->SetColor(theme.mutedText);
    button.onClick.Connect([this] {
      ++clickCount_;
      clicks_->SetText(clickCount_ == 1 ? "Einmal gedrückt" : std::to_string(clickCount_) + " Mal gedrückt");
      burst_->Play();
    });

    auto& separator = p.Add<Image>("Separator");
    AtTop(separator, 580, {840, 4});
    separator.SetColor(theme.separator);
    separator.SetRaycastTarget(false);

    auto& sound = controls::Checkbox(p, "Sound", "Ton an", theme);
    sound.Place({0, 1}, {0, 1}, {60, -610}, {500, 110});
    sound.SetIsOn(true);
    auto& switchLabel = controls::Label(p, "AutoRotateLabel", "Drehen", theme.bodySize, theme);
    switchLabel.Place({1, 1}, {1, 1}, {-250, -610}, {260, 110});
    switchLabel.SetAlignment(TextAlign::MiddleRight);
    switchLabel.SetWrap(false);
    auto& autoRotate = controls::Switch(p, "AutoRotate", theme);
    autoRotate.Place({1, 1}, {1, 1}, {-60, -617}, {170, 96});
    autoRotate.SetIsOn(true);

    volumeLabel_ = &controls::Label(p, "VolumeLabel", "", theme.bodySize, theme);
    volumeLabel_->Place({0, 1}, {0, 1}, {60, -750}, {840, 64});
    auto& volume = controls::HorizontalSlider(p, "Volume", theme);
    AtTop(volume, 820, {860, 90});
    volume.SetRange(0, 100);
    volume.SetWholeNumbers(true);
    volume.onValueChanged.Connect([this](float v) { ShowVolume(v); });
    volume.SetValue(70);

    auto& name = controls::TextField(p, "Name", "Dein Name", theme);
    AtTop(name, 950, {840, 130});
    name.SetCharacterLimit(20);

    auto& listTitle = controls::Label(p, "ListTitle", "Spielplan", theme.bodySize, theme);
    listTitle.Place({0, 1}, {0, 1}, {60, -1112}, {840, 64});
    listTitle.SetStyle(FontStyle::Bold);
    auto& list = controls::VerticalList(p, "List", theme);
    AtTop(list, 1190, {840, 520});
    const char* kinds[] = {"Quiz", "Reihenfolge", "Schätzen", "Ortsuche", "Bilderrätsel"};
    const Color colors[] = {Color::Hex(0xD55E00), Color::Hex(0x0072B2), Color::Hex(0x009E73), Color::Hex(0xE0B800)};
    for (int i = 0; i < 12; ++i) {
      auto& row = list.Content()->Add<Image>("Row" + std::to_string(i + 1));
      row.SetSprite(Shapes::RoundedRect(24));
      row.SetType(ImageType::Sliced);
      row.SetColor(theme.panel);
      row.Layout().preferredHeight = 104;
      row.SetRaycastTarget(false);
      auto& dot = row.Add<Image>("Dot");
      dot.Place({0, 0.5f}, {0, 0.5f}, {28, 0}, {56, 56});
      dot.SetSprite(Shapes::Disc(56));
      dot.SetType(ImageType::Sliced);
      dot.SetColor(colors[i % 4]);
      dot.SetRaycastTarget(false);
      auto& number = controls::Label(dot, "Number", std::to_string(i + 1), 34, theme);
      number.FillParent();
      number.SetStyle(FontStyle::Bold);
      number.SetColor(theme.accentText);
      number.SetAlignment(TextAlign::MiddleCenter);
      auto& label = controls::Label(row, "Label", std::string("Minispiel ") + std::to_string(i + 1) + ": " + kinds[i % 5],
                                    theme.bodySize - 4, theme);
      label.FillParent(110, 0, 20, 0);
      label.SetAlignment(TextAlign::MiddleLeft);
      label.SetWrap(false);
    }

    burst_->SetAsLastSibling();  // particles fly over everything on the panel

    // The panel fades in over 0.6 s.
    start_ = Time::Now();
    fade_ = FrameUpdates::Add(UpdatePhase::Update, [this] {
      const double t = (Time::Now() - start_) / 0.6;
      panel_->SetAlpha(static_cast<float>(std::min(1.0, t)));
      if (t >= 1) fade_.Reset();
    });
  }

  ~WidgetSample() { runtime_.DestroyCanvas(&canvas_); }

 private:
  void ShowVolume(float v) { volumeLabel_->SetText("Lautstärke: " + std::to_string(static_cast<int>(v)) + " %"); }

  Runtime& runtime_;
  Canvas& canvas_;
  Image* panel_ = nullptr;
  Text* clicks_ = nullptr;
  Text* volumeLabel_ = nullptr;
  ParticleBurst* burst_ = nullptr;
  int clickCount_ = 0;
  double start_ = 0;
  UpdateSubscription fade_;
};

}  // namespace

void RegisterWidgetSample() {
  SceneManager::Register("WidgetSample",
                         [](Scene& scene) { scene.Own(std::make_unique<WidgetSample>(*Runtime::Current())); });
}

}  // namespace engine
