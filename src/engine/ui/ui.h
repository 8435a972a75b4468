// ui.h — the screen author's header: a screen laid out in a few lines that
// read top to bottom like the screen.
//
//   auto card = ui::Panel(canvas, "Card").At(ui::Anchor::Center).Size(960, 1500);
//   auto col = ui::Column(card, {.padding = 60, .spacing = 24});
//   ui::Label(col, "Headline", ui::Key("Terms.Headline"), TextStyle::Headline);
//   ui::Label(col, "Text", ui::Key("Terms.Text")).Height(260);
//   ui::Spacer(col);
//   ui::Button(col, "Next", ui::Key("General.Next")).OnClick([this] { OnNextClick(); });
//
// INDEX
//   1. Handles ............ Ref<T>: what every builder returns; setters chain
//   2. Placing ............ Anchor presets, At, Size, Width, Height, Fill
//   3. Layout ............. Column, Row, Spacer, Group
//   4. Texts .............. Key, Label, TextStyle (theme.h), SetKeyBinder
//   5. Pictures, panels ... Panel, Picture, Box, Background
//   6. Controls ........... Button, Checkbox, Switch, Slider, Field, List
//   7. Animation .......... Sequence owned by the node's scene; DoFade & co
//                           (node_tweens.h); the app's fades (app/shared/ui_fades.h)
//   8. Drag and drop ...... OnDrop, Draggable (event_system.h)
//   9. Components ......... Node::AddComponent / GetComponent (node.h)
//
// Conventions
//   - Every builder adds the node as the LAST child of `parent` (drawn on top)
//     and returns a Ref to it: a small handle that chains (`.Bold()`) and
//     converts to the node (`Text& t = ui::Label(...);`). Keep it by value
//     (`auto col = ui::Column(...)`) and pass it wherever a parent goes.
//   - Sizes are canvas units of the 1080 x 1920 portrait canvas.
//   - Inside a Column or Row the group places and sizes the children: Size,
//     Width and Height then mean the preferred size there; Grow() takes a
//     share of the space that is left. Labels fill the width by default.
//   - Texts come from the localization table by key (Key); a plain string is
//     shown as it stands (names the players typed, numbers).
//   - Animations of a node on a scene's canvas belong to that scene and die
//     with it; Sequence(node) makes a sequence that does the same.
#pragma once
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/render/sprite.h"
#include "engine/text/composite_format.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

// ============================================================================
// 2. Placing (used by the handles below)
// ============================================================================

// Where a node sits in its parent: the anchor point and the node's own pivot
// are the same point (TopLeft puts the node's top-left corner at the parent's
// top-left corner). The *Stretch presets span the parent along one axis.
enum class Anchor {
  TopLeft, Top, TopRight,
  Left, Center, Right,
  BottomLeft, Bottom, BottomRight,
  TopStretch,     // full width, at the top
  MiddleStretch,  // full width, centred vertically
  BottomStretch,  // full width, at the bottom
  Stretch,        // fills the parent
};

// ============================================================================
// 1. Handles
// ============================================================================

template <typename T>
class Ref {
 public:
  Ref(T& node) : node_(&node) {}  // NOLINT: a handle converts from its node

  T& Get() const { return *node_; }
  T* operator->() const { return node_; }
  T& operator*() const { return *node_; }
  operator T&() const { return *node_; }  // NOLINT: `Text& t = ui::Label(...)`
  template <typename U>
    requires std::derived_from<T, U>
  operator Ref<U>() const {  // NOLINT
    return Ref<U>(*node_);
  }

