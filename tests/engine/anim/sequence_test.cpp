// Sequences on a timeline, their control calls, and tasks waiting for animations.
#include "anim_fixture.h"

using namespace engine;
using anim_test::AnimTest;

namespace {
using Sequences = AnimTest;

// Linear, so with frames of 0.1 s the expected values are simple fractions: 0.2 s gives 0.5, then
// 1. The tween writes through the pointer, so the float must outlive it.
Tween Lin(float* v, double seconds, float to = 1.0f) { return Tweens::To(v, to, seconds).SetEase(Ease::Linear); }

struct Panel {
  float alpha = 1;
};
constexpr int ALPHA = 0;

// Target and property together form the key by which a newer tween replaces an older one. The
// tests below rely on both fades of a panel having the same key.
Tween Fade(Panel& p, float to, double seconds) {
  return Tweens::To(&p.alpha, to, seconds).SetEase(Ease::Linear).SetTarget(&p, ALPHA);
}
}  // namespace

TEST_F(Sequences, TimelineFiresEverythingInTheRightFrame) {
  float a = 0, b = 0, c = 0, d = 0;
  int updates = 0;
  Sequence s = Tweens::NewSequence();
  s.OnStart(Note("seq start")).OnComplete(Note("seq done")).OnUpdate([&] { ++updates; });
  s.Append(Lin(&a, 0.3).OnStart(Note("a start")).OnComplete(Note("a done")))           // 0 .. 0.3
      .Join(Lin(&b, 0.2).OnComplete(Note("b done")))                                    // 0 .. 0.2
      .AppendInterval(0.2)                                                              // 0.3 .. 0.5
      .AppendCallback(Note("at 0.5"))                                                   // 0.5
      .Append(Lin(&c, 0.2).OnStart(Note("c start")).OnComplete(Note("c done")))         // 0.5 .. 0.7
      .Insert(0.1, Lin(&d, 0.1).OnStart(Note("d start")).OnComplete(Note("d done")))    // 0.1 .. 0.2
      .InsertCallback(0.25, Note("at 0.25"));
  // The appended parts add up: 0.3 + 0.2 pause + 0.2 = 0.7. The joined and inserted items end
  // earlier and do not lengthen the sequence.
  EXPECT_NEAR(s.Duration(), 0.7, 1e-9);
  Frames(2);
  EXPECT_NEAR(a, 2 / 3.0f, 1e-5);
  Frames(4);
  // Frame 6 is t = 0.6, which is 0.1 s into c's 0.2 s.
  EXPECT_NEAR(c, 0.5f, 1e-5);
  Frames(2);
  const std::vector<std::string> expected = {
      "seq start@1", "a start@1", "d start@1",  // frame 1 shows t = 0.1
      "b done@2",    "d done@2",                // both end at 0.2
      "at 0.25@3",   "a done@3",                // 0.25 before 0.3
      "at 0.5@5",    "c start@5",               // same time: in the order added
      "c done@7",    "seq done@7",
  };
  EXPECT_EQ(log, expected);
  // One update for each of the frames 1 to 7. The eighth frame lies past the end and adds none.
  EXPECT_EQ(updates, 7);
  EXPECT_EQ((std::vector<float>{a, b, c, d}), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_FALSE(s.IsActive());
}

// Stops the same nested timeline at 0.2 s in two ways. The clock is not reset between the passes,
// so the expected frame numbers are built from the current frame.
TEST_F(Sequences, CompleteFiresWhatIsLeftInTimelineOrderAndKillFiresNothing) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "complete" : "kill");
    log.clear();
    float x = 0;
    Sequence inner = Tweens::NewSequence();
    inner.InsertCallback(0.3, Note("inner 0.3")).InsertCallback(0.7, Note("inner 0.7"));
    Tween xt = Lin(&x, 1.0).OnComplete(Note("x done"));
    Sequence outer = Tweens::NewSequence();
    outer.Insert(0, xt)
        .Insert(0, inner)
        .InsertCallback(0.1, Note("at 0.1"))
        .InsertCallback(0.5, Note("at 0.5"))
        .AppendCallback(Note("end"))
        .OnComplete(Note("outer done"));
    Frames(2);
    const int at = Now();
    if (complete) outer.Complete();
    else outer.Kill();
    // The callback at 0.1 fired in the first of the two frames, one before the current one.
    std::vector<std::string> expected = {"at 0.1@" + std::to_string(at - 1)};
    if (complete) {
      // Complete plays the time from 0.2 to 1.0 within one frame, with the inner sequence's
      // callbacks merged into the outer ones by time. At 1.0 the tween ends before the appended
      // callback, and the sequence's own completion comes last.
      for (const char* name : {"inner 0.3", "at 0.5", "inner 0.7", "x done", "end", "outer done"})
        expected.push_back(std::string(name) + "@" + std::to_string(at));
    }
    EXPECT_EQ(log, expected);
    EXPECT_FLOAT_EQ(x, complete ? 1.0f : 0.2f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(xt.IsActive());  // items die with their sequence
    // Gives leftovers a chance to show: after either call, no callback may fire and x may not
    // move.
    Frames(10);
    EXPECT_EQ(log.size(), expected.size());
    EXPECT_FLOAT_EQ(x, complete ? 1.0f : 0.2f);
  }
}

