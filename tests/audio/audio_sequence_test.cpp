/*
 * Checks when the clips of an AudioSequence sound, how long the sequence is, and what fades and a
 * scene change do to its audio sources. Clips are spoken files loaded through the catalog or
 * constant levels of a known length from Exact. Play schedules them against the audio clock; the
 * tests then compare captured samples or read the audio.clip trace lines. Entries and sources have
 * separate lives: a sequence keeps its entries after its sources are gone.
 */
#include "audio/audio_sequence.h"

#include "audio_world.h"

using namespace spl;
using namespace audiotest;
using engine::ClipPtr;
using engine::ClipReference;

namespace {

// A clip of exactly `seconds` (a constant level, so gains read off samples).
ClipPtr Exact(double seconds, const std::string& name, float level = 0.5f) {
  std::vector<float> s(static_cast<std::size_t>(std::llround(seconds * engine::kMixerRate)), level);
  return engine::Clip::FromSamples(s, 1, engine::kMixerRate, name).clip;
}

class Sequences : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    ClipFiles& f = ClipFiles::Get();
    f.Voice("Voice/Test/Eins", "Willkommen beim Quiz");
    f.Voice("Voice/Test/Zwei", "Die erste Frage");
    f.Voice("Voice/Test/Drei", "Viel Glück euch allen");
    f.Broken("Voice/Test/Kaputt");
    f.Install();
  }
  // Builds a sequence from references, in order, as a screen does.
  void Build(AudioSequence& seq, std::vector<std::string> addresses) {
    // Awaits one address at a time, which keeps the entries in order even when a load takes a
    // frame. The address list is a by-value parameter, so it lives in the coroutine frame across
    // those waits.
    Run([](AudioSequence& s, std::vector<std::string> a) -> engine::Task<> {
      for (const auto& address : a) co_await s.Add(ClipReference(address));
    }(seq, std::move(addresses)));
  }
};

}  // namespace

TEST_F(Sequences, ThreeClipsWithADelayStartExactlyAPauseAfterEachOther) {
  AudioSequence seq;
  Build(seq, {"Voice/Test/Eins", "Voice/Test/Zwei", "Voice/Test/Drei"});
  ASSERT_EQ(seq.Count(), 3u);
  const ClipPtr a = seq.Clips()[0], b = seq.Clips()[1], c = seq.Clips()[2];
  ASSERT_TRUE(a && b && c);
  ASSERT_TRUE(audio.StartCapture());
  traced.clear();

  const std::int64_t now = audio.DspFrames();
  seq.Play(0.5);
  // Covers the delay, the sequence and half a second of tail for the last silence check.
  RunFor(0.5 + seq.Length() + 0.5);

  const std::int64_t sa = now + FrameOf(0.5);
  const std::int64_t sb = sa + a->Frames() + FrameOf(AudioSequence::SPACING);
  const std::int64_t sc = sb + b->Frames() + FrameOf(AudioSequence::SPACING);
  EXPECT_TRUE(SilentBetween(now, sa));
  EXPECT_TRUE(HeardAt(a, sa));
  EXPECT_TRUE(SilentBetween(sa + a->Frames(), sb));
  EXPECT_TRUE(HeardAt(b, sb));
  EXPECT_TRUE(SilentBetween(sb + b->Frames(), sc));
  EXPECT_TRUE(HeardAt(c, sc));
  EXPECT_TRUE(SilentBetween(sc + c->Frames(), audio.DspFrames()));

  const auto clips = Traced("audio.clip");
  ASSERT_EQ(clips.size(), 3u);
  const std::vector<std::int64_t> starts = {sa, sb, sc};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(clips[i]["seq"], seq.Id());
    EXPECT_EQ(clips[i]["address"], seq.Clips()[i]->Name());
    EXPECT_DOUBLE_EQ(clips[i]["start"].get<double>(), static_cast<double>(starts[i]) / engine::kMixerRate);
    EXPECT_DOUBLE_EQ(clips[i]["length"].get<double>(), seq.Clips()[i]->Length());
  }
}

