/*
 * Builds a tick or a cross from two rounded bars and animates it by changing their widths. `Add`
 * lays the bars out at full length and hides the icon; the constructor records those lengths, and
 * `Show` sets the widths to zero and grows them back. `Hide` leaves the widths alone, as the next
 * `Show` resets them.
 */
#include "ui/result_icon.h"

#include <cmath>

#include "app/shared/ui_fades.h"
#include "engine/anim/tweens.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

namespace {
struct Segment {
  Vec2 from, to;  // fractions of the icon's size, from its centre
};

// A stroke is a rounded bar whose pivot sits at its start, so growing its
// width draws it along the line.
Image& Stroke(Node& icon, const std::string& name, Segment seg, float size) {
  const float thickness = size * 0.16f;
  const Vec2 a{seg.from.x * size, seg.from.y * size}, b{seg.to.x * size, seg.to.y * size};
  const float dx = b.x - a.x, dy = b.y - a.y;
  // Example for size 100 and the cross's first stroke, from (-28, 28) to (28, -28): the thickness
  // is 16, the length 79.2 + 16 = 95.2 and the angle -45 degrees. The start moves back by 8 along
  // the line, to about (-33.7, 33.7).
  const float length = std::sqrt(dx * dx + dy * dy) + thickness;
  const float angle = std::atan2(dy, dx);
  // Start half a thickness before the point, so the round ends cover the joints.
  const Vec2 start{a.x - std::cos(angle) * thickness / 2, a.y - std::sin(angle) * thickness / 2};
  Image& stroke = ui::Box(icon, name, Color::Hex(0xFFFFFF)).Rounded(thickness / 2);
  stroke.Place({0.5f, 0.5f}, {0, 0.5f}, start, {length, thickness});
  stroke.SetRotation(angle * 180.0f / 3.14159265f);
  return stroke;
}
}  // namespace

ResultIcon& ResultIcon::Add(Node& parent, std::string name, Kind kind, float size) {
  Node& icon = ui::Group(parent, std::move(name)).NoHit();
  icon.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
  std::vector<Image*> strokes;
  if (kind == Kind::Tick) {
    // The first stroke ends where the second starts, so the two read as one line with a bend.
    strokes.push_back(&Stroke(icon, "Stroke0", {{-0.32f, 0.02f}, {-0.1f, -0.24f}}, size));
    strokes.push_back(&Stroke(icon, "Stroke1", {{-0.1f, -0.24f}, {0.34f, 0.28f}}, size));
  } else {
    strokes.push_back(&Stroke(icon, "Stroke0", {{-0.28f, 0.28f}, {0.28f, -0.28f}}, size));
    strokes.push_back(&Stroke(icon, "Stroke1", {{0.28f, 0.28f}, {-0.28f, -0.28f}}, size));
  }
  Fades::Init(icon, false);
  return icon.AddComponent<ResultIcon>(icon, std::move(strokes));
}

ResultIcon::ResultIcon(Node& canvasGroup, std::vector<Image*> strokes)
    : canvasGroup(canvasGroup), strokes(std::move(strokes)) {
  // Measured now, while the bars still have their full width; after a `Show` has begun the widths
  // are no guide. `this->` is needed because the parameter of the same name has been moved from.
  for (Image* s : this->strokes) lengths_.push_back(s->SizeDelta().x);
}

ResultIcon::~ResultIcon() { Tweens::Kill(this); }

void ResultIcon::Init(const Color& color) {
  for (Image* s : strokes) s->SetColor(color);
}

Sequence ResultIcon::Show() {
  Sequence s = Tweens::NewSequence();
  Node* panel = &canvasGroup;
  std::vector<Image*> parts = strokes;
  // Done as a step of the sequence, not at the call, so an icon whose sequence is queued behind
  // others stays hidden until its turn. Zeroing all the bars at once keeps the second from
  // standing there complete while the first is drawn.
  s.AppendCallback([panel, parts] {
    panel->SetActive(true);
    for (Image* p : parts) p->SetSizeDelta({0, p->SizeDelta().y});
  });
  s.Join(DoFade(canvasGroup, 1, 0.25).SetEase(Ease::Linear));
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    Image* p = strokes[i];
    const float full = lengths_[i];
    s.Append(Tweens::FromTo([p] { return p->SizeDelta().x; }, [p](float w) { p->SetSizeDelta({w, p->SizeDelta().y}); },
                            0.0f, full, 0.25)
                 .SetEase(Ease::OutQuad)
                 .SetTarget(p, TWEEN_SIZE));
  }
  return s;
}

Tween ResultIcon::Hide() {
  Node* panel = &canvasGroup;
  // Deactivated only when the fade has ended, or the icon would vanish at once.
  return DoFade(canvasGroup, 0, 0.25).SetEase(Ease::Linear).OnComplete([panel] { panel->SetActive(false); });
}

}  // namespace spl