TEST_F(Sequences, ItemsOfOneSequenceShareAPropertyAndANewFadeKillsOnlyTheItem) {
  Panel panel;
  Sequence blink = Tweens::NewSequence();
  blink.Append(Fade(panel, 0, 0.2)).Append(Fade(panel, 1, 0.2)).AppendCallback(Note("blinked"));
  // Frame 3 is half-way through the second fade, from 0 back to 1.
  Frames(3);
  EXPECT_NEAR(panel.alpha, 0.5f, 1e-5);  // the second fade runs: siblings do not replace each other
  Frames(1);
  EXPECT_EQ(panel.alpha, 1.0f);
  EXPECT_EQ(log, std::vector<std::string>{"blinked@4"});

  float other = 0;
  Sequence show = Tweens::NewSequence();
  Tween showFade = Fade(panel, 0.5f, 0.4);
  show.Append(showFade).Join(Lin(&other, 0.4)).AppendCallback(Note("shown"));
  Frame();
  Tween hide = Fade(panel, 0, 0.2);  // a newer fade of the same panel
  // Frames 6 and 7. The new fade starts in frame 6, which is when it removes showFade, and reaches
  // 0 in frame 7.
  Frames(2);
  EXPECT_EQ(panel.alpha, 0.0f);
  EXPECT_FALSE(showFade.IsActive());
  EXPECT_TRUE(show.IsActive());  // the rest of the sequence plays on
  Frames(2);
  EXPECT_EQ(other, 1.0f);
  EXPECT_EQ(panel.alpha, 0.0f);
  // The sequence was made after frame 4, so its 0.4 s end in frame 8, just as they would without
  // the killed fade.
  EXPECT_EQ(log.back(), "shown@8");
  EXPECT_FALSE(hide.IsActive());
}

TEST_F(Sequences, RestartLoopsReplayEveryItemAndYoyoFiresOnlyForwards) {
  // The hint pattern: down, pause, up, note, again.
  float y = 500;
  int steps = 0;
  Sequence hint = Tweens::NewSequence();
  hint.Append(Tweens::To(&y, -100.0f, 0.2).SetRelative().SetEase(Ease::Linear))
      .AppendInterval(0.1)
      .Append(Tweens::To(&y, 100.0f, 0.2).SetRelative().SetEase(Ease::Linear))
      .AppendCallback(Note("hint"))
      .SetLoops(3)
      .OnStepComplete([&] { ++steps; });
  std::vector<float> ys;
  for (int i = 0; i < 15; ++i) {
    Frame();
    ys.push_back(y);
  }
  // A loop takes 0.2 + 0.1 + 0.2 = 0.5 s, or five frames. The relative moves of -100 and +100
  // cancel out, so each loop starts from 500 again and nothing drifts.
  const std::vector<float> expected = {450, 400, 400, 450, 500, 450, 400, 400, 450, 500, 450, 400, 400, 450, 500};
  EXPECT_EQ(ys, expected);
  EXPECT_EQ(log, (std::vector<std::string>{"hint@5", "hint@10", "hint@15"}));
  EXPECT_EQ(steps, 3);

  log.clear();
  float x = 0;
  Sequence there = Tweens::NewSequence();
  there.InsertCallback(0, Note("begin")).Append(Lin(&x, 0.2)).AppendCallback(Note("end")).SetLoops(4, LoopType::Yoyo);
  std::vector<float> xs;
  for (int i = 0; i < 8; ++i) {
    Frame();
    xs.push_back(x);
  }
  EXPECT_EQ(xs, (std::vector<float>{0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0}));
  // The loops run forwards in frames 16 to 17 and 20 to 21, and backwards in between and after.
  // "begin" already fires in frame 19, because that frame reaches the boundary where the third
  // loop starts. The backward loops fire nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@16", "end@17", "begin@19", "end@21"}));
}

TEST_F(Sequences, TimeScalesStretchNestedSequencesAndSpeedUpTopLevelOnes) {
  float v = 0;
  Sequence sweep = Tweens::NewSequence();
  sweep.Append(Lin(&v, 1.0)).SetTimeScale(0.5);  // natural length 1 s, plays in 2 s
  Sequence outer = Tweens::NewSequence();
  outer.Append(sweep).AppendCallback(Note("after"));
  // The outer sequence counts the nested one at its stretched length: 1 s at half speed takes 2 s.
  EXPECT_NEAR(outer.Duration(), 2.0, 1e-9);
  Frames(10);
  EXPECT_NEAR(v, 0.5f, 1e-5);
  Frames(10);
  EXPECT_EQ(log, std::vector<std::string>{"after@20"});

  log.clear();
  float w = 0;
  Sequence quick = Tweens::NewSequence();
  quick.Append(Lin(&w, 1.0)).AppendCallback(Note("quick")).SetTimeScale(4);
  Frames(3);
  // 1 s at fourfold speed lasts 0.25 s, which is two and a half frames, so the end is reached in
  // the third frame after frame 20.
  EXPECT_EQ(log, std::vector<std::string>{"quick@23"});
}

