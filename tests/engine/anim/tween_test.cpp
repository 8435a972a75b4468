// Single tweens: values over time, value kinds, loops, pausing, keys and handles.
#include <cmath>

#include "anim_fixture.h"
#include "engine/core/random.h"

using namespace engine;
using anim_test::AnimTest;

namespace {
using Tweening = AnimTest;

// Something a ui node would be: destroying it kills its tweens.
struct Node {
  float alpha = 1;
  Vec2 position;
  int* writes = nullptr;  // counts setter calls, lives outside the node
  ~Node() { Tweens::Kill(this); }
  void SetAlpha(float a) {
    alpha = a;
    if (writes) ++*writes;
  }
};
enum Property { ALPHA, POSITION };

Tween Fade(Node& n, float to, double seconds) {
  return Tweens::To([&n] { return n.alpha; }, [&n](float a) { n.SetAlpha(a); }, to, seconds)
      .SetTarget(&n, ALPHA)
      .SetEase(Ease::Linear);
}
}  // namespace

TEST_F(Tweening, RunsFromItsStartToItsEndOnTheFrameClock) {
  float v = 2;
  Tween t = Tweens::To(&v, 4.0f, 0.5).SetEase(Ease::Linear).OnComplete(Note("done"));
  std::vector<float> seen;
  for (int i = 0; i < 6; ++i) {
    Frame();
    seen.push_back(v);
  }
  const std::vector<float> expected = {2.4f, 2.8f, 3.2f, 3.6f, 4.0f, 4.0f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5) << "frame " << i + 1;
  EXPECT_EQ(v, 4.0f);  // lands exactly
  EXPECT_EQ(log, std::vector<std::string>{"done@5"});
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(Tweening, CreatedMidFrameItCountsFromThatFrame) {
  // Created after this frame's update (as in a callback): the next update
  // already moves it by a whole step.
  Frame();
  float v = 0;
  Tweens::To(&v, 1.0f, 0.5).SetEase(Ease::Linear);
  Frame();
  EXPECT_NEAR(v, 0.2f, 1e-5);
  // Created before the update of a frame: that update shows its start.
  Time::Advance();
  float w = 0;
  Tweens::To(&w, 1.0f, 0.5).SetEase(Ease::Linear);
  Tweens::Update();
  EXPECT_EQ(w, 0.0f);
}

TEST_F(Tweening, EveryValueKindAndTheDefaultCurve) {
  int score = 0;
  Vec2 pos{0, 0};
  Vec3 scale{1, 1, 1};
  Color tint = Color::Hex(0x000000);
  double volume = 0;
  float eased = 0, linear = 0;
  Tweens::To(&score, 7, 0.4);
  Tweens::To(&pos, Vec2{10, -20}, 0.4).SetEase(Ease::Linear);
  Tweens::To(&scale, Vec3{2, 3, 4}, 0.4).SetEase(Ease::Linear);
  Tweens::To(&tint, Color(1, 0.5f, 0, 0), 0.4).SetEase(Ease::Linear);
  Tweens::To(&volume, 1.0, 0.4).SetEase(Ease::Linear);
  Tweens::To(&eased, 1.0f, 0.4);  // default curve: OutQuad
  Tweens::SetDefaultEase(Ease::Linear);
  Tweens::To(&linear, 1.0f, 0.4);  // the default at creation counts
  Frames(2);
  EXPECT_EQ(score, 5);  // OutQuad(0.5) = 0.75 of 7 = 5.25, rounded
  EXPECT_EQ(pos, (Vec2{5, -10}));
  EXPECT_EQ(scale, (Vec3{1.5f, 2, 2.5f}));
  EXPECT_NEAR(tint.g, 0.25f, 1e-6);
  EXPECT_NEAR(tint.a, 0.5f, 1e-6);
  EXPECT_NEAR(volume, 0.5, 1e-6);
  EXPECT_NEAR(eased, 0.75f, 1e-6);
  EXPECT_NEAR(linear, 0.5f, 1e-6);
  Frames(2);
  EXPECT_EQ(score, 7);
  EXPECT_EQ(tint, Color(1, 0.5f, 0, 0));
}

TEST_F(Tweening, RelativeFromAndDelayReadTheStartWhenTheyStart) {
  float rel = 10, from = 3, delayed = 0, fromTo = 100;
  Tweens::To(&rel, -4.0f, 0.2).SetRelative().SetEase(Ease::Linear);
  Tweens::To(&from, 0.0f, 0.2).From().SetEase(Ease::Linear);
  Tweens::To(&delayed, 1.0f, 0.2).SetDelay(0.2).SetEase(Ease::Linear).OnStart(Note("start"));
  Tweens::FromTo([&] { return fromTo; }, [&](float v) { fromTo = v; }, 0.0f, 2.0f, 0.2).SetEase(Ease::Linear);
  delayed = 5;  // changed before the delay is over: the tween starts from here
  Frame();
  EXPECT_NEAR(rel, 8, 1e-5);
  EXPECT_NEAR(from, 1.5f, 1e-5);  // jumped to 0, runs back to 3
  EXPECT_EQ(delayed, 5.0f);
  EXPECT_NEAR(fromTo, 1, 1e-5);
  Frame();
  EXPECT_EQ(rel, 6.0f);
  EXPECT_EQ(from, 3.0f);
  EXPECT_EQ(delayed, 5.0f);
  Frame();
  EXPECT_NEAR(delayed, 3.0f, 1e-5);
  Frame();
  EXPECT_EQ(delayed, 1.0f);
  EXPECT_EQ(log, std::vector<std::string>{"start@2"});
}

TEST_F(Tweening, LoopsRestartOrRunBackAndForth) {
  struct Case {
    LoopType type;
    std::vector<float> values;
  };
  const Case cases[] = {
      {LoopType::Yoyo, {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0, 0}},
      // A frame on a loop boundary shows the start of the next loop.
      {LoopType::Restart, {0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
    float v = 0;
    int steps = 0, completes = 0;
    Tweens::To(&v, 1.0f, 0.2)
        .SetEase(Ease::Linear)
        .SetLoops(4, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    for (float expected : c.values) {
      Frame();
      EXPECT_NEAR(v, expected, 1e-5);
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(Tweening, EndlessYoyoEasesBothWaysAndCompleteEndsTheCurrentLoop) {
  float v = 0;
  Tween t = Tweens::To(&v, 1.0f, 0.4).SetEase(Ease::InQuad).SetLoops(-1, LoopType::Yoyo).OnComplete(Note("done"));
  Frames(5);  // 0.4 there, 0.1 back: the back half mirrors the curve
  EXPECT_NEAR(v, EaseValue(Ease::InQuad, 0.75f), 1e-5);
  Frames(100);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 26);
  Frame();  // 10.6 s: loop 26 (forwards) half done
  t.Complete();
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(log, std::vector<std::string>{"done@106"});
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, PausesWhileItsTargetIsInactive) {
  float v = 0;
  bool active = true;
  Tween t = Tweens::To(&v, 1.0f, 0.5).SetEase(Ease::Linear).SetActiveQuery([&] { return active; });
  Frames(2);
  active = false;
  Frames(3);
  EXPECT_NEAR(v, 0.4f, 1e-5);
  EXPECT_TRUE(t.IsActive());
  active = true;
  Frame();
  EXPECT_NEAR(v, 0.6f, 1e-5);
  t.Pause();
  Frames(2);
  EXPECT_NEAR(v, 0.6f, 1e-5);
  EXPECT_TRUE(t.IsPaused());
  Time::Advance();
  t.Play();  // before this frame's update: no time has passed for it yet
  Tweens::Update();
  EXPECT_NEAR(v, 0.6f, 1e-5);
  Frames(2);
  EXPECT_EQ(v, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Tweening, UnscaledTweensIgnoreTheGameTimeScale) {
  float scaled = 0, unscaled = 0, fast = 0;
  Tweens::To(&scaled, 1.0f, 1.0).SetEase(Ease::Linear);
  Tweens::To(&unscaled, 1.0f, 1.0).SetEase(Ease::Linear).SetUnscaled();
  Tweens::To(&fast, 1.0f, 1.0).SetEase(Ease::Linear).SetTimeScale(2);
  Time::SetTimeScale(0.5);
  Frames(2);
  EXPECT_NEAR(scaled, 0.1f, 1e-5);
  EXPECT_NEAR(unscaled, 0.2f, 1e-5);
  EXPECT_NEAR(fast, 0.2f, 1e-5);
}

TEST_F(Tweening, ANewTweenOfTheSameTargetAndPropertyReplacesTheOld) {
  Node node;
  Tween first = Fade(node, 0, 1.0).OnComplete(Note("first done"));
  Tween move = Tweens::To([&] { return node.position; }, [&](Vec2 p) { node.position = p; }, Vec2{10, 0}, 0.4)
                   .SetTarget(&node, POSITION)
                   .SetEase(Ease::Linear);
  float other = 0;
  Tween unkeyed = Tweens::To(&other, 1.0f, 0.4).SetTarget(&node);  // target only: never replaced
  Frames(2);
  EXPECT_NEAR(node.alpha, 0.8f, 1e-5);
  Tween second = Fade(node, 1, 0.2);
  EXPECT_TRUE(first.IsActive());  // replacement happens when the new one starts
  Frame();
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  EXPECT_TRUE(move.IsActive());
  EXPECT_TRUE(unkeyed.IsActive());
  EXPECT_NEAR(node.alpha, 0.9f, 1e-5);  // from where the old one left it (0.8), half-way to 1
  Frame();
  EXPECT_EQ(node.alpha, 1.0f);
  EXPECT_TRUE(log.empty());  // a replaced tween fires nothing

  // Two created in the same frame: the newer one wins.
  Tween a = Fade(node, 0, 0.2);
  Tween b = Fade(node, 0.5f, 0.2);
  Frame();
  EXPECT_FALSE(a.IsActive());
  EXPECT_TRUE(b.IsActive());
}

TEST_F(Tweening, KillByTargetAndOwnerStopsWithoutTouchingFreedMemory) {
  int writes = 0;
  auto* node = new Node;
  node->writes = &writes;
  Tween fade = Fade(*node, 0, 1.0);
  Sequence seq = Tweens::NewSequence();
  float bystander = 0;
  seq.Append(Fade(*node, 0.5f, 0.2).SetTarget(node)).Join(Tweens::To(&bystander, 1.0f, 0.4).SetEase(Ease::Linear));
  Frame();
  const int before = writes;
  EXPECT_GT(before, 0);
  delete node;  // its destructor kills its tweens, also the one inside the sequence
  EXPECT_FALSE(fade.IsActive());
  Frames(5);
  EXPECT_EQ(writes, before);
  EXPECT_EQ(bystander, 1.0f);  // the rest of the sequence played on

  TweenOwner* scene = new TweenOwner;
  float a = 0, b = 0, c = 0;
  Tweens::To(&a, 1.0f, 1.0).SetOwner(*scene);
  Tweens::To(&b, 1.0f, 1.0).SetOwner(*scene).SetTarget(&b);
  Tween keep = Tweens::To(&c, 1.0f, 1.0);
  EXPECT_EQ(Tweens::Kill(&b, true), 1);  // completed first
  EXPECT_EQ(b, 1.0f);
  Frame();
  delete scene;
  Frames(2);
  EXPECT_LT(a, 0.5f);
  EXPECT_EQ(Tweens::Count(), 1u);
  EXPECT_TRUE(keep.IsActive());
}

TEST_F(Tweening, HandlesOfEndedTweensAreInertEvenWhenTheirSlotIsReused) {
  float v = 0, w = 0;
  Tween old = Tweens::To(&v, 1.0f, 0.1);
  Frame();
  EXPECT_FALSE(old.IsActive());
  Tween fresh = Tweens::To(&w, 1.0f, 0.5);  // takes the freed slot
  old.Kill();
  old.Pause();
  old.SetDelay(3).OnComplete([] { FAIL() << "an old handle reached a new tween"; });
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(fresh.IsPaused());
  EXPECT_FALSE(old.IsPlaying());
  EXPECT_EQ(old.Duration(), 0);
  Frames(5);
  EXPECT_EQ(w, 1.0f);
  Tween none;
  none.Complete();
  EXPECT_FALSE(none.IsActive());
  int errors = 0;
  Log::SetCapture([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
  Log::SetQuiet(true);
  EXPECT_FALSE(Tweens::To(static_cast<float*>(nullptr), 1.0f, 1.0).IsActive());
  Log::SetQuiet(false);
  Log::SetCapture(nullptr);
  EXPECT_EQ(errors, 1);
}

TEST_F(Tweening, KeptTweensRestart) {
  float v = 0;
  Tween show = Tweens::To(&v, 1.0f, 0.2).SetEase(Ease::Linear).SetAutoKill(false).OnStart(Note("start"));
  Frames(3);
  EXPECT_TRUE(show.IsActive());
  EXPECT_TRUE(show.IsComplete());
  EXPECT_EQ(v, 1.0f);
  show.Restart();  // back to the captured start at once, then plays again
  EXPECT_EQ(v, 0.0f);
  Frame();
  EXPECT_NEAR(v, 0.5f, 1e-5);
  Frame();
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"start@1", "start@4"}));
}

TEST_F(Tweening, CallbacksMayStartAndKillTweensDuringTheUpdate) {
  float a = 0, b = 0, c = 0, d = 0;
  Tween tb, tc;
  Tween ta = Tweens::To(&a, 1.0f, 0.2).SetEase(Ease::Linear).OnComplete([&] {
    log.push_back("a done@" + std::to_string(Now()));
    tc.Kill();                                                    // later in this update: it does not move again
    Tweens::To(&d, 1.0f, 0.2).SetEase(Ease::Linear).OnComplete(Note("d done"));  // starts next update
  });
  tb = Tweens::To(&b, 1.0f, 1.0).SetEase(Ease::Linear).OnUpdate([&] {
    if (b >= 0.3f - 1e-5f) tb.Kill();  // kills itself: no more updates, no completion
  });
  tb.OnComplete(Note("b done"));
  tc = Tweens::To(&c, 1.0f, 1.0).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_NEAR(c, 0.1f, 1e-5);  // killed before its second step
  EXPECT_EQ(d, 0.0f);
  Frames(3);
  EXPECT_NEAR(b, 0.3f, 1e-5);
  EXPECT_EQ(d, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a done@2", "d done@4"}));
  EXPECT_FALSE(ta.IsActive());

  // Completing itself from its own callback finishes after the current step, once.
  float e = 0;
  int completes = 0;
  Tween te;
  te = Tweens::To(&e, 1.0f, 1.0).SetEase(Ease::Linear).OnUpdate([&] { te.Complete(); }).OnComplete([&] {
    ++completes;
  });
  Frame();
  EXPECT_EQ(e, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(te.IsActive());
}

TEST_F(Tweening, PunchSwingsAroundTheStartAndReturnsToIt) {
  struct Case {
    float elasticity;
    bool goesBehind;
  };
  for (Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.elasticity);
    Time::SetVirtualStep(0.01);
    Vec2 pos{100, 50};
    Tweens::Punch(&pos, Vec2{15, 0}, 0.5, 10, c.elasticity);
    float most = 0, least = 0;
    for (int i = 0; i < 50; ++i) {
      Frame();
      most = std::max(most, pos.x - 100);
      least = std::min(least, pos.x - 100);
      ASSERT_EQ(pos.y, 50.0f);
    }
    EXPECT_EQ(pos, (Vec2{100, 50}));
    EXPECT_GT(most, 12.0f);
    EXPECT_LE(most, 15.0f);
    if (c.goesBehind) EXPECT_LT(least, -10.0f);
    else EXPECT_EQ(least, 0.0f);
  }
}

TEST_F(Tweening, ShakeStaysWithinItsStrengthDecaysAndReplaysWithTheSeed) {
  auto run = [&](std::uint64_t seed, bool fadeOut) {
    Random::Seed(seed);
    Time::SetVirtualStep(0.01);
    Vec2 pos{0, 0};
    std::vector<Vec2> path;
    Tweens::Shake(&pos, 10.0f, 1.0, 10, 90, fadeOut);
    for (int i = 0; i < 100; ++i) {
      Frame();
      path.push_back(pos);
    }
    return path;
  };
  const auto a = run(5, true);
  EXPECT_EQ(a, run(5, true));
  EXPECT_NE(a, run(6, true));
  float early = 0, late = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_LE(std::fabs(a[i].x), 10.0f + 1e-4f);
    ASSERT_LE(std::fabs(a[i].y), 10.0f + 1e-4f);
    (i < 30 ? early : late) = std::max(i < 30 ? early : late, a[i].Length());
  }
  EXPECT_GT(early, late);  // fades out
  EXPECT_EQ(a.back(), (Vec2{0, 0}));
  const auto flat = run(5, false);
  float lateFlat = 0;
  for (std::size_t i = 70; i < 90; ++i) lateFlat = std::max(lateFlat, flat[i].Length());
  EXPECT_GT(lateFlat, 7.0f);  // no fade: late offsets keep (about) the full strength
  EXPECT_EQ(flat.back(), (Vec2{0, 0}));
}

TEST_F(Tweening, StaggerRunsEachIndexWithItsOwnDelay) {
  std::vector<float> scale(3, -1);
  std::vector<int> calls(3, 0);
  Tween t = Tweens::Stagger(3, 0.1, 0.2, [&](int i, float v) {
    scale[static_cast<std::size_t>(i)] = v;
    ++calls[static_cast<std::size_t>(i)];
  });
  t.SetEase(Ease::Linear);
  EXPECT_NEAR(t.Duration(), 0.4, 1e-9);
  Tweens::Update();  // this frame's update: it starts, every index is told its start
  EXPECT_EQ(scale, (std::vector<float>{0, 0, 0}));
  Frame();
  EXPECT_NEAR(scale[0], 0.5f, 1e-5);
  EXPECT_EQ(scale[1], 0.0f);
  Frame();
  EXPECT_EQ(scale[0], 1.0f);
  EXPECT_NEAR(scale[1], 0.5f, 1e-5);
  EXPECT_EQ(scale[2], 0.0f);
  Frames(2);
  EXPECT_EQ(scale, (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(calls, (std::vector<int>{3, 3, 3}));  // only changes are told
}
