/*
 * Builds and fills the two pieces that show an estimate: a bar with a badge, and a number label.
 * `Add` creates the nodes, and `Init` then sets height and colour from the player. Heights are set
 * through anchors, as fractions of the parent, so they need no pixel size. A marker starts hidden
 * and appears when the sequence from `Show` runs, while a label is hidden by its own `Init`.
 */
#include "minigames/estimation_marker.h"

#include "engine/ui/ui.h"
#include "minigames/board_colors.h"
#include "minigames/estimate_rules.h"
#include "ui/player_pieces.h"

namespace spl {

using namespace engine;

EstimationMarker& EstimationMarker::Add(Node& group, std::string name) {
  Node& marker = ui::Group(group, std::move(name)).Active(false);
  marker.Place({0.5f, 0}, {0.5f, 0.5f}, {0, 0}, {WIDTH, ICON + BAR});
  Image& bar = ui::Box(marker, "Bar", Color::Hex(0xFFFFFF)).Rounded(BAR / 2);
  // Anchored to both edges of the marker with no extra width, the bar is as wide as the marker.
  // `Show` relies on this to grow it by its right anchor alone.
  bar.SetAnchors({0, 0.5f}, {1, 0.5f});
  bar.SetPivot({0, 0.5f});
  bar.SetSizeDelta({0, BAR});
  bar.SetShadow({Theme::Default().shadow, {0, -3}, 6, BAR / 2});
  Node& icon = ui::Group(marker, "Icon").With([](Node& n) {
    n.Place({0.5f, 0.5f}, {0.5f, 0}, {0, BAR / 2 + 4}, {ICON, ICON});
  });
  return marker.AddComponent<EstimationMarker>(marker, bar, icon);
}

EstimationMarker::EstimationMarker(Node& rect, Image& b, Node& icon)
    : rectTransform(rect), bar(b), playerIconContainer(icon) {}

// `x` is an offset from the group's centre. Visibility is left as it is.
void EstimationMarker::Init(float x, float normalizedY, const Player& player) {
  rectTransform.SetAnchors({0.5f, normalizedY}, {0.5f, normalizedY});
  rectTransform.SetAnchoredPosition({x, 0});
  bar.SetColor(player.Color);
  // A repeated call replaces the old badge instead of stacking a second one on it.
  if (playerIcon) playerIcon->Destroy();
  playerIcon = &PlayerBadge(playerIconContainer, "Badge", PlayerLooks::Of(player.Id), ICON);
  ui::Ref<Image>(static_cast<Image&>(*playerIcon)).Fill();
}

Sequence EstimationMarker::Show() {
  Sequence s = ui::Sequence(rectTransform);
  s.AppendCallback([this] {
    rectTransform.SetActive(true);
    // Scaled to nothing before the marker is drawn, since the badge's own tween starts 0.1 s in
    // and it would otherwise show at full size until then.
    playerIconContainer.SetLocalScale({0, 0});
  });
  // The bar grows from its left end, then the badge pops up on it.
  s.Join(DoAnchorMax(bar, {0, 0.5f}, 0.25).From());
  s.Insert(0.1, DoScale(playerIconContainer, 1.0f, 0.4).SetEase(Ease::OutBack));
  return s;
}

EstimationValue& EstimationValue::Add(Node& parent, std::string name, bool stretched) {
  Node& root = ui::Group(parent, std::move(name));
  if (stretched) {
    root.SetAnchors({0, 0}, {1, 0});
    root.SetPivot({0.5f, 0.5f});
    root.SetSizeDelta({0, HEIGHT});
  } else {
    root.Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {380, HEIGHT});
  }
  Image& background = ui::Box(root, "Background", Theme::Default().accent).Rounded(HEIGHT / 2).Fill();
  background.SetShadow({Theme::Default().shadow, {0, -4}, 10, HEIGHT / 2});
  Text& text = ui::Label(root, "Text", std::string(), TextStyle::Subhead).Fill(24, 0, 24, 0).Wrap(false).BestFit(44);
  return root.AddComponent<EstimationValue>(root, background, text);
}

// `rectTransform` and `canvasGroup` are the same node.
EstimationValue::EstimationValue(Node& rect, Image& b, Text& t)
    : rectTransform(rect), canvasGroup(rect), background(b), text(t) {}

void EstimationValue::Init(float normalizedY, const Player& player) {
  // Spans the parent's width, which suits a label added as stretched: its width delta is 0.
  rectTransform.SetAnchors({0, normalizedY}, {1, normalizedY});
  rectTransform.SetAnchoredPosition({0, 0});
  background.SetColor(player.Color);
  text.SetColor(TextOn(player.Color));
  rectTransform.SetActive(false);
}

void EstimationValue::Set(double v, int decimals, const std::string& unit) {
  // Keeps the number as given; only the text is cut to `decimals`.
  value = v;
  text.SetText(estimate::FormatEstimate(v, decimals, unit));
}

}  // namespace spl
