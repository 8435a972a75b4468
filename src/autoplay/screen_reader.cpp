/*
 * Answers questions about the live screen: which node a path names, whether it can be seen or
 * pressed, and what text it carries. No state is kept, so each call looks through the canvases
 * again. The path overloads resolve with Find and hand the node, or null, to the node overloads,
 * which turn null into false or an empty string.
 */
#include "autoplay/screen_reader.h"

#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace spl::autoplay {

using engine::Node;

std::string ActiveScene() {
  engine::Scene* s = engine::SceneManager::Active();
  return s ? s->Name() : std::string();
}

// "Quiz/Screen/Game" splits into the canvas "Quiz" and the rest "Screen/Game". When a canvas of
// that name lacks the rest, the search goes on, since another canvas may share the name.
Node* Find(const std::string& path) {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (engine::Canvas* c : engine::Canvas::All()) {
    if (c->Name() != head) continue;
    if (slash == std::string::npos) return c;
    if (Node* n = c->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

namespace {
Node* Named(Node& n, const std::string& name) {
  for (std::size_t i = 0; i < n.ChildCount(); ++i) {
    Node* c = n.Child(i);
    if (c->Name() == name) return c;
    if (Node* found = Named(*c, name)) return found;
  }
  return nullptr;
}
}  // namespace

Node* FindBelow(const std::string& path, const std::string& name) {
  Node* root = Find(path);
  return root ? Named(*root, name) : nullptr;
}

bool Shown(const Node* node) {
  return node && !node->IsDestroyPending() && node->ActiveInHierarchy() && node->AlphaInHierarchy() > 0.5f;
}
bool Shown(const std::string& path) { return Shown(Find(path)); }

// The fractions are taken within the local rectangle, whose origin need not be zero: x -50 and
// width 100 at 0.5 gives 0. A hit on a descendant counts, such as a label inside a button.
bool TouchableAt(const Node* target, const Node* at, float fractionX, float fractionY) {
  if (!Shown(target) || !target->InteractableInHierarchy() || !at) return false;
  const engine::EventSystem* events = engine::EventSystem::Current();
  if (!events) return false;
  const engine::Rect r = at->LocalRect();
  const Node* hit = events->Raycast(at->LocalToScreen({r.x + r.width * fractionX, r.y + r.height * fractionY}));
  return hit && (hit == target || target->IsAncestorOf(hit));
}

bool Touchable(const Node* node) { return TouchableAt(node, node, 0.5f, 0.5f); }
bool Touchable(const std::string& path) { return Touchable(Find(path)); }

namespace {
const engine::Text* FirstText(const Node& node) {
  if (const auto* t = dynamic_cast<const engine::Text*>(&node)) return t;
  for (std::size_t i = 0; i < node.ChildCount(); ++i)
    if (const engine::Text* t = FirstText(*node.Child(i))) return t;
  return nullptr;
}
}  // namespace

std::string TextOf(const Node* node) {
  const engine::Text* t = node ? FirstText(*node) : nullptr;
  return t ? t->GetText() : std::string();
}
std::string TextOf(const std::string& path) { return TextOf(Find(path)); }

}  // namespace spl::autoplay