  // ---- any node
  // Anchor and pivot at the preset; `offset` moves it from there (y up).
  Ref& At(Anchor anchor, Vec2 offset = {}) {
    Place(*node_, anchor, offset);
    return *this;
  }
  Ref& Pos(float x, float y) {
    node_->SetAnchoredPosition({x, y});
    return *this;
  }
  Ref& Pivot(float x, float y) {
    node_->SetPivot({x, y});
    return *this;
  }
  // The size; in a layout group the size the node asks for (the group
  // decides). Outside a group, a node stretched along an axis stops
  // stretching there.
  Ref& Size(float w, float h) {
    SetWidth(*node_, w);
    SetHeight(*node_, h);
    return *this;
  }
  Ref& Width(float w) {
    SetWidth(*node_, w);
    return *this;
  }
  Ref& Height(float h) {
    SetHeight(*node_, h);
    return *this;
  }
  // In a column or row: take a share of the space left along the group's
  // axis (0: keep the preferred size); across it a growing child fills the
  // group. Outside a group: both axes.
  Ref& Grow(float weight = 1) {
    GrowAlongGroup(*node_, weight);
    return *this;
  }
  // A layout group leaves this node where it is put.
  Ref& IgnoreLayout() {
    node_->Layout().ignoreLayout = true;
    return *this;
  }
  // Fills the parent, inset by the given margins.
  Ref& Fill(float left = 0, float bottom = 0, float right = 0, float top = 0) {
    node_->FillParent(left, bottom, right, top);
    return *this;
  }
  Ref& Scale(float s) {
    node_->SetLocalScale({s, s});
    return *this;
  }
  Ref& Rotation(float degrees) {
    node_->SetRotation(degrees);
    return *this;
  }
  Ref& Alpha(float a) {
    node_->SetAlpha(a);
    return *this;
  }
  Ref& Active(bool on) {
    node_->SetActive(on);
    return *this;
  }
  // Hidden as a panel starts: inactive, transparent, not interactive (the
  // app's fades show it).
  Ref& Hidden() {
    node_->SetActive(false);
    node_->SetAlpha(0);
    node_->SetInteractable(false);
    return *this;
  }
  Ref& Interactable(bool on) {
    node_->SetInteractable(on);
    return *this;
  }
  Ref& Clip() {
    node_->SetClipChildren(true);
    return *this;
  }
  // Touches pass through this node (not its children).
  Ref& NoHit() {
    node_->SetRaycastTarget(false);
    return *this;
  }
  Ref& Name(std::string name) {
    node_->SetName(std::move(name));
    return *this;
  }
  // Runs `fn` on the node: the escape hatch for what has no setter here.
  template <typename Fn>
  Ref& With(Fn&& fn) {
    fn(*node_);
    return *this;
  }
  // Drop target: `fn` receives every drag that ends over this node
  // (`e.pointerDrag` is what was dragged).
  Ref& OnDrop(std::function<void(PointerEvent&)> fn) {
    node_->Events().drop.Connect(std::move(fn));
    return *this;
  }

  // ---- graphics (images and texts)
  Ref& Tint(const Color& c)
    requires std::derived_from<T, Graphic>
  {
    node_->SetColor(c);
    return *this;
  }

  // ---- texts
  Ref& Style(TextStyle style)
    requires std::derived_from<T, engine::Text>
  {
    ApplyStyle(*node_, style);
    return *this;
  }
  Ref& Align(TextAlign align)
    requires std::derived_from<T, engine::Text>
  {
    node_->SetAlignment(align);
    return *this;
  }
  Ref& FontSize(float size)
    requires std::derived_from<T, engine::Text>
  {
    node_->SetFontSize(size);
    return *this;
  }
  Ref& Bold()
    requires std::derived_from<T, engine::Text>
  {
    node_->SetStyle(FontStyle::Bold);
    return *this;
  }
  Ref& Wrap(bool on)
    requires std::derived_from<T, engine::Text>
  {
    node_->SetWrap(on);
    return *this;
  }
  // Shrinks the font down to `minSize` when the text does not fit.
  Ref& BestFit(float minSize)
    requires std::derived_from<T, engine::Text>
  {
    node_->SetBestFit(minSize);
    return *this;
  }

  // ---- images
  Ref& Sprite(engine::Sprite sprite)
    requires std::derived_from<T, Image>
  {
    node_->SetSprite(std::move(sprite));
    return *this;
  }
  Ref& KeepAspect()
    requires std::derived_from<T, Image>
  {
    node_->SetPreserveAspect(true);
    return *this;
  }
  // A rounded rectangle of the given corner radius (9-sliced, tintable).
  Ref& Rounded(float radius)
    requires std::derived_from<T, Image>
  {
    RoundImage(*node_, radius);
    return *this;
  }

  // ---- buttons
  Ref& OnClick(std::function<void()> fn)
    requires std::derived_from<T, engine::Button>
  {
    node_->onClick.Connect(std::move(fn));
    return *this;
  }

  // ---- toggles
  // Sets the state and tells the toggle's own listeners (its look follows);
  // listeners connected later in the chain do not hear it.
  Ref& On(bool on)
    requires std::derived_from<T, Toggle>
  {
    node_->SetIsOn(on);
    return *this;
  }
  Ref& OnChange(std::function<void(bool)> fn)
    requires std::derived_from<T, Toggle>
  {
    node_->onValueChanged.Connect(std::move(fn));
    return *this;
  }
  Ref& Group(ToggleGroup& group)
    requires std::derived_from<T, Toggle>
  {
    node_->SetGroup(&group);
    return *this;
  }

