// screen_reader.h — what the bot sees: the active screen, nodes by their
// path of names ("Quiz/Screen/Game/Next", the first part is a canvas), and
// whether a player could see and touch them.
#pragma once
#include <string>

namespace engine {
class Node;
}

namespace spl::autoplay {

// The active scene's name ("" while there is none).
std::string ActiveScene();

// The node at `path` among the live canvases, or null.
engine::Node* Find(const std::string& path);

// The first node named `name` below the node at `path` (depth first, in
// drawing order), or null: for pieces that a screen moves from one parent
// to another (a marker put on a seat).
engine::Node* FindBelow(const std::string& path, const std::string& name);

// Active, and visible all the way up (every panel above it more than half
// opaque): what a player sees. False for null.
bool Shown(const engine::Node* node);
bool Shown(const std::string& path);

// Shown, interactable all the way up, and the topmost thing under its
// centre is the node or lies inside it (no card or fade over it): what a
// finger can press. False for null.
bool Touchable(const engine::Node* node);
bool Touchable(const std::string& path);

// Whether a finger at `fraction` of the rectangle of `at` ((0, 0) its lower
// left, (1, 1) its upper right corner) touches `target` (or something
// inside it): a press beside a node's centre, where a card may still cover it.
bool TouchableAt(const engine::Node* target, const engine::Node* at, float fractionX, float fractionY);

// The text a label shows (the node itself or its first text below it); ""
// when there is none.
std::string TextOf(const engine::Node* node);
std::string TextOf(const std::string& path);

}  // namespace spl::autoplay
