// tutorial_pictures.h — what the tutorial pages show of the board game,
// drawn in code (flow/board_pictures.h, flow/board_pieces.h), and the small
// animations that bring the pieces onto the table: pieces drop or rise 100
// units into place while fading in, counts and markers pop from nothing
// (0.4 s, out-back), cards and action fields turn about the vertical axis
// (DoubleSidedImage, 0.5 s).
//
// Each function puts its pictures into the page's `picture` area and adds
// its animation to the page's onShow.
#pragma once
#include "tutorial/tutorial_page.h"
#include "tutorial/tutorial_screen.h"

namespace spl::tutorialpictures {

// The pictures of the screens that show only pieces, chosen by page.
void Dress(TutorialScreen& screen);

void Bidding(TutorialScreen& screen);
void ActionFields(TutorialScreen& screen);
void GameComponentReset(TutorialScreen& screen);
// Endless cycles through the players while the screen lasts: a card laid
// down in each player's colour, the joker markers put on each board.
void Discarding(TutorialPage& page);
void JokerPlacing(TutorialPage& page);
void JokerMarkers(TutorialPage& page);
void Move(TutorialPage& page);
void MiniGameSplash(TutorialPage& page, int score);
// The mini-game's name and the progress display at the top of the screen;
// entering the first page forwards, the name shows in the middle first and
// then moves up while the progress display slides down from above.
void SplashHeadline(TutorialScreen& screen, const std::string& nameKey);
// One score bar per tutorial player, scaled so `maxScore` fills `height`.
void MockScores(TutorialPage& page, int maxScore, float height);
void Phases(TutorialPage& page);

}  // namespace spl::tutorialpictures