TEST_F(Sequences, CallbacksMayKillTheirOwnSequenceOrStartNewTweens) {
  float x = 0, y = 0;
  Sequence s = Tweens::NewSequence();
  Tween started;
  // The second callback lies at the same time as the first, so a kill has to stop even what is due
  // in the same update, not just later items.
  s.Append(Lin(&x, 0.2))
      .AppendCallback([&] {
        log.push_back("kill@" + std::to_string(Now()));
        started = Lin(&y, 0.2);
        s.Kill();
      })
      .AppendCallback(Note("never"))
      .Append(Lin(&x, 0.2, 5.0f).OnStart(Note("never either")))
      .OnComplete(Note("never done"));
  Frames(5);
  EXPECT_EQ(log, std::vector<std::string>{"kill@2"});
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 1.0f);  // started inside the update, played from the next one
  EXPECT_FALSE(s.IsActive());
  // Both are gone: the sequence by its own kill in frame 2, the new tween by finishing in frame 4.
  EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(Sequences, RefusesItemsThatArePlayingOrTaken) {
  std::vector<std::string> errors;
  // Each refusal is logged as an error and does not throw, so the errors are counted here.
  Log::SetCapture([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  Log::SetQuiet(true);
  float x = 0, y = 0;
  Tween playing = Lin(&x, 1.0);
  Frame();
  Sequence s = Tweens::NewSequence();
  s.Append(playing);  // already playing: stays on its own
  Tween item = Lin(&y, 0.2);
  s.Append(item);
  Sequence other = Tweens::NewSequence();
  other.Append(item);  // already taken
  Frame();
  s.AppendCallback(Note("late"));  // the sequence plays already
  Frames(3);
  Log::SetQuiet(false);
  // The capture refers to the local vector and must be removed before the test ends.
  Log::SetCapture(nullptr);
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_TRUE(log.empty());  // the refused callback did not run on its own
  // The refused tween ran on alone for all five frames: 5 * 0.1 of its 1 s.
  EXPECT_NEAR(x, 0.5f, 1e-5);
  // The item stayed with the first sequence that took it and was played there to the end.
  EXPECT_EQ(y, 1.0f);
}

TEST_F(Sequences, TasksResumeTheFrameAfterTheirAnimationEnds) {
  TaskRunner runner;
  float v = 0, w = 0;
  int tweenDone = -1, secondsDone = -1, killedDone = -1, seqDone = -1, overDone = -1;
  Tween victim;
  // These lambdas are coroutines and reach their captures through the lambda object, so each is
  // kept in a named variable that lives until its task has ended. A temporary would be gone after
  // the first wait.
  auto waitTween = [&]() -> Task<> {
    co_await Lin(&v, 0.5).WaitForCompletion();
    tweenDone = Now();
  };
  auto waitSeconds = [&]() -> Task<> {
    co_await WaitForSeconds(0.5);
    secondsDone = Now();
  };
  auto waitKilled = [&]() -> Task<> {
    victim = Lin(&w, 5.0);
    co_await victim;
    killedDone = Now();
  };
  auto waitSequence = [&]() -> Task<> {
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.3);
    co_await s;
    seqDone = Now();
    Tween over;  // nothing: the wait returns at once
    co_await over.WaitForCompletion();
    overDone = Now();
  };
  runner.Start(waitTween());
  runner.Start(waitSeconds());
  runner.Start(waitKilled());
  runner.Start(waitSequence());
  Frames(2);
  victim.Kill();  // after frame 2's update
  Frames(5);
  // A timed wait is checked by the task tick itself, so it resumes in frame 5. The tween of equal
  // length ends in that frame's animation update, which runs after the tick, and its task resumes
  // one frame later.
  EXPECT_EQ(secondsDone, 5);
  EXPECT_EQ(tweenDone, 6);  // completed in frame 5's update, seen by frame 6's tick
  // Killing also ends the wait: the tick of frame 3 finds the tween gone, though it had run for
  // only 0.2 of its 5 s.
  EXPECT_EQ(killedDone, 3);
  // The 0.3 s end in frame 3's update and are seen in frame 4. The wait on the empty handle costs
  // no further frame.
  EXPECT_EQ(seqDone, 4);
  EXPECT_EQ(overDone, 4);
  EXPECT_EQ(runner.Count(), 0u);
}
