/*
 * Loads the players' looks from JSON and builds the widgets that show them. `LoadFile` fills a
 * single shared list, which `Of` searches by id; callers pass the look they get to the builders.
 * The badge is the common piece: the buzzer and the score bar both contain one, and its symbol
 * takes its colour from `ReadableOn`. Colours and symbols are copied into the widgets as they are
 * built, so loading another file does not restyle widgets that exist.
 */
#include "ui/player_pieces.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"
#include "engine/render/shapes.h"
#include "engine/ui/ui.h"

namespace spl {

using namespace engine;

namespace {

// Empty until `LoadFile` succeeds; `Of` then answers every id with its grey fallback.
std::vector<PlayerLook>& Looks() {
  static std::vector<PlayerLook> looks;
  return looks;
}

// A disc with a centred symbol; Lato draws the geometric symbols.
Text& Symbol(Node& disc, const std::string& symbol, float size) {
  return ui::Label(disc, "Symbol", symbol, TextStyle::Button)
      .Fill()
      .FontSize(size)
      .Wrap(false)
      .With([](Text& t) { t.SetFont(Font::Lato()); });
}

// Relative luminance (sRGB), as the contrast rules define it.
float Luminance(const Color& c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace

std::optional<std::vector<PlayerLook>> PlayerLooks::Parse(const std::string& text, const std::string& fileName,
                                                          std::string* error) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  const nlohmann::json* players = root.is_object() ? r.Member(root, "players", "players", true) : nullptr;
  if (!players || !players->is_array() || players->empty()) {
    r.Fail("players", "must be a list of player looks");
    return std::nullopt;
  }
  std::vector<PlayerLook> looks;
  for (std::size_t i = 0; i < players->size(); ++i) {
    const nlohmann::json& p = (*players)[i];
    const std::string where = "players[" + std::to_string(i) + "]";
    if (!p.is_object()) {
      r.Fail(where, "must be an object");
      // Leaves the loop only; the failure just recorded makes the check after it return nothing.
      break;
    }
    PlayerLook look;
    look.id = r.Int(p, "id", where, 0, 63);
    look.color = r.Color(p, "color", where);
    look.symbol = r.String(p, "symbol", where);
    look.nameLocalizationKey = r.String(p, "nameLocalizationKey", where);
    // Ids must be unique because `Of` returns the first match, so a second look with the same id
    // would never be shown.
    if (r.ok && std::any_of(looks.begin(), looks.end(), [&](const PlayerLook& l) { return l.id == look.id; }))
      r.Fail(where + ".id", "is used twice");
    looks.push_back(std::move(look));
  }
  if (!r.ok) return std::nullopt;
  return looks;
}

bool PlayerLooks::LoadFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  auto looks = text ? Parse(*text, path, error) : std::nullopt;
  if (!looks) return false;
  // Replaced only after the whole file has parsed, so a bad file leaves the earlier looks in
  // force. References handed out by `Of` and `All` before this point must not be used for their
  // old elements afterwards.
  Looks() = std::move(*looks);
  return true;
}

const PlayerLook& PlayerLooks::Of(int id) {
  for (const PlayerLook& l : Looks())
    if (l.id == id) return l;
  // Static, so that the returned reference outlives the call. The id -1 cannot clash with a loaded
  // look, whose ids run from 0 to 63.
  static const PlayerLook unknown{-1, Color::Hex(0x9A8C7A), "●", ""};
  return unknown;
}

const std::vector<PlayerLook>& PlayerLooks::All() { return Looks(); }

Color ReadableOn(const Color& fill) {
  // White wins while it gives the better contrast: (1.05) / (L + 0.05) against
  // (L + 0.05) / (Ldark + 0.05).
  const float l = Luminance(fill);
  const float dark = Luminance(Theme::Default().text);
  // Example with a text luminance of 0.02: a fill of 0.1 gives white 1.05 / 0.15 = 7 against 0.15
  // / 0.07 = 2.1, so white; a fill of 0.6 gives 1.6 against 9.3, so the dark text. A tie goes to
  // white.
  return 1.05f / (l + 0.05f) >= (l + 0.05f) / (dark + 0.05f) ? Color{1, 1, 1, 1} : Theme::Default().text;
}

Image& PlayerBadge(Node& parent, std::string name, const PlayerLook& look, float size) {
  Image& badge = ui::Box(parent, std::move(name), look.color).Sprite(Shapes::Disc(size)).Size(size, size);
  badge.SetType(ImageType::Sliced);
  // The last value, half the size, makes the shadow as round as the disc: 48 for a badge of 96.
  badge.SetShadow({Theme::Default().shadow, {0, -4}, 10, size / 2});
  Symbol(badge, look.symbol, size * 0.5f).SetColor(ReadableOn(look.color));
  return badge;
}

Button& PlayerBuzzer(Node& parent, std::string name, const PlayerLook& look, const std::string& playerName) {
  Button& buzzer = ui::IconButton(parent, std::move(name), look.symbol).Size(240, 300);
  buzzer.SetColor({1, 1, 1, 0});  // the disc below is the picture; the whole area takes the tap
  buzzer.SetShadow({});
  // The badge brings its own symbol, so the icon button's label would draw it a second time.
  if (Text* label = ui::LabelOf(buzzer)) label->Destroy();
  Image& disc = PlayerBadge(buzzer, "Disc", look, 240);
  ui::Ref<Image>(disc).At(ui::Anchor::Top);
  // The disc takes the top 240 of the button's 300 units, which leaves just these 60 for the name.
  ui::Label(buzzer, "Name", playerName, TextStyle::Body).At(ui::Anchor::Bottom).Size(320, 60).Bold().Wrap(false)
      .BestFit(36);
  return buzzer;
}

ScoreBar& ScoreBar::Add(Node& parent, std::string name, const PlayerLook& look, const std::string& playerName) {
  const Theme& theme = Theme::Default();
  auto row = ui::Row(parent, {.spacing = 20, .align = TextAlign::MiddleLeft}, std::move(name)).Height(110);
  PlayerBadge(row, "Badge", look, 90);
  ui::Label(row, "Name", playerName).Width(220).Grow(0).Wrap(false).Align(TextAlign::MiddleLeft).BestFit(36);
  Image& track = ui::Box(row, "Track", theme.track).Rounded(24).Height(48).Grow(1);
  Image& fill = ui::Box(track, "Fill", look.color).Rounded(24).Fill();
  // The right edge is an anchor, a fraction of the track's width, so the bar keeps its proportion
  // however wide the row makes the track. It starts at 0, an empty bar, to match the "0" in the
  // label.
  fill.SetAnchorMax({0, 1});
  Text& value = ui::Label(row, "Value", std::string("0"), TextStyle::Subhead).Width(120).Grow(0)
                    .Align(TextAlign::MiddleRight).Wrap(false);
  return row->AddComponent<ScoreBar>(fill, value);
}

void ScoreBar::Set(int score, int maxScore) {
  // The bar is clamped but the label is not: 5 of 20 fills a quarter, 25 of 20 fills the whole
  // track and still reads "25". A maximum of 0 or less gives an empty bar instead of a division by
  // zero.
  const float f = maxScore > 0 ? std::clamp(static_cast<float>(score) / static_cast<float>(maxScore), 0.0f, 1.0f) : 0;
  fill.SetAnchorMax({f, 1});
  fill.SetActive(f > 0);
  value.SetText(std::to_string(score));
}

const char* JokerSymbol(int jokerId) {
  static const char* const symbols[] = {"½", "?", "↻"};
  return symbols[std::clamp(jokerId, 0, 2)];
}

Button& JokerButton(Node& parent, std::string name, int jokerId, bool used) {
  const Theme& theme = Theme::Default();
  // Clamped here as well as in `JokerSymbol`, because the id also forms the name's key: 5 becomes
  // 2 and uses "Joker.Name2".
  const int id = std::clamp(jokerId, 0, 2);
  Button& token = ui::IconButton(parent, std::move(name), JokerSymbol(id), ui::ButtonKind::Secondary).Size(170, 230);
  token.SetColor({1, 1, 1, 0});
  token.SetShadow({});
  if (Text* label = ui::LabelOf(token)) label->Destroy();
  Image& disc = ui::Box(token, "Disc", used ? theme.track : theme.secondary).Sprite(Shapes::Disc(150))
                    .At(ui::Anchor::Top).Size(150, 150);
  disc.SetType(ImageType::Sliced);
  disc.SetShadow({theme.shadow, {0, -4}, 10, 75});
  Symbol(disc, JokerSymbol(id), 76);
  ui::Label(token, "Name", ui::Key("Joker.Name" + std::to_string(id)), TextStyle::Caption)
      .At(ui::Anchor::Bottom)
      .Size(260, 64)
      .Wrap(false)
      .BestFit(36)
      .Tint(used ? theme.mutedText : theme.text);
  // `used` is applied only while building: disc colour, name tint and this switch are set
  // together, and a change of state has to cover all three.
  token.SetInteractable(!used);
  return token;
}

}  // namespace spl