  // ---- sliders
  Ref& Range(float min, float max, bool wholeNumbers = false)
    requires std::derived_from<T, engine::Slider>
  {
    node_->SetRange(min, max);
    node_->SetWholeNumbers(wholeNumbers);
    return *this;
  }
  Ref& Value(float v)
    requires std::derived_from<T, engine::Slider>
  {
    node_->SetValue(v);
    return *this;
  }
  Ref& OnChange(std::function<void(float)> fn)
    requires std::derived_from<T, engine::Slider>
  {
    node_->onValueChanged.Connect(std::move(fn));
    return *this;
  }

  // ---- text fields
  Ref& Content(ContentType type)
    requires std::derived_from<T, InputField>
  {
    node_->SetContentType(type);
    return *this;
  }
  Ref& Limit(int characters)
    requires std::derived_from<T, InputField>
  {
    node_->SetCharacterLimit(characters);
    return *this;
  }
  Ref& OnEndEdit(std::function<void(const std::string&)> fn)
    requires std::derived_from<T, InputField>
  {
    node_->onEndEdit.Connect(std::move(fn));
    return *this;
  }

 private:
  static void Place(Node& n, Anchor anchor, Vec2 offset);
  static void SetWidth(Node& n, float w);
  static void SetHeight(Node& n, float h);
  static void ApplyStyle(engine::Text& t, TextStyle style);
  static void RoundImage(Image& image, float radius);
  static void GrowAlongGroup(Node& n, float weight);
  T* node_;
};

// The shared bodies of the Ref setters (one copy, whatever T is).
void PlaceAt(Node& n, Anchor anchor, Vec2 offset);
void SetPreferredWidth(Node& n, float w);
void SetPreferredHeight(Node& n, float h);
void ApplyTextStyle(engine::Text& t, TextStyle style, const Theme& theme = Theme::Default());
void MakeRounded(Image& image, float radius);
void SetGrow(Node& n, float weight);

template <typename T>
void Ref<T>::Place(Node& n, Anchor anchor, Vec2 offset) { PlaceAt(n, anchor, offset); }
template <typename T>
void Ref<T>::SetWidth(Node& n, float w) { SetPreferredWidth(n, w); }
template <typename T>
void Ref<T>::SetHeight(Node& n, float h) { SetPreferredHeight(n, h); }
template <typename T>
void Ref<T>::ApplyStyle(engine::Text& t, TextStyle style) { ApplyTextStyle(t, style); }
template <typename T>
void Ref<T>::RoundImage(Image& image, float radius) { MakeRounded(image, radius); }
template <typename T>
void Ref<T>::GrowAlongGroup(Node& n, float weight) { SetGrow(n, weight); }

// ============================================================================
// 3. Layout
// ============================================================================

struct Spacing {
  float padding = 0;    // on every side ...
  float spacing = 0;    // between children
  std::optional<engine::Padding> pad;  // ... or per side (wins over `padding`)
  TextAlign align = TextAlign::UpperCenter;  // where children go when there is room
  bool fit = false;     // the group takes its content's size along its axis (list contents)
};

// A column that fills its parent (use At/Size to place it otherwise) and
// stacks its children from the top. Children get their preferred height and
// fill the width when they are flexible (labels are), else their preferred
// width, centred.
Ref<VerticalLayoutGroup> Column(Node& parent, Spacing spacing = {}, std::string name = "Column");
// The same from left to right.
Ref<HorizontalLayoutGroup> Row(Node& parent, Spacing spacing = {}, std::string name = "Row");
// Fixed space in a column or row; without a size it takes what is left.
Ref<Node> Spacer(Node& parent, float size = -1);
// A plain node that fills its parent: a panel to fade in and out, a group
// of children placed by hand.
Ref<Node> Group(Node& parent, std::string name);

// ============================================================================
// 4. Texts
// ============================================================================

// A text from the localization table, by its dotted key. With arguments the
// text is a format string ("{0}"); `Upper` capitalises (German rules). The
// fallback is shown only while no table is loaded (the loading screen's
// built-in wording) — a key missing from a loaded table shows nothing.
struct Key {
  explicit Key(std::string key) : key(std::move(key)) {}
  Key(std::string key, std::vector<FormatArg> arguments) : key(std::move(key)), arguments(std::move(arguments)) {}
  Key& Upper() & {
    upperCase = true;
    return *this;
  }
  Key&& Upper() && { return std::move(Upper()); }
  Key& Fallback(std::string text) & {
    fallback = std::move(text);
    return *this;
  }
  Key&& Fallback(std::string text) && { return std::move(Fallback(std::move(text))); }

