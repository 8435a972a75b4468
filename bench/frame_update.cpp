// frame_update.cpp — the cost of one frame of a busy screen.
//
// The screen: a canvas with a background and a board of 250 cards in 25
// rows (each row a horizontal layout group), every card a rounded panel with
// a coloured disc, a number and a badge: 1,000 nodes and more, 250 of them
// texts. Fifty tasks wait on the clock and one resumes every frame; a few
// components run per-frame updates.
//
//   BM_FrameUpdate          a whole frame without drawing (input, tasks,
//                           hooks, updates, layout, destruction): target <= 0.5 ms
//   BM_RenderPortraitFrame  drawing the screen into the headless 1080 x 1920
//                           frame: target <= 8 ms
//   BM_IdleFrameAllocations a whole frame with drawing; counts calls of
//                           operator new (must be 0 once warm)
//   BM_IdleFrame            a whole frame of the screen standing still (no
//                           animation; the tasks and updates as above): what
//                           the loop spends to find that nothing changed and
//                           draw nothing: target <= 20 us, no allocation
//   BM_Damage200            a whole frame in which one 200 x 200 panel on the
//                           board changes colour: measured, drawn and nothing
//                           else: target <= 1 ms
//
// SPL_BENCH_SCREENSHOT=FILE saves the drawn screen as a PNG.
//
// `attachLoad` adds more per-frame work to the measured frame: 200 running
// tweens of the animation service.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/tweens.h"
#include "engine/core/frame_updates.h"
#include "engine/core/task.h"
#include "engine/render/shapes.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"

