/*
 * Builds tweens that animate a node's properties through its own getters and setters, so every
 * step goes through the same clamping and redraw marking as a direct change. Most builders pass a
 * getter, a setter and an end value to one helper, which keys the tween by node address and
 * property id; punch and shake build theirs directly. Each tween also gets the owner of the node's
 * canvas, if there is one. The lambdas hold plain references to the node, so the destruction hook
 * must be connected before animated nodes are destroyed.
 */
#include "engine/ui/node_tweens.h"

#include "engine/anim/tweens.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
// Node animations belong to the scene of the node's canvas.
Tween Owned(Tween t, const Node& node) {
  // With a null owner the tween is returned without `SetOwner` being called.
  if (const void* owner = Canvas::OwnerOf(node)) t.SetOwner(owner);
  return t;
}

// Taking a `Node` reference makes the key the `Node` address even for a `Graphic`, the same
// pointer that `Node::Destroyed()` passes to `Tweens::Kill`.
template <typename Get, typename Set, typename V>
Tween Keyed(const Node& node, int property, Get get, Set set, V end, double seconds) {
  return Owned(Tweens::To(get, set, end, seconds).SetTarget(&node, property), node);
}
}  // namespace

// `SetAlpha` clamps each step, so an overshooting curve that yields 1.1 stores 1.
Tween DoFade(Node& n, float alpha, double s) {
  return Keyed(n, TWEEN_ALPHA, [&n] { return n.Alpha(); }, [&n](float v) { n.SetAlpha(v); }, alpha, s);
}
Tween DoAnchorPos(Node& n, Vec2 p, double s) {
  return Keyed(n, TWEEN_ANCHORED_POSITION, [&n] { return n.AnchoredPosition(); },
               [&n](Vec2 v) { n.SetAnchoredPosition(v); }, p, s);
}
// Shares its key with `DoAnchorPos` and `DoAnchorPosY`, so these replace one another. The setter
// rereads y at each step and so keeps changes made to it meanwhile.
Tween DoAnchorPosX(Node& n, float x, double s) {
  return Keyed(n, TWEEN_ANCHORED_POSITION, [&n] { return n.AnchoredPosition().x; },
               [&n](float v) { n.SetAnchoredPosition({v, n.AnchoredPosition().y}); }, x, s);
}
Tween DoAnchorPosY(Node& n, float y, double s) {
  return Keyed(n, TWEEN_ANCHORED_POSITION, [&n] { return n.AnchoredPosition().y; },
               [&n](float v) { n.SetAnchoredPosition({n.AnchoredPosition().x, v}); }, y, s);
}
Tween DoAnchorMin(Node& n, Vec2 a, double s) {
  return Keyed(n, TWEEN_ANCHOR_MIN, [&n] { return n.AnchorMin(); }, [&n](Vec2 v) { n.SetAnchorMin(v); }, a, s);
}
Tween DoAnchorMax(Node& n, Vec2 a, double s) {
  return Keyed(n, TWEEN_ANCHOR_MAX, [&n] { return n.AnchorMax(); }, [&n](Vec2 v) { n.SetAnchorMax(v); }, a, s);
}
Tween DoSizeDelta(Node& n, Vec2 size, double s) {
  return Keyed(n, TWEEN_SIZE, [&n] { return n.SizeDelta(); }, [&n](Vec2 v) { n.SetSizeDelta(v); }, size, s);
}
Tween DoScale(Node& n, Vec2 scale, double s) {
  return Keyed(n, TWEEN_SCALE, [&n] { return n.LocalScale(); }, [&n](Vec2 v) { n.SetLocalScale(v); }, scale, s);
}
Tween DoScale(Node& n, float scale, double s) { return DoScale(n, Vec2{scale, scale}, s); }
Tween DoRotate(Node& n, float degrees, double s) {
  return Keyed(n, TWEEN_ROTATION, [&n] { return n.Rotation(); }, [&n](float v) { n.SetRotation(v); }, degrees, s);
}
Tween DoRotateY(Node& n, float degrees, double s) {
  return Keyed(n, TWEEN_ROTATION_Y, [&n] { return n.RotationY(); }, [&n](float v) { n.SetRotationY(v); }, degrees, s);
}
Tween DoColor(Graphic& g, Color c, double s) {
  return Keyed(g, TWEEN_COLOR, [&g] { return g.GetColor(); }, [&g](Color v) { g.SetColor(v); }, c, s);
}
// Uses the same key as `DoColor`, so a colour tween and this one replace each other.
Tween DoColorAlpha(Graphic& g, float alpha, double s) {
  return Keyed(g, TWEEN_COLOR, [&g] { return g.GetColor().a; }, [&g](float v) { g.SetColorAlpha(v); }, alpha, s);
}
// The separate `TWEEN_PUNCH` key, shared with the shake, lets it start without replacing a running
// move, though both write the anchored position.
Tween DoPunchAnchorPos(Node& n, Vec2 punch, double s, int vibrato, float elasticity) {
  return Owned(Tweens::Punch([&n] { return n.AnchoredPosition(); }, [&n](Vec2 v) { n.SetAnchoredPosition(v); },
                             punch, s, vibrato, elasticity)
                   .SetTarget(&n, TWEEN_PUNCH),
               n);
}
Tween DoShakeAnchorPos(Node& n, float strength, double s, int vibrato) {
  return Owned(Tweens::Shake([&n] { return n.AnchoredPosition(); }, [&n](Vec2 v) { n.SetAnchoredPosition(v); },
                             strength, s, vibrato)
                   .SetTarget(&n, TWEEN_PUNCH),
               n);
}
void KillTweens(const Node& node, bool complete) { Tweens::Kill(&node, complete); }

// The static's initialiser runs only on the first call, so repeated calls add no second listener.
void ConnectNodeTweens() {
  static const bool connected = [] {
    Node::Destroyed().Connect([](const Node* n) { Tweens::Kill(n); });
    return true;
  }();
  (void)connected;
}

}  // namespace engine