TEST_F(Sequences, StartTimesAndLengthFollowTheClipsAndThePauses) {
  struct Case {
    const char* name;
    std::vector<double> clips;  // < 0: an entry without clip
    double delay;
    double length;
    std::vector<double> starts;  // relative to the clock at Play
  };
  // Length leaves out the delay and adds 0.25 s between entries: 2 + 1.5 + 3 + 2 * 0.25 = 7, with
  // starts at 1, 1 + 2 + 0.25 = 3.25 and 3.25 + 1.5 + 0.25 = 5. An entry without clip adds a pause
  // to Length but takes no time in the schedule: 2 + 3 + 2 * 0.25 = 5.5, yet the next clip starts
  // at 2.25.
  const std::vector<Case> cases = {
      {"three clips", {2.0, 1.5, 3.0}, 1.0, 7.0, {1.0, 3.25, 5.0}},
      {"a middle entry without clip", {2.0, -1, 3.0}, 0.0, 5.5, {0.0, 2.25}},
      {"a negative delay starts at once", {1.0, 1.0}, -3.0, 2.25, {0.0, 1.25}},
      {"one clip is its own length", {1.5}, 0.0, 1.5, {0.0}},
      {"no entries", {}, 0.0, 0.0, {}},
      {"only an entry without clip", {-1}, 0.0, 0.0, {}},
      {"an entry without clip first", {-1, 1.0}, 0.0, 1.25, {0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSequence seq;
    for (double len : c.clips) seq.Add(len < 0 ? nullptr : Exact(len, "Voice/Exact"));
    EXPECT_DOUBLE_EQ(seq.Length(), c.length);
    traced.clear();
    const double now = audio.DspTime();
    seq.Play(c.delay);
    // No frame has run since Play, so the lines are written while scheduling, even for clips that
    // are due seconds later.
    const auto clips = Traced("audio.clip");
    ASSERT_EQ(clips.size(), c.starts.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
      EXPECT_NEAR(clips[i]["start"].get<double>() - now, c.starts[i], 1e-9) << i;
    for (const SceneAudioSource& s : seq.AudioSources()) s->Stop();
  }
}

TEST_F(Sequences, ARangePlaysOnlyItsEntries) {
  AudioSequence seq;
  // The levels differ so that the clips can be told apart in the output.
  const ClipPtr first = Exact(0.5, "Voice/First", 0.5f), second = Exact(0.5, "Voice/Second", 0.25f),
                third = Exact(0.5, "Voice/Third", 0.125f);
  for (const ClipPtr& c : {first, second, third}) seq.Add(c);
  ASSERT_TRUE(audio.StartCapture());

  // Entry 0 first, the rest later (as the mini-games play a question).
  std::int64_t t0 = audio.DspFrames();
  // The end of the range is exclusive, so this plays entry 0 alone. Entry 1 would have started at
  // 0.5 + 0.25 = 0.75 s, inside the 1 s that is run.
  seq.Play(0, 0, 1);
  RunFor(1.0);
  EXPECT_TRUE(HeardAt(first, t0));
  EXPECT_TRUE(SilentBetween(t0 + first->Frames(), audio.DspFrames()));

  const std::int64_t t1 = audio.DspFrames();
  // The delay counts to the first entry of the range: the second clip starts at 0.25 s and the
  // third at 0.25 + 0.5 + 0.25 = 1 s, ending at 1.5 s.
  seq.Play(0.25, 1, 3);
  RunFor(2.0);
  EXPECT_TRUE(SilentBetween(t1, t1 + FrameOf(0.25)));
  EXPECT_TRUE(HeardAt(second, t1 + FrameOf(0.25)));
  EXPECT_TRUE(HeardAt(third, t1 + FrameOf(0.25) + second->Frames() + FrameOf(0.25)));
  // Entry 0 stayed silent the second time: nothing sounds after the third.
  EXPECT_TRUE(SilentBetween(t1 + FrameOf(1.75), audio.DspFrames()));
}

TEST_F(Sequences, AClipThatFailsToLoadLeavesItsPlaceOutAndTheOthersPlay) {
  AudioSequence seq;
  Build(seq, {"Voice/Test/Eins", "Voice/Test/Kaputt", "Voice/Test/Unbekannt", "Voice/Test/Drei"});
  // One address has a file that isn't a sound and one isn't in the catalog; neither adds an entry.
  // A single pause remains, unlike with a null clip, which still counts in Length.
  ASSERT_EQ(seq.Count(), 2u);
  const ClipPtr a = seq.Clips()[0], c = seq.Clips()[1];
  EXPECT_EQ(c->Name(), "Voice/Test/Drei");
  EXPECT_DOUBLE_EQ(seq.Length(), a->Length() + 0.25 + c->Length());

  ASSERT_TRUE(audio.StartCapture());
  const std::int64_t now = audio.DspFrames();
  seq.Play(0);
  RunFor(seq.Length() + 0.2);
  EXPECT_TRUE(HeardAt(a, now));
  EXPECT_TRUE(HeardAt(c, now + a->Frames() + FrameOf(0.25)));
}

TEST_F(Sequences, AReferenceLoadedBeforeIsAddedWithoutWaiting) {
  ClipReference ref("Voice/Test/Zwei");
  AudioSequence first;
  engine::TaskHandle h = runner.Start(first.Add(ref));
  EXPECT_TRUE(h.IsRunning());  // a fresh load resumes in the next frame
  Frame();
  EXPECT_FALSE(h.IsRunning());
  ASSERT_EQ(first.Count(), 1u);

  AudioSequence second;
  h = runner.Start(second.Add(ref));
  // The reference already holds its clip, so Add finishes inside Start without a frame, and both
  // sequences share that clip.
  EXPECT_FALSE(h.IsRunning());
  ASSERT_EQ(second.Count(), 1u);
  EXPECT_EQ(second.Clips()[0], first.Clips()[0]);

  AudioSequence none;
  h = runner.Start(none.Add(ClipReference()));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(none.Count(), 0u);
}

TEST_F(Sequences, FadingOutKeepsTheEntriesUnlessTheSourcesAreDestroyed) {
  AudioSequence seq;
  seq.Add(Exact(3.0, "Voice/Long", 0.5f));
  seq.Add(Exact(3.0, "Voice/Long2", 0.5f));
  ASSERT_TRUE(audio.StartCapture());
  seq.Play(0);
  RunFor(0.5);
  Run([](AudioSequence& s) -> engine::Task<> { co_await s.FadeOut(false); }(seq));
  // The second clip is due only at 3.25 s, yet its source is faded as well.
  for (const SceneAudioSource& s : seq.AudioSources()) {
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->Volume(), 0.0f);
  }
  RunFor(0.1);
  EXPECT_EQ(At(audio.DspFrames() - 1), 0.0f);

  // A later Play sounds again at full volume.
  std::int64_t now = audio.DspFrames();
  seq.Play(0);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(At(now + FrameOf(0.3)), 0.5f);

  Run([](AudioSequence& s) -> engine::Task<> { co_await s.FadeOut(true); }(seq));
  // The handles test false once FadeOut(true) has destroyed the sources, while the entries still
  // count. Play must then cope with entries that have no source.
  for (const SceneAudioSource& s : seq.AudioSources()) EXPECT_FALSE(s);
  EXPECT_EQ(seq.Count(), 2u);
  now = audio.DspFrames();
  seq.Play(0);  // nothing left to sound
  RunFor(0.5);
  EXPECT_TRUE(SilentBetween(now, audio.DspFrames()));
}

TEST_F(Sequences, FadeInBringsFadedSourcesBack) {
  AudioSequence seq;
  seq.Add(Exact(2.0, "Voice/Long", 0.5f));
  seq.Play(0);
  Run([](AudioSequence& s) -> engine::Task<> { co_await s.FadeOut(false); }(seq));
  const double start = engine::Time::Now();
  Run([](AudioSequence& s) -> engine::Task<> { co_await s.FadeIn(); }(seq));
  // Virtual time moves in steps of 1/60 s, so the 0.25 s fade is measured to within two frames.
  EXPECT_NEAR(engine::Time::Now() - start, 0.25, 2.0 / 60);
  EXPECT_FLOAT_EQ(seq.AudioSources()[0]->Volume(), 1.0f);
}

TEST_F(Sequences, SourcesDieWithTheScreenThatAddedThem) {
  AudioSequence seq;
  seq.Add(Exact(3.0, "Voice/Long", 0.5f));
  ASSERT_TRUE(audio.StartCapture());
  seq.Play(0);
  // The screen fades out on leaving; the scene goes while the fade runs.
  seq.FadeOut(false);
  RunFor(0.1);
  LoadScreen("Other");
  // The source goes with its scene although seq lives on, and the handle then tests false.
  EXPECT_FALSE(seq.AudioSources()[0]);
  RunFor(0.3);  // the fade ends without its source
  const std::int64_t now = audio.DspFrames();
  seq.Play(0);
  RunFor(0.5);
  EXPECT_TRUE(SilentBetween(now + FrameOf(0.02), audio.DspFrames()));
}
