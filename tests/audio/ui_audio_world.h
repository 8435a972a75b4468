// ui_audio_world.h — AudioWorld on the app's frame loop (engine::Runtime,
// headless, virtual clock), with a canvas and a finger.
#pragma once
#include "audio_world.h"
#include "engine/runtime/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace audiotest {

class UiAudioWorld : public AudioWorld {
 protected:
  void SetUp() override {
    engine::RuntimeConfig cfg;
    cfg.fast = true;
    cfg.render = false;
    std::string error;
    rt = engine::Runtime::Create(cfg, &error);
    ASSERT_TRUE(rt) << error;
    rt->tweenUpdate.Connect([] { engine::Tweens::Update(); });
    rt->audioPump.Connect([this] { audio.Pump(engine::Time::Now()); });
    canvas = &rt->CreateCanvas("Canvas");
    AudioWorld::SetUp();
  }
  void TearDown() override {
    AudioWorld::TearDown();
    rt.reset();
  }
  void Frame() override { rt->Step(); }  // scenes, input, tasks, tweens, audio
  // A finger goes down and up on `node` (or on an empty spot) in one frame.
  void Tap(const engine::Node& node) {
    const engine::Vec2 p = rt->WorldToPhysical(node.TransformPoint(node.LocalRect().Center()));
    engine::Input::Inject(engine::InputEvent::Down(p, 0));
    engine::Input::Inject(engine::InputEvent::Up(p, 0));
    Frame();
  }
  void TapSomewhere() {
    engine::Input::Inject(engine::InputEvent::Down({540, 960}, 0));
    engine::Input::Inject(engine::InputEvent::Up({540, 960}, 0));
    Frame();
  }

  std::unique_ptr<engine::Runtime> rt;
  engine::Canvas* canvas = nullptr;
};

}  // namespace audiotest
