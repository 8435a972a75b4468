// tutorial_screens.h — the tutorial's screens in the order it runs them,
// each registered under its scene name (call once at start-up, after the
// tutorial settings are installed).
//
// Neighbours (back from the first page / next from the last):
//   GameComponents      PlayerSetup ......... DevicePlacing
//   DevicePlacing       GameComponents ...... PlayerAnchorSelection
//   GameSetup           PlayerAnchorSelection StartingPlayer
//   PhaseSplashTutorial StartingPlayer ...... Round1Splash
//   Round1Splash        PhaseSplashTutorial . KnowItSplash
//   KnowItSplash        Round1Splash ........ Bidding
//   Bidding             KnowItSplash ........ PlayerSelection
//   Round1/2/3Move      SubstitutePlayerTutorial  Discarding
//   Discarding          the move screen just played  ExtraMarker
//   Round1/2/3End       ExtraMarker ......... Round2/3/4Splash
//   Round2Splash        Round1End ........... ActionFields
//   ActionFields        Round2Splash ........ OrderItSplash
//   OrderItSplash       ActionFields ........ PlayerSelection
//   Round3Splash        Round2End ........... JokerPlacing
//   JokerPlacing        Round3Splash ........ ActionMarkers
//   ActionMarkers       JokerPlacing ........ NotItSplash
//   NotItSplash         ActionMarkers ....... PlayerSelection
//   JokerMarkers        PlayerSelection ..... the current mini-game
//   SubstitutePlayerTutorial  (none) ........ Round3Move
//   Round4Splash        Round3End ........... MiniGameSplash
//   GameComponentReset  (none) .............. ScoreReset
//   ScoreReset          GameComponentReset .. GameSplash (the real game)
#pragma once
#include <string>

namespace spl {

void RegisterTutorialSceneScreens();

// The scene "Discarding" goes back to: the move screen of the interval just
// played (mini-game number 2: "Round1Move", 3: "Round2Move", else "Round3Move").
std::string DiscardingPreviousScene(int miniGameNumber);

}  // namespace spl
