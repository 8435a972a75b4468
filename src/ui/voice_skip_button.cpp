/*
 * Tracks the one voice line that may be cut and tells waiting tasks when that happens. Speak
 * stores the line and schedules the dimming at its end; a tap fades it out and raises the
 * counters. Waits compare the shared counter with its value at their start, so they need neither
 * the button nor the line.
 */
#include "ui/voice_skip_button.h"

#include "engine/core/time.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

VoiceSkipButton& VoiceSkipButton::Add(Node& parent, std::string name) {
  Button& b = ui::IconButton(parent, std::move(name), "🔊").Size(SIZE, SIZE);
  VoiceSkipButton& skip = b.AddComponent<VoiceSkipButton>(b);
  b.onClick.Connect([&skip] { skip.OnClick(); });
  return skip;
}

VoiceSkipButton::VoiceSkipButton(Button& b) : button(b), state_(std::make_shared<VoiceSkipState>()) { Light(false); }

void VoiceSkipButton::Speak(AudioSequence& line, double delay, bool keepTiming) {
  // The old line's pending callback would otherwise clear the new line too early.
  dimAtEnd_.Kill();
  line_ = &line;
  keepTiming_ = keepTiming;
  Light(true);
  // The line's own end dims the button again; the sequence dies with the scene.
  dimAtEnd_ = ui::Sequence(button);
  // A delay of 0.5 and a length of 3 dim the button after 3.5 seconds; a negative delay counts as
  // 0.
  dimAtEnd_.AppendInterval(std::max(0.0, delay) + line.Length()).AppendCallback([this] { Clear(); });
}

void VoiceSkipButton::Clear() {
  dimAtEnd_.Kill();
  line_ = nullptr;
  Light(false);
}

bool VoiceSkipButton::IsSpeaking() const { return line_ != nullptr; }

void VoiceSkipButton::OnClick() {
  // Nothing sounds, or the tap is the second half of a double tap.
  if (!line_ || Time::Now() - lastCut_ < REPEAT_GUARD) return;
  lastCut_ = Time::Now();
  AudioSequence* line = std::exchange(line_, nullptr);
  line->FadeOut(false);
  ++state_->skips;
  if (!keepTiming_) ++state_->cuts;
  // Clearing comes before the signal, so a listener can hand over the next line at once without
  // losing it here.
  Clear();
  Skipped.Emit();
}

void VoiceSkipButton::Light(bool on) {
  button.SetAlpha(on ? 1.0f : DIMMED_ALPHA);
  button.SetInteractable(on);
}

VoiceSkipButton::WaitForLine::WaitForLine(std::shared_ptr<const VoiceSkipState> state, double seconds)
    : state_(std::move(state)), end_(Time::Now() + seconds), cutsAtStart_(state_->cuts) {}

// The tiny tolerance keeps rounding from costing a wait one more frame.
bool VoiceSkipButton::WaitForLine::Ready() { return Time::Now() + 1e-9 >= end_ || state_->cuts != cutsAtStart_; }

double VoiceSkipButton::WaitForLine::WakeTime() const { return Time::UnscaledAt(end_); }

VoiceSkipButton::WaitForLine VoiceSkipButton::Wait(double seconds) const { return WaitForLine(state_, seconds); }

}  // namespace spl
