// ui_layout.h — moving a rectangle's anchors or pivot without moving it,
// and setting one coordinate of its anchored position.
#pragma once
#include "engine/ui/node.h"
#include "game/player.h"

namespace spl::Layout {

// Sets both anchors and restores the world position the rectangle had.
void SetAnchors(engine::Node& rect, float minX, float minY, float maxX, float maxY);
// Sets the pivot and shifts the anchored position so that the rectangle
// stays where it was.
void SetPivot(engine::Node& rect, float x, float y);
void SetX(engine::Node& rect, float x);
void SetY(engine::Node& rect, float y);

// Turns the screen towards the player's seat when automatic rotation is on:
// a seat in the lower half of the screen gets the default orientation, one
// in the upper half the opposite (portrait <-> portrait upside down).
void SetScreenOrientation(const Player& player);
// Back to the game's default orientation (quitting a game, the menus).
void ResetScreenOrientation();
// Whether the screen is turned away from the game's default orientation
// (towards a player on the far side). A screen that draws pieces at the
// players' seats turns their container by 180 degrees then, so each piece
// stays in front of its player (`KeepAtSeats`).
bool IsScreenTurned();
void KeepAtSeats(engine::Node& container);
// The setting "turn towards the player" (the settings screen switches it).
void SetAutoRotate(bool on);
bool AutoRotate();

}  // namespace spl::Layout
