/*
 * Tests the outer layer of a program: reading the command line, running frames and loading a
 * sprite atlas. ParseCommandLine returns either options or an exit code with a message. The frame
 * test hooks a logger into each phase and compares the order after one Step, then lets the virtual
 * clock run for two seconds. The atlas test writes its own picture and JSON files, so it needs no
 * assets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/frame_updates.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/render/sprite.h"
#include "engine/runtime/input.h"
#include "engine/runtime/options.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/layout_group.h"

using namespace engine;

TEST(CommandLine, OptionsAreReadAndBadOnesEndTheProgram) {
  {
    const char* argv[] = {"spielleiter", "--headless", "--fast",       "--seed",   "42",        "--scene",
                          "Quiz",        "--seconds",  "2.5",          "--screenshot", "x.png", "--offline",
                          "--server",    "http://127.0.0.1:8080", "--data-dir", "d", "--cache-dir", "c"};
    // The last argument is the trace path from the environment, passed in so that the test need
    // not change real variables.
    const CommandLine cl = ParseCommandLine(static_cast<int>(std::size(argv)), argv, "env.trace");
    // An exit code is set only when the program should end, so an empty one means the options can
    // be used.
    ASSERT_FALSE(cl.exitCode) << cl.message;
    const Options& o = cl.options;
    EXPECT_TRUE(o.headless && o.fast && o.offline);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scene, "Quiz");
    EXPECT_DOUBLE_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "x.png");
    EXPECT_EQ(o.server, "http://127.0.0.1:8080");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.cacheDir, "c");
    EXPECT_EQ(o.trace, "env.trace");  // from the environment when --trace is missing
  }
  const char* withTrace[] = {"spielleiter", "--trace", "cli.trace"};
  // The command line wins over the environment.
  EXPECT_EQ(ParseCommandLine(3, withTrace, "env.trace").options.trace, "cli.trace");
  const char* plain[] = {"spielleiter"};
  // Without --seed the option stays empty, which a caller can tell from a seed of 0.
  EXPECT_FALSE(ParseCommandLine(1, plain, nullptr).options.seed.has_value());
  {
    const char* argv[] = {"spielleiter", "--autoplay", "--games", "3", "--players", "4", "--skill", "0.25", "--no-draw", "--tutorial"};
    const CommandLine cl = ParseCommandLine(static_cast<int>(std::size(argv)), argv, nullptr);
    ASSERT_FALSE(cl.exitCode) << cl.message;
    EXPECT_TRUE(cl.options.autoplay && cl.options.noDraw && cl.options.tutorial);
    EXPECT_EQ(cl.options.games, 3);
    EXPECT_EQ(cl.options.players, 4);
    EXPECT_DOUBLE_EQ(cl.options.skill, 0.25);
  }

  struct Bad {
    std::vector<const char*> argv;
    int code;
  };
  const Bad cases[] = {
      {{"spielleiter", "--help"}, 0},
      {{"spielleiter", "--no-such-option"}, 1},
      {{"spielleiter", "--seconds", "-1"}, 1},
      {{"spielleiter", "--seed", "many"}, 1},
      {{"spielleiter", "--games", "2"}, 1},  // only with --autoplay
      {{"spielleiter", "--tutorial"}, 1},
      {{"spielleiter", "--autoplay", "--players", "5"}, 1},
      {{"spielleiter", "--autoplay", "--skill", "1.5"}, 1},
      {{"spielleiter", "--autoplay", "--games", "0"}, 1},
  };
  for (const Bad& b : cases) {
    const CommandLine cl = ParseCommandLine(static_cast<int>(b.argv.size()), b.argv.data(), nullptr);
    // This has to be an ASSERT, because the next line dereferences the exit code.
    ASSERT_TRUE(cl.exitCode) << b.argv[1];
    // Only zero against non-zero is compared, so the exact failure code is left open.
    EXPECT_EQ(*cl.exitCode == 0, b.code == 0) << b.argv[1];
    EXPECT_FALSE(cl.message.empty()) << b.argv[1];
  }
}

namespace {
// The coroutine and the layout override take no log argument, so they reach the test's log through
// this pointer. It must be set before the task starts or a layout runs.
std::vector<std::string>* phaseLog = nullptr;
Task<> LogEveryFrame() {
  // The loop has no end of its own; StopAll in the test ends it.
  for (;;) {
    phaseLog->push_back("task");
    co_await NextFrame();
  }
}
// A group whose layout pass is logged.
struct LoggingRow : HorizontalLayoutGroup {
  LoggingRow() : HorizontalLayoutGroup("Row") {}
  LayoutSizes MeasureLayout(int axis) const override {
    // Measuring runs once per axis, so logging axis 0 alone avoids a second entry for the same
    // pass.
    if (axis == 0) phaseLog->push_back("layout");
    return HorizontalLayoutGroup::MeasureLayout(axis);
  }
};
}  // namespace

TEST(Runtime, FramePhasesRunInOrderOnTheVirtualClock) {
  RuntimeConfig cfg;
  cfg.fast = true;
  cfg.render = false;
  std::string error;
  auto rt = Runtime::Create(cfg, &error);
  ASSERT_TRUE(rt) << error;
  std::vector<std::string> log;
  phaseLog = &log;
  Canvas& canvas = rt->CreateCanvas("Canvas");
  auto& hit = canvas.Add<Node>("Hit");
  hit.FillParent();
  hit.SetRaycastTarget(true);
  hit.Events().down.Connect([&](PointerEvent&) { log.push_back("pointer"); });
  auto& outer = canvas.Add<VerticalLayoutGroup>("Column");
  outer.childControlWidth = true;
  outer.Add<LoggingRow>();
  TaskRunner runner;
  runner.Start(LogEveryFrame());
  // Drops whatever the setup and the start of the task have logged, so the list describes a single
  // frame.
  log.clear();
  Signal<>::Id tween = rt->tweenUpdate.Connect([&] { log.push_back("tweens"); });
  Signal<>::Id audio = rt->audioPump.Connect([&] { log.push_back("audio"); });
  auto update = FrameUpdates::Add(UpdatePhase::Update, [&] { log.push_back("update"); });
  auto late = FrameUpdates::Add(UpdatePhase::Late, [&] { log.push_back("late"); });

  // Injected events carry device pixels, so the centre of the world is converted first. The node
  // there fills the canvas and catches the press.
  Input::Inject(InputEvent::Down(rt->WorldToPhysical({0, 0}), 0));
  const double before = Time::Unscaled();
  rt->Step();
  // Only neighbouring repeats are merged, so a phase that ran again later in the frame would still
  // show up and fail the comparison.
  log.erase(std::unique(log.begin(), log.end()), log.end());  // the row is measured more than once
  EXPECT_EQ(log, (std::vector<std::string>{"pointer", "task", "tweens", "update", "late", "layout", "audio"}));
  EXPECT_DOUBLE_EQ(Time::Unscaled() - before, 1.0 / 60);

  // Run(2 s) on the virtual clock is 120 frames and sleeps not at all.
  const std::uint64_t frame = Time::Frame();
  const auto wall = std::chrono::steady_clock::now();
  rt->Run(2);
  // Two seconds at 1/60 s per frame make 120 frames.
  EXPECT_EQ(Time::Frame() - frame, 120u);
  // In real time, two seconds of frames must pass in under one, which a loop that slept between
  // frames could not do.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), 1.0);
  rt->tweenUpdate.Disconnect(tween);
  rt->audioPump.Disconnect(audio);
  // The task and the row write through this pointer, so no frame may run after this line.
  phaseLog = nullptr;
  runner.StopAll();
}

TEST(SpriteAtlas, LoadsNamedRegionsAndNamesTheBadOne) {
  const auto dir = std::filesystem::temp_directory_path() / "spl_atlas_test";
  std::filesystem::create_directories(dir);
  Bitmap picture(64, 32);
  // Fills the right half, the same area that the JSON below names "right".
  picture.FillRect(32, 0, 32, 32, 0xFF0072B2u);
  const std::string png = (dir / "atlas.png").string();
  ASSERT_TRUE(picture.SavePng(png));
  auto write = [&](const std::string& name, const std::string& json) {
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Load reads it.
    std::ofstream((dir / name).string()) << json;
    return (dir / name).string();
  };
  std::string error;
  auto atlas = SpriteAtlas::Load(
      png, write("good.json", R"({"sprites": {"left": {"x": 0, "y": 0, "w": 32, "h": 32},
                                             "right": {"x": 32, "y": 0, "w": 32, "h": 32, "border": [8, 8, 8, 8], "ppu": 2}}})"),
      &error);
  ASSERT_TRUE(atlas) << error;
  const Sprite* right = atlas->Find("right");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->rect, (Rect{32, 0, 32, 32}));
  EXPECT_EQ(right->border.left, 8);
  // 32 pixels at a ppu of 2 give 16 units.
  EXPECT_EQ(right->NativeSize(), (Vec2{16, 16}));
  // Pixel (40, 10) lies in the filled half, so its colour shows that the sprite's texture is the
  // saved picture.
  EXPECT_EQ(right->texture->At(40, 10), 0xFF0072B2u);
  EXPECT_EQ(atlas->Find("missing"), nullptr);

  // The region starts at 40 and is 32 wide, so it would end at 72 in a picture 64 wide.
  EXPECT_FALSE(SpriteAtlas::Load(png, write("outside.json", R"({"sprites": {"big": {"x": 40, "y": 0, "w": 32, "h": 32}}})"), &error));
  EXPECT_NE(error.find("\"big\""), std::string::npos) << error;
  EXPECT_FALSE(SpriteAtlas::Load(png, write("broken.json", "{ not json"), &error));
  // With broken JSON there is no sprite to name, so the message has to name the file.
  EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}