// ---- Counting allocations ---------------------------------------------------------
namespace {
std::atomic<long> allocations{0};
// Called through pointers so the compiler does not pair them with new/delete
// (it would warn about a mismatch that is none).
void* (*volatile rawAlloc)(std::size_t) = std::malloc;
void (*volatile rawFree)(void*) = std::free;
}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = rawAlloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = rawAlloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { rawFree(p); }
void operator delete[](void* p) noexcept { rawFree(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete[](p); }

namespace {
using namespace engine;

// 200 running tweens on the cards: scale pulses, fades and colour changes,
// looping back and forth so they run for the whole measurement.
void TweensOnCards(Runtime&, Node& board) {
  int started = 0;
  for (std::size_t r = 0; r < 25 && started < 200; ++r) {
    Node* row = board.Child(r);
    for (std::size_t c = 0; c < 10 && started < 200; ++c, ++started) {
      auto* card = static_cast<Image*>(row->Child(c));
      Tween t = started % 3 == 0   ? DoScale(*card, 1.08f, 0.8)
                : started % 3 == 1 ? DoFade(*card, 0.6f, 1.1)
                                   : DoColor(*card, Color::Hex(0xF0E442), 0.9);
      t.SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }
  }
}
using LoadAttacher = void (*)(Runtime&, Node& board);
LoadAttacher attachLoad = TweensOnCards;

Task<> WaitLong() { co_await WaitForSeconds(1e6); }
Task<> EveryFrame(int* counter) {
  for (;;) {
    ++*counter;
    co_await NextFrame();
  }
}

struct Screen {
  std::unique_ptr<Runtime> rt;
  Canvas* canvas = nullptr;
  Image* patch = nullptr;  // 200 x 200 over the board
  TaskRunner tasks;
  std::vector<UpdateSubscription> updates;
  int frames = 0;
  int nodes = 0;

  explicit Screen(bool render, LoadAttacher load = attachLoad) {
    RuntimeConfig cfg;
    cfg.fast = true;
    cfg.render = render;
    std::string error;
    rt = Runtime::Create(cfg, &error);
    if (!rt) std::abort();
    canvas = &rt->CreateCanvas("Board");
    const Theme& theme = Theme::Default();
    controls::Background(*canvas, theme);
    auto& board = canvas->Add<VerticalLayoutGroup>("Board");
    board.FillParent(24, 40, 24, 40);
    board.spacing = 6;
    board.childControlWidth = true;
    board.childControlHeight = true;
    board.childForceExpandWidth = true;
    nodes = 3;
    const Color colors[] = {theme.accent, theme.secondary, theme.positive, theme.highlight};
    for (int row = 0; row < 25; ++row) {
      auto& r = board.Add<HorizontalLayoutGroup>("Row" + std::to_string(row));
      r.Layout().preferredHeight = 66;
      r.spacing = 8;
      r.childAlignment = TextAlign::MiddleCenter;
      ++nodes;
      for (int col = 0; col < 10; ++col) {
        auto& card = r.Add<Image>("Card");
        card.SetSize({94, 64});
        card.SetSprite(Shapes::RoundedRect(16));
        card.SetType(ImageType::Sliced);
        card.SetColor(theme.panel);
        auto& disc = card.Add<Image>("Disc");
        disc.Place({0, 0.5f}, {0, 0.5f}, {6, 0}, {30, 30});
        disc.SetSprite(Shapes::Disc(30));
        disc.SetType(ImageType::Sliced);
        disc.SetColor(colors[(row + col) % 4]);
        auto& number = card.Add<Text>("Number");
        number.Place({1, 0.5f}, {1, 0.5f}, {-6, 0}, {56, 44});
        number.SetWrap(false);
        number.SetFontSize(32);
        number.SetStyle(FontStyle::Bold);
        number.SetAlignment(TextAlign::MiddleRight);
        number.SetColor(theme.text);
        number.SetText(std::to_string(row * 10 + col + 1));
        auto& badge = card.Add<Image>("Badge");
        badge.Place({0, 1}, {0.5f, 0.5f}, {12, -6}, {10, 10});
        badge.SetColor(theme.accent);
        nodes += 4;
      }
    }
    for (int i = 0; i < 50; ++i) tasks.Start(WaitLong());
    tasks.Start(EveryFrame(&frames));
    for (int i = 0; i < 10; ++i)
      updates.push_back(FrameUpdates::Add(UpdatePhase::Update, [this] { benchmark::DoNotOptimize(frames); }));
    patch = &canvas->Add<Image>("Patch");
    patch->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    patch->SetSprite(Shapes::RoundedRect(24));
    patch->SetType(ImageType::Sliced);
    patch->SetColor(theme.accent);
    if (load) load(*rt, board);
    for (int i = 0; i < 10; ++i) rt->Step();  // warm: glyphs rendered, layout settled, buffers grown
  }
};

void BM_FrameUpdate(benchmark::State& state) {
  Screen s(false);
  for (auto _ : state) s.rt->Step();
  state.counters["nodes"] = s.nodes;
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_RenderPortraitFrame(benchmark::State& state) {
  Screen s(true);
  for (auto _ : state) s.rt->Render();
  // SPL_BENCH_SCREENSHOT=FILE saves the measured screen, to look at.
  if (const char* path = std::getenv("SPL_BENCH_SCREENSHOT")) s.rt->SaveScreenshot(path, nullptr);
  state.counters["nodes"] = s.nodes;
  state.counters["pixels"] = s.rt->GetDisplay().Width() * s.rt->GetDisplay().Height();
}
BENCHMARK(BM_RenderPortraitFrame)->Unit(benchmark::kMillisecond);

void BM_IdleFrameAllocations(benchmark::State& state) {
  Screen s(true);
  long frames = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    s.rt->Step();
    ++frames;
  }
  const long allocated = allocations.load() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocated) / static_cast<double>(frames) : 0;
  if (allocated != 0) state.SkipWithError("an idle frame allocated memory");
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMillisecond);

void BM_IdleFrame(benchmark::State& state) {
  Screen s(true, nullptr);
  const std::uint64_t drawn = s.rt->Stats().drawn;
  const long before = allocations.load();
  for (auto _ : state) s.rt->Step();
  const long allocated = allocations.load() - before;
  state.counters["nodes"] = s.nodes;
  state.counters["allocs"] = static_cast<double>(allocated);
  if (s.rt->Stats().drawn != drawn) state.SkipWithError("a frame without changes drew something");
  if (allocated != 0) state.SkipWithError("an idle frame allocated memory");
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_Damage200(benchmark::State& state) {
  Screen s(true, nullptr);
  const Color colors[] = {Theme::Default().accent, Theme::Default().secondary};
  int i = 0;
  for (auto _ : state) {
    s.patch->SetColor(colors[++i % 2]);
    s.rt->Step();
  }
  state.counters["pixels"] = static_cast<double>(s.rt->Stats().lastDrawnPixels);
}
BENCHMARK(BM_Damage200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
