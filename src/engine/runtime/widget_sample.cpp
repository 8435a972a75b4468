/*
 * Builds one demonstration screen in a constructor: a canvas tied to the scene, a panel on it, and
 * a column of controls filled from top to bottom. Afterwards the object lives on for its
 * callbacks, which use raw pointers to the labels and the particle burst they change. Two scene
 * names share the class and differ in a flag that adds an endless pulse to the first list dot.
 */
#include "engine/runtime/widget_sample.h"

#include <string>

#include "engine/anim/ease.h"
#include "engine/render/shapes.h"
#include "engine/runtime/scene_canvas.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// The toolkit's sample screen: one of each standard control on a card, laid
// out as a column. It shows plain strings because the engine has no texts of
// its own; the app's screens pass `ui::Key`s instead.
class WidgetSample {
 public:
  WidgetSample(Scene& scene, bool pulse) {
    Canvas& canvas = CreateSceneCanvas(scene, "WidgetSample");
    ui::Background(canvas);
    // Starts transparent because the fade at the end of the constructor brings it to 1 over 0.6
    // seconds; without that fade the card stays invisible.
    Image& panel = ui::Panel(canvas, "Panel").At(ui::Anchor::Center).Size(960, 1760).Alpha(0);
    auto col = ui::Column(panel, {.padding = 50, .spacing = 24});

    ui::Label(col, "Title", std::string("Willkommen!"), TextStyle::Headline);
    ui::Label(col, "Greeting", std::string("Grüße aus Köln: ä ö ü ß Ä Ö Ü ẞ „Anführungszeichen“ – 12,50 €"));
    ui::Button(col, "Button", std::string("Los geht’s!")).OnClick([this] { OnButtonClick(); });
    clicks_ = &ui::Label(col, "Clicks", std::string("Noch nicht gedrückt"), TextStyle::Caption).Get();
    // 860 is the panel's 960 less the column padding of 50 on both sides; change them together.
    ui::Box(col, "Separator", Theme::Default().separator).Size(860, 4);

    auto options = ui::Row(col, {.spacing = 24, .align = TextAlign::MiddleLeft}).Height(110);
    ui::Checkbox(options, "Sound", std::string("Ton an")).Width(420).On(true);
    ui::Spacer(options);
    ui::Label(options, "AutoRotateLabel", std::string("Drehen")).Align(TextAlign::MiddleRight).Wrap(false).Width(200);
    ui::Switch(options, "AutoRotate").On(true);

    // Stored before the slider gets its callback, since ShowVolume writes through this pointer
    // unchecked.
    volumeLabel_ = &ui::Label(col, "VolumeLabel", std::string()).Align(TextAlign::MiddleLeft).Get();
    ui::Slider(col, "Volume").Width(860).Range(0, 100, true).OnChange([this](float v) { ShowVolume(v); }).Value(70);
    ui::Field(col, "Name", std::string("Dein Name")).Limit(20);

    ui::Label(col, "ListTitle", std::string("Spielplan")).Bold().Align(TextAlign::MiddleLeft);
    auto list = ui::List(col, "List");
    const char* kinds[] = {"Quiz", "Reihenfolge", "Schätzen", "Ortsuche", "Bilderrätsel"};
    const Color colors[] = {Color::Hex(0xD55E00), Color::Hex(0x0072B2), Color::Hex(0x009E73), Color::Hex(0xE0B800)};
    Node* firstDot = nullptr;
    for (int i = 0; i < 12; ++i) {
      auto row = ui::Box(*list->Content(), "Row" + std::to_string(i + 1), Theme::Default().panel)
                      .Rounded(24)
                      .Height(104);
      // Colours repeat after four rows and kinds after five: row 6 has i = 5, so it takes colour 1
      // and kind 0, Quiz.
      auto dot = ui::Box(row, "Dot", colors[i % 4]).Sprite(Shapes::Disc(56)).At(ui::Anchor::Left, {28, 0}).Size(56, 56);
      dot->SetType(ImageType::Sliced);
      if (!firstDot) firstDot = &dot.Get();
      ui::Label(dot, "Number", std::to_string(i + 1)).Fill().Bold().FontSize(34).Align(TextAlign::MiddleCenter)
          .Tint(Theme::Default().accentText);
      ui::Label(row, "Label", std::string("Minispiel ") + std::to_string(i + 1) + ": " + kinds[i % 5])
          .Fill(110, 0, 20, 0)
          .Align(TextAlign::MiddleLeft)
          .Wrap(false);
    }

    // Particles fly over everything on the card, from the button's centre.
    burst_ = &panel.Add<ParticleBurst>("Burst");
    ui::Ref<Node>(*burst_).IgnoreLayout().At(ui::Anchor::Top, {0, -405}).Size(10, 10);

    DoFade(panel, 1, 0.6).SetEase(Ease::Linear);
    // The busy variant: one small thing that never stops moving.
    if (pulse) DoScale(*firstDot, 1.25f, 0.8).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }

 private:
  void OnButtonClick() {
    ++clickCount_;
    clicks_->SetText(clickCount_ == 1 ? "Einmal gedrückt" : std::to_string(clickCount_) + " Mal gedrückt");
    burst_->Play();
  }
  // The cast cuts off a fraction, so 70.9 would read 70 %.
  void ShowVolume(float v) { volumeLabel_->SetText("Lautstärke: " + std::to_string(static_cast<int>(v)) + " %"); }

  // These point at nodes of the canvas, which the scene's unload hook destroys before the scene
  // drops this object, so a destructor here must not use them.
  Text* clicks_ = nullptr;
  Text* volumeLabel_ = nullptr;
  ParticleBurst* burst_ = nullptr;
  int clickCount_ = 0;
};

}  // namespace

void RegisterWidgetSample() {
  SceneManager::Register("WidgetSample", [](Scene& scene) { scene.Make<WidgetSample>(scene, false); });
  SceneManager::Register("WidgetSamplePulse", [](Scene& scene) { scene.Make<WidgetSample>(scene, true); });
}

}  // namespace engine
