// scene_names.h — the names of every screen of the app, in one place.
#pragma once

namespace spl::scenes {

// Gives each screen's name as a string constant, so that callers such as ChooseInitialScene need
// no literals of their own. SceneNavigation passes these strings to the scene manager, which finds
// a scene by its registered name; the text therefore has to match the registration exactly. A
// mismatch still compiles and shows up only at run time, when SwitchActiveScene logs an error and
// turns to its fallback. Each value here repeats its constant's name, and the values must stay
// distinct.
inline constexpr const char* Base = "Base";
// First screen when the app is online but the API address is not known; the logo stays and no
// content is loaded.
inline constexpr const char* AppUpdate = "AppUpdate";
inline constexpr const char* Terms = "Terms";
// First screen for an online player who has accepted the terms but is not logged in, or whose
// password was generated by the server.
inline constexpr const char* AccountManagement = "AccountManagement";
// Takes the place of Dashboard at start-up until the player has seen the selection.
inline constexpr const char* TutorialSelection = "TutorialSelection";
// The only first screen for which ChooseInitialScene allows the dashboard pop-up.
inline constexpr const char* Dashboard = "Dashboard";
inline constexpr const char* GameSelection = "GameSelection";
inline constexpr const char* Download = "Download";
inline constexpr const char* GameSplash = "GameSplash";
inline constexpr const char* PlayerSetup = "PlayerSetup";
inline constexpr const char* PlayerAnchorSelection = "PlayerAnchorSelection";
inline constexpr const char* StartingPlayer = "StartingPlayer";
inline constexpr const char* StartingScore = "StartingScore";
inline constexpr const char* PhaseSplash = "PhaseSplash";
inline constexpr const char* MiniGameSplash = "MiniGameSplash";
inline constexpr const char* PlayerSelection = "PlayerSelection";
inline constexpr const char* Move = "Move";
inline constexpr const char* ExtraMarker = "ExtraMarker";
inline constexpr const char* PhaseEnd = "PhaseEnd";
inline constexpr const char* Share = "Share";
inline constexpr const char* PromoCoupon = "PromoCoupon";
inline constexpr const char* Advertisement = "Advertisement";
inline constexpr const char* Feedback = "Feedback";
inline constexpr const char* Credits = "Credits";

// Development: every shared widget on a few pages (--scene WidgetGallery).
inline constexpr const char* WidgetGallery = "WidgetGallery";

// Mini-game scenes (MiniGameInfo::sceneName).
inline constexpr const char* Quiz = "Quiz";
// Differs from OrderItSplash further down, which is a scene of its own in the tutorial group.
inline constexpr const char* OrderIt = "OrderIt";
inline constexpr const char* EstimateIt = "EstimateIt";
inline constexpr const char* PinIt = "PinIt";
inline constexpr const char* SeeIt = "SeeIt";

// Random-event overlays on the move screen (RandomEventInfo::sceneName).
inline constexpr const char* ExtraQuestionEvent = "ExtraQuestionEvent";
inline constexpr const char* ActionEvent = "ActionEvent";
inline constexpr const char* CardEvent = "CardEvent";
inline constexpr const char* JokerEvent = "JokerEvent";
// Not the same scene as Move, the screen name in the first group.
inline constexpr const char* MoveEvent = "MoveEvent";

// Tutorial scenes.
inline constexpr const char* GameComponents = "GameComponents";
inline constexpr const char* DevicePlacing = "DevicePlacing";
inline constexpr const char* GameSetup = "GameSetup";
// A separate name from PhaseSplash, so both scenes can be registered side by side.
inline constexpr const char* PhaseSplashTutorial = "PhaseSplashTutorial";
inline constexpr const char* Round1Splash = "Round1Splash";
inline constexpr const char* KnowItSplash = "KnowItSplash";
inline constexpr const char* Bidding = "Bidding";
inline constexpr const char* JokerMarkers = "JokerMarkers";
inline constexpr const char* Round1Move = "Round1Move";
inline constexpr const char* Round2Move = "Round2Move";
inline constexpr const char* Round3Move = "Round3Move";
inline constexpr const char* Discarding = "Discarding";
inline constexpr const char* Round1End = "Round1End";
inline constexpr const char* Round2End = "Round2End";
inline constexpr const char* Round3End = "Round3End";
inline constexpr const char* Round2Splash = "Round2Splash";
inline constexpr const char* ActionFields = "ActionFields";
inline constexpr const char* OrderItSplash = "OrderItSplash";
inline constexpr const char* Round3Splash = "Round3Splash";
inline constexpr const char* JokerPlacing = "JokerPlacing";
inline constexpr const char* ActionMarkers = "ActionMarkers";
inline constexpr const char* NotItSplash = "NotItSplash";
inline constexpr const char* SubstitutePlayerTutorial = "SubstitutePlayerTutorial";
// Round 4 has a splash and an end but no move name, unlike rounds 1 to 3, so names should not be
// put together from a round number.
inline constexpr const char* Round4Splash = "Round4Splash";
inline constexpr const char* Round4End = "Round4End";
inline constexpr const char* GameComponentReset = "GameComponentReset";
inline constexpr const char* ScoreReset = "ScoreReset";

}  // namespace spl::scenes
