// tutorial_page.h — one page of a tutorial screen: a picture above, a card
// with the screen's headline and the page's text below, and its voice.
//
//   TutorialPage& page = screen.AddPage(settings);     // in the screen's constructor
//   board::Figure(...) into page.picture;              // what the page shows
//   page.onShow = [&](Sequence& s, bool forwards, double t0) { ... };
//
// The conventions every page follows:
//   - shown: the page fades in 0.25 s after the transition starts and its
//     voice starts again from the beginning; the entry page entered
//     forwards (and the exit page entered backwards) shows itself at once
//     and fades in the whole screen at 0 instead, voice at 0.
//   - hidden: page and voice fade out (0.25 s); leaving the screen also
//     fades out the whole screen.
//   - the shared back and next buttons show on pages with `buttons`, hide
//     on the others, and hide when the screen is left for a game screen
//     that brings its own controls.
//   - a page without the shared buttons has its own continue button.
// `t0` handed to onShow is 0 for a page that shows the screen, else 0.25.
#pragma once
#include <functional>
#include <string>

#include "app/tutorial_step.h"
#include "audio/audio_sequence.h"
#include "engine/anim/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/node.h"
#include "engine/ui/text.h"
#include "tutorial/tutorial_settings.h"

namespace spl {

class TutorialScreen;

class TutorialPage : public TutorialStep {
 public:
  // What the page's clips are.
  enum class Voice {
    All,         // every clip, in order
    Category,    // first clip, the current mini-game's category and hint, second clip
    ByInterval,  // the one clip of the interval just played (MiniGameNumber - 2)
  };

  TutorialPage(TutorialScreen& screen, const TutorialPageSettings& settings, int index);

  TutorialScreen& screen;
  const std::string name;
  const int index;
  engine::Node& canvasGroup;  // the page
  engine::Node& picture;      // the area above the card (1080 x 1080, centred)
  engine::Text& text;         // the page's text
  engine::Button& continueButton;  // shown only on pages without the shared buttons
  AudioSequence audioSequence;
  Voice voice = Voice::All;
  bool buttons = true;

  std::function<void(engine::Sequence&, bool isForwards, double t0)> onShow;
  std::function<void(engine::Sequence&, bool isForwards)> onHide;

  bool IsEntry() const;
  bool IsExit() const;
  // Whether the shared buttons show; false also gives the page its own continue button.
  TutorialPage& Buttons(bool shown);

  engine::Task<> Init() override;
  engine::Sequence Show(bool isForwards) override;
  engine::Sequence Hide(bool isForwards) override;

 private:
  std::vector<engine::ClipReference> clips_;
};

}  // namespace spl
