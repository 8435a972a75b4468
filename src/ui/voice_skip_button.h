// voice_skip_button.h — the small speaker button that cuts the running voice
// line short, for every screen that waits for the moderator.
//
//   VoiceSkipButton& skip = VoiceSkipButton::Add(card, "VoiceSkip");
//   ui::Ref<engine::Button>(skip.button).At(ui::Anchor::TopRight, {-30, -30});
//   intro.Play(0);
//   skip.Speak(intro);                          // this line may be cut short now
//   co_await skip.Wait(intro.Length());         // its end, or the tap
//   next.Play(0);                               // the next line plays in full
//   skip.Speak(next);
//
// A line is one AudioSequence the screen has started. `Speak(line, delay)`
// says it sounds from now + delay for `line.Length()` seconds; it replaces
// the line handed before (which can then no longer be cut). While a line
// runs the button is lit and takes taps; otherwise it is dimmed and ignores
// them.
//
// A tap while a line runs fades the line out (AudioSequence::FadeOut(false),
// 0.25 s: its sources stay, a later Play sounds again) and counts the line
// as ended at once: `Wait` returns at the next frame and `Skipped` is raised
// once. The button then dims until the screen hands over the next line, and
// for REPEAT_GUARD seconds after a cut it takes no tap at all: a double tap
// cuts one line, never also the next one the screen starts at once (nothing
// is skipped twice), and a line handed after the skip plays in full unless
// it is tapped in its own right (nothing is swallowed).
//
// Lines whose length fixes a timing of the screen (a sweep, a flight, the
// start of the answers) are handed with `keepTiming`: a tap then only
// silences the voice, `Wait` keeps its full length and `Skipped` is raised
// all the same.
//
// The button belongs to the node it is added to and dies with its scene; a
// pending `Wait` of a scene task stays valid even if the button goes first
// (it then simply runs its time).
#pragma once
#include <memory>
#include <string>

#include "audio/audio_sequence.h"
#include "engine/anim/tween.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"

namespace spl {

// What a pending wait needs to know; shared, so it outlives the button.
struct VoiceSkipState {
  int skips = 0;  // lines cut short
  int cuts = 0;   // of those, the ones that end a wait (not `keepTiming`)
};

class VoiceSkipButton : public engine::NodeComponent {
 public:
  static constexpr float SIZE = 130;
  static constexpr float DIMMED_ALPHA = 0.35f;
  static constexpr double REPEAT_GUARD = 0.5;  // seconds after a cut without taps

  // A round quiet button with a speaker symbol (child `name` of `parent`,
  // SIZE across, dimmed); place it with the usual setters on `button`.
  static VoiceSkipButton& Add(engine::Node& parent, std::string name = "VoiceSkip");

  explicit VoiceSkipButton(engine::Button& button);

  engine::Button& button;
  engine::Signal<> Skipped;  // a running line was cut short

  void Speak(AudioSequence& line, double delay = 0, bool keepTiming = false);
  // Forgets the current line (the screen faded it out itself).
  void Clear();
  // True while a handed line sounds (and has not been cut).
  bool IsSpeaking() const;
  // How many lines were cut short so far.
  int SkipCount() const { return state_->skips; }

  // The button's tap (also bound to the button).
  void OnClick();

  // Ends after `seconds` or when the line that runs now is cut short
  // (except a `keepTiming` line), whichever comes first.
  class WaitForLine : public engine::WaitNode {
   public:
    bool Ready() override;
    // A cut comes with the tap's own frame.
    double WakeTime() const override;

   private:
    friend class VoiceSkipButton;
    WaitForLine(std::shared_ptr<const VoiceSkipState> state, double seconds);
    std::shared_ptr<const VoiceSkipState> state_;
    double end_;
    int cutsAtStart_;
  };
  WaitForLine Wait(double seconds) const;

 private:
  void Light(bool on);

  std::shared_ptr<VoiceSkipState> state_;
  AudioSequence* line_ = nullptr;
  bool keepTiming_ = false;
  double lastCut_ = -1e9;
  engine::Sequence dimAtEnd_;
};

}  // namespace spl
