#include "engine/runtime/widget_sample.h"

#include <string>

#include "engine/core/frame_updates.h"
#include "engine/core/time.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_builders.h"
#include "engine/ui/controls.h"

namespace engine {
namespace {

class WidgetSample : public BuiltScene {
 public:
  explicit WidgetSample(Runtime& rt) : runtime_(rt), canvas_(rt.CreateCanvas("WidgetSample")) {
    const Theme& theme = Theme::Default();
    controls::Background(canvas_, theme);

    panel_ = &controls::Panel(canvas_, "Panel", theme);
    panel_->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 1700});
    panel_->SetAlpha(0);

    auto& title = controls::Label(*panel_, "Title", "Willkommen!", theme.headlineSize, theme);
    title.Place({0.5f, 1}, {0.5f, 1}, {0, -60}, {860, 110});
    title.SetStyle(FontStyle::Bold);
    title.SetAlignment(TextAlign::MiddleCenter);

    auto& greeting = controls::Label(*panel_, "Greeting",
                                     "Grüße aus Köln: ä ö ü ß Ä Ö Ü ẞ „Anführungszeichen“ – 12,50 €", theme.bodySize, theme);
    greeting.Place({0.5f, 1}, {0.5f, 1}, {0, -190}, {860, 140});
    greeting.SetAlignment(TextAlign::UpperCenter);

    auto& button = controls::TextButton(*panel_, "Button", "Los geht’s!", theme);
    button.Place({0.5f, 1}, {0.5f, 1}, {0, -370}, {620, theme.buttonHeight});
    clicks_ = &controls::Label(*panel_, "Clicks", "Noch nicht gedrückt", theme.smallSize, theme);
    clicks_->Place({0.5f, 1}, {0.5f, 1}, {0, -540}, {860, 60});
    clicks_->SetAlignment(TextAlign::MiddleCenter);
    clicks_->SetColor(theme.mutedText);
    button.onClick.Connect([this] {
      ++clickCount_;
      clicks_->SetText(std::to_string(clickCount_) + (clickCount_ == 1 ? " Mal gedrückt" : " Mal gedrückt"));
    });

    // The panel fades in over 0.6 s.
    fade_ = FrameUpdates::Add(UpdatePhase::Update, [this] {
      const double t = Time::Now() - start_;
      panel_->SetAlpha(static_cast<float>(t / 0.6));
      if (t >= 0.6) fade_.Reset();
    });
    start_ = Time::Now();
  }

  ~WidgetSample() override { runtime_.DestroyCanvas(&canvas_); }

 private:
  Runtime& runtime_;
  Canvas& canvas_;
  Image* panel_ = nullptr;
  Text* clicks_ = nullptr;
  int clickCount_ = 0;
  double start_ = 0;
  UpdateSubscription fade_;
};

}  // namespace

void RegisterWidgetSample() {
  SceneBuilders::Register("WidgetSample", [](Runtime& rt) { return std::make_unique<WidgetSample>(rt); });
}

}  // namespace engine
