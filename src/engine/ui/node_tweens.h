// node_tweens.h — animations of nodes and graphics.
//
//   DoFade(panel, 0, 0.25).SetEase(Ease::Linear);
//   co_await DoAnchorPos(card, {0, -120}, 0.4).SetEase(Ease::OutBack);
//
// Each call starts a tween keyed by the node and the property it moves, so a
// new fade of a node replaces its running fade while its running move goes
// on; destroying a node ends its tweens (see `ConnectNodeTweens`). All values
// are in the node's own terms (anchored position, size delta, local scale,
// degrees). Without `SetEase` the animation service's default curve applies.
#pragma once
#include "engine/anim/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/node.h"

namespace engine {

// Property ids of node tweens (the second half of a tween's key).
enum NodeTweenProperty : int {
  TWEEN_ALPHA = 1,
  TWEEN_ANCHORED_POSITION,
  TWEEN_ANCHOR_MIN,
  TWEEN_ANCHOR_MAX,
  TWEEN_SIZE,
  TWEEN_SCALE,
  TWEEN_ROTATION,
  TWEEN_ROTATION_Y,
  TWEEN_COLOR,
  TWEEN_PUNCH,
};

Tween DoFade(Node& node, float alpha, double seconds);
Tween DoAnchorPos(Node& node, Vec2 position, double seconds);
Tween DoAnchorPosX(Node& node, float x, double seconds);
Tween DoAnchorPosY(Node& node, float y, double seconds);
Tween DoAnchorMin(Node& node, Vec2 anchor, double seconds);
Tween DoAnchorMax(Node& node, Vec2 anchor, double seconds);
Tween DoSizeDelta(Node& node, Vec2 size, double seconds);
Tween DoScale(Node& node, Vec2 scale, double seconds);
Tween DoScale(Node& node, float scale, double seconds);
Tween DoRotate(Node& node, float degrees, double seconds);
Tween DoRotateY(Node& node, float degrees, double seconds);
Tween DoColor(Graphic& graphic, Color color, double seconds);
// The alpha of a graphic's own colour (not the panel alpha).
Tween DoColorAlpha(Graphic& graphic, float alpha, double seconds);
// An elastic swing of the anchored position around where it is.
Tween DoPunchAnchorPos(Node& node, Vec2 punch, double seconds, int vibrato = 10, float elasticity = 1);
Tween DoShakeAnchorPos(Node& node, float strength, double seconds, int vibrato = 10);
// Kills every tween of the node (optionally jumping them to their end).
void KillTweens(const Node& node, bool complete = false);

// Makes a destroyed node's tweens end before its memory goes. Called once by
// the frame loop; harmless to call again.
void ConnectNodeTweens();

}  // namespace engine
