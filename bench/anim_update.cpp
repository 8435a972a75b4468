// Per-frame cost of the animation service: an idle update, 200 running
// looping tweens, 200 running one-shot tweens, and 200 tweens inside 20
// looping sequences. A counting global
// operator new reports whether a steady-state update allocates
// ("allocs/update" must be 0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/anim/tweens.h"
#include "engine/core/time.h"

namespace {
std::size_t allocations = 0;
}

// Not inlined, so that the compiler sees the ordinary new / delete pairing.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {
using namespace engine;

struct Target {
  float alpha = 1;
  Vec2 position;
  Color tint;
};

void Fresh() {
  Tweens::KillAll();
  Time::Reset();
  Time::SetVirtualStep(1.0 / 60.0);
}

// Runs the frames being timed and reports allocations per update.
void Measure(benchmark::State& state) {
  Tweens::Update();  // warm-up: the first update takes new tweens up
  const std::size_t before = allocations;
  for (auto _ : state) {
    Time::Advance();
    Tweens::Update();
  }
  const std::size_t during = allocations - before;
  state.counters["allocs/update"] =
      benchmark::Counter(static_cast<double>(during) / static_cast<double>(state.iterations()));
  state.counters["running"] = static_cast<double>(Tweens::Count());
}

void BM_IdleUpdate(benchmark::State& state) {
  Fresh();
  Measure(state);
}
BENCHMARK(BM_IdleUpdate);

void BM_Update200Tweens(benchmark::State& state) {
  Fresh();
  std::vector<Target> targets(200);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    // Endless back-and-forth loops keep all 200 running for the whole run.
    switch (i % 3) {
      case 0:
        Tweens::To([&t] { return t.alpha; }, [&t](float a) { t.alpha = a; }, 0.0f, 0.25 + 0.01 * i)
            .SetTarget(&t, 0)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        Tweens::To(&t.position, Vec2{100, 200}, 0.5).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
        break;
      default:
        Tweens::To(&t.tint, Color(0, 0, 0, 0), 0.4).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Restart);
        break;
    }
  }
  Measure(state);
  Fresh();
}
BENCHMARK(BM_Update200Tweens);

// One-shot fades and moves, as screens use them (long enough to stay running).
void BM_Update200OneShotTweens(benchmark::State& state) {
  Fresh();
  std::vector<Target> targets(200);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    if (i % 2 == 0) {
      Tweens::To([&t] { return t.alpha; }, [&t](float a) { t.alpha = a; }, 0.0f, 1e6).SetTarget(&t, 0);
    } else {
      Tweens::To([&t] { return t.position; }, [&t](Vec2 p) { t.position = p; }, Vec2{100, 200}, 1e6)
          .SetTarget(&t, 1)
          .SetEase(Ease::OutBack);
    }
  }
  Measure(state);
  Fresh();
}
BENCHMARK(BM_Update200OneShotTweens);

void BM_Update20SequencesOf10(benchmark::State& state) {
  Fresh();
  std::vector<Target> targets(200);
  for (int s = 0; s < 20; ++s) {
    Sequence seq = Tweens::NewSequence();
    for (int k = 0; k < 10; ++k) {
      Target& t = targets[static_cast<std::size_t>(s * 10 + k)];
      seq.Insert(0.05 * k, Tweens::To(&t.alpha, 0.0f, 0.3));
    }
    seq.AppendCallback([] {}).SetLoops(-1, LoopType::Restart);
  }
  Measure(state);
  Fresh();
}
BENCHMARK(BM_Update20SequencesOf10);
}  // namespace

BENCHMARK_MAIN();