  std::string key;
  std::optional<std::vector<FormatArg>> arguments;
  bool upperCase = false;
  std::string fallback;
};

// Binds a text element to a key. The app's localization installs the binder
// (it attaches a component that follows the key, its arguments and fresh
// tables); without one the element shows the key's fallback.
using KeyBinder = std::function<void(engine::Text&, const Key&)>;
void SetKeyBinder(KeyBinder binder);
void Bind(engine::Text& text, const Key& key);

// A text label in a theme style (default Body).
Ref<engine::Text> Label(Node& parent, std::string name, const Key& key, TextStyle style = TextStyle::Body);
// A label that shows `text` as it stands (a player's name, a number).
Ref<engine::Text> Label(Node& parent, std::string name, std::string text, TextStyle style = TextStyle::Body);

// ============================================================================
// 5. Pictures and panels
// ============================================================================

// The warm paper gradient over the whole parent, behind what follows.
Ref<Image> Background(Node& parent);
// A rounded card with a soft shadow (960 x 600 until sized).
Ref<Image> Panel(Node& parent, std::string name);
// A picture; keeps its aspect inside its rectangle.
Ref<Image> Picture(Node& parent, std::string name, engine::Sprite sprite);
// A plain coloured rectangle (rounded with .Rounded(r)); no touches.
Ref<Image> Box(Node& parent, std::string name, const Color& color);

// A message on a card: headline ("Headline"), text ("Text", the rest of the
// height) and a column for the buttons at the bottom ("Buttons"); place and
// size the card with `card`. Used for notices and error panels.
struct MessageParts {
  Ref<Image> card;
  Ref<engine::Text> headline;
  Ref<engine::Text> text;
  Ref<VerticalLayoutGroup> buttons;
};
MessageParts MessagePanel(Node& parent, std::string name, const Key& headline, const Key& text);

// ============================================================================
// 6. Controls
// ============================================================================

enum class ButtonKind {
  Primary,    // the screen's main action: vermillion
  Secondary,  // another way on: blue
  Quiet,      // back, cancel, "later": light, dark text
};

// A big rounded button (640 x 150) with a centred label (child "Label").
Ref<engine::Button> Button(Node& parent, std::string name, const Key& label, ButtonKind kind = ButtonKind::Primary);
// The same with a label that is not in the table (the engine's own sample).
Ref<engine::Button> Button(Node& parent, std::string name, std::string label, ButtonKind kind = ButtonKind::Primary);
// A round icon button (130 x 130) with a symbol drawn as text ("⚙", "?", "×").
Ref<engine::Button> IconButton(Node& parent, std::string name, std::string symbol,
                               ButtonKind kind = ButtonKind::Quiet);
// A check box with a label (child "Label"), the whole row takes the tap.
Ref<Toggle> Checkbox(Node& parent, std::string name, const Key& label);
Ref<Toggle> Checkbox(Node& parent, std::string name, std::string label);
// An on/off switch (170 x 96).
Ref<Toggle> Switch(Node& parent, std::string name);
// A horizontal slider (700 x 90).
Ref<engine::Slider> Slider(Node& parent, std::string name);
// A one-line text field (840 x 130) with a placeholder text.
Ref<InputField> Field(Node& parent, std::string name, const Key& placeholder,
                      ContentType type = ContentType::Standard);
Ref<InputField> Field(Node& parent, std::string name, std::string placeholder,
                      ContentType type = ContentType::Standard);
// A vertical list that scrolls; add its items to `->Content()`.
Ref<ScrollView> List(Node& parent, std::string name);

// The label text element of a button made above (nullptr for others).
engine::Text* LabelOf(Node& control);

// ============================================================================
// 7. Animation
// ============================================================================

// An empty sequence owned by the scene of `node`'s canvas, so it dies with
// that scene even when it animates things outside the node.
engine::Sequence Sequence(const Node& node);

// ============================================================================
// 8. Drag and drop
// ============================================================================

// Makes `node` follow the finger while it is dragged; `onDropped` gets the
// node that handled the drop (nullptr: dropped elsewhere). The node keeps
// where it was let go; move it back or on from the callback.
void Draggable(Node& node, std::function<void(Node* dropTarget)> onDropped = nullptr);

}  // namespace engine::ui
