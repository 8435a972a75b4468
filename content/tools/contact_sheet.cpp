// spielleiter-contact-sheet — draws the pictures of the built content onto a
// few PNG sheets, so a person can look at all of them at once.
//
//   spielleiter-contact-sheet [--server <build>/content-server/Android]
//                             [--config <build>/data/config] [--out <build>/contact-sheets]
//                             [--seed N] [--all 1]
//
// It reads the bundles the content build writes and, for every content set of
// the configuration's game.json, draws headless (12 random rows, or every row
// with --all 1):
//   seeit-<id>.png  a Regular set's SeeIt: FullView and DetailView side by
//                   side, labelled with id and answer (seeit.png for the base
//                   game, whose id is empty);
//   emoji-<id>.png  an Emoji set's SeeIt: the emoji sprite on the set's
//                   background, with id and answer;
//   maps.png        every PinIt map, each with a dot (and the row's id) on the
//                   place of every PinIt row of every set that uses it (as the
//                   game projects it), so a map drawn upside down or shifted
//                   shows at once; map-<name>.png holds each map alone.
// The seed is printed so a sheet can be drawn again. Exit status 1 when a
// bundle, database or picture cannot be read (the message says which).
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/bundle.h"
#include "engine/render/bitmap.h"
#include "engine/render/font.h"
#include "engine/render/painter.h"
#include "engine/render/utf8.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Rect;
using Row = std::map<std::string, std::string>;

constexpr double kPi = 3.14159265358979323846;

struct Options {
  fs::path server = fs::path(SPL_BUILD_DIR) / "content-server" / "Android";
  fs::path config = fs::path(SPL_BUILD_DIR) / "data" / "config";
  fs::path out = fs::path(SPL_BUILD_DIR) / "contact-sheets";
  unsigned seed = std::random_device{}();
  bool all = false;
};

struct ContentSet {
  std::string id;
  bool emoji = false;
};

int Fail(const std::string& text) {
  std::fprintf(stderr, "spielleiter-contact-sheet: %s\n", text.c_str());
  return 1;
}

std::shared_ptr<engine::Bundle> Open(const Options& o, const std::string& name, std::string& error) {
  auto b = engine::Bundle::OpenFile(o.server / name, name);
  if (!b) {
    error = "bundle " + name + ": " + b.Error();
    return nullptr;
  }
  return b.Value();
}

// Every row of table `content` of database `file` (columns as text).
bool ReadRows(const engine::Bundle& b, const std::string& file, const fs::path& temp, std::vector<Row>& rows,
              std::string& error) {
  auto object = b.LoadObject(file);
  if (!object) {
    error = b.Name() + ": " + object.Error();
    return false;
  }
  const fs::path path = temp / file;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(object.Value().bytes.data(), static_cast<std::streamsize>(object.Value().bytes.size()));
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT * FROM content ORDER BY id", -1, &st, nullptr) == SQLITE_OK;
  if (!ok) error = file + ": " + sqlite3_errmsg(db);
  while (ok && sqlite3_step(st) == SQLITE_ROW) {
    Row row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto* text = sqlite3_column_text(st, c);
      row[sqlite3_column_name(st, c)] = text ? reinterpret_cast<const char*>(text) : "";
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

// `count` rows picked at random, in id order.
std::vector<Row> Pick(std::vector<Row> rows, std::size_t count, std::mt19937& rng) {
  std::shuffle(rows.begin(), rows.end(), rng);
  if (rows.size() > count) rows.resize(count);
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return std::stoi(a.at("id")) < std::stoi(b.at("id")); });
  return rows;
}

std::string Answer(const Row& r) {
  const std::string item = "item" + r.at("solution");
  return r.count(item) ? r.at(item) : "?";
}

// A sheet: a bitmap with a painter and a label font. Its calls take
// rectangles from the top-left corner, y down; the painter's local units have
// y up (as the node tree draws), so the sheet's transform turns them over.
class Sheet {
 public:
  Sheet(int w, int h, Color ground) : frame_(w, h), painter_(&frame_), height_(float(h)) {
    painter_.Begin(&frame_);
    painter_.SetTransform({1, 0, 0, -1, 0, height_});
    Fill({0, 0, float(w), float(h)}, ground);
  }
  void Fill(Rect box, Color color) { painter_.FillRect(Local(box), color); }
  void Draw(const engine::Bitmap& bitmap, Rect texels, Rect box, Color color = {1, 1, 1, 1}) {
    painter_.DrawTexture(bitmap, texels, Local(box), color);
  }

  // `text` with its top-left at (x, y), `size` pixels high.
  void Label(float x, float y, const std::string& text, int size, Color color) {
    auto font = engine::Font::Default();
    if (!font) return;
    const engine::FontFace* base = font->Face(engine::FontStyle::Bold, size);
    const float baseline = y + (base ? base->Ascent() : float(size));
    float pen = x;
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t cp = engine::utf8::Next(text, pos);
      auto r = font->Resolve(cp, engine::FontStyle::Bold, size);
      if (!r.face) continue;
      if (const auto* g = r.face->Glyph(cp)) {
        const float k = g->scale * r.scale;
        Draw(*g->page, g->texels,
                             {pen + g->offset.x * r.scale, baseline + g->offset.y * r.scale, g->texels.width * k,
                              g->texels.height * k},
                             g->coloured ? Color{1, 1, 1, 1} : color);
      }
      pen += r.face->Advance(cp) * r.scale;
    }
  }
  // `texels` of `bitmap` fitted into `box`, centred, keeping the aspect.
  void Fit(const engine::Bitmap& bitmap, Rect texels, Rect box) {
    const float k = std::min(box.width / texels.width, box.height / texels.height);
    const float w = texels.width * k, h = texels.height * k;
    Draw(bitmap, texels, {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h});
  }
  bool Save(const fs::path& path, std::string& error) const {
    return frame_.SavePng(path.string(), &error);
  }

 private:
  Rect Local(Rect box) const { return {box.x, height_ - box.y - box.height, box.width, box.height}; }
  engine::Bitmap frame_;
  engine::Painter painter_;
  float height_;
};

struct Decoded {
  std::shared_ptr<engine::Bitmap> bitmap;
  engine::AtlasLayout layout;
};
bool LoadAtlas(const engine::Bundle& b, const std::string& name, Decoded& d, std::string& error) {
  auto a = b.LoadSpriteAtlas(name);
  if (!a) {
    error = b.Name() + ": " + a.Error();
    return false;
  }
  d.layout = std::move(a.Value());
  d.bitmap = engine::Bitmap::LoadFromMemory(d.layout.pictureBytes.data(), d.layout.pictureBytes.size(), &error);
  if (!d.bitmap) error = d.layout.pictureName + ": " + error;
  return d.bitmap != nullptr;
}
Rect SpriteRect(const engine::AtlasSprite& s) {
  return {float(s.x), float(s.y), float(s.width), float(s.height)};
}

const Color kInk = Color::Hex(0x202020);
const Color kWarn = Color::Hex(0xC62828);

// The content sets of game.json: the base game and every expansion, once each.
bool ReadSets(const Options& o, std::vector<ContentSet>& sets, std::string& error) {
  std::ifstream in(o.config / "game.json");
  const auto game = nlohmann::json::parse(in, nullptr, false);
  if (game.is_discarded() || !game.is_object()) {
    error = (o.config / "game.json").string() + " cannot be read";
    return false;
  }
  auto add = [&sets](const nlohmann::json& e) {
    if (!e.is_object()) return;
    const std::string id = e.value("id", "");
    if (std::none_of(sets.begin(), sets.end(), [&](const ContentSet& s) { return s.id == id; }))
      sets.push_back({id, e.value("seeItVariant", "Regular") == "Emoji"});
  };
  if (game.contains("baseGame")) add(game["baseGame"]);
  for (const auto& e : game.value("expansions", nlohmann::json::array())) add(e);
  return true;
}

int SeeItSheet(const Options& o, const std::string& set, const fs::path& temp, std::mt19937& rng) {
  std::string error;
  auto b = Open(o, "seeit" + set, error);
  std::vector<Row> rows;
  if (!b || !ReadRows(*b, "SeeIt" + set + ".db", temp, rows, error)) return Fail(error);
  const auto picked = Pick(rows, o.all ? rows.size() : 12, rng);
  constexpr int kCols = 3, kSide = 300, kGap = 16, kLabel = 34;
  const int cellW = 2 * kSide + kGap, cellH = kSide + kLabel;
  const int rowsN = int(picked.size() + kCols - 1) / kCols;
  Sheet sheet(kCols * (cellW + kGap) + kGap, rowsN * (cellH + kGap) + kGap, Color::Hex(0x9E9E9E));
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const Row& r = picked[i];
    const float x = float(kGap + int(i % kCols) * (cellW + kGap)), y = float(kGap + int(i / kCols) * (cellH + kGap));
    Decoded d;
    std::string label = "#" + r.at("id") + " " + Answer(r);
    if (!LoadAtlas(*b, r.at("id"), d, error)) {
      sheet.Label(x, y, "#" + r.at("id") + " " + error, 18, kWarn);
      continue;
    }
    const char* names[] = {"FullView", "DetailView"};
    for (int k = 0; k < 2; ++k) {
      const engine::AtlasSprite* s = d.layout.Find(names[k]);
      const Rect box{x + float(k * (kSide + kGap)), y + kLabel, float(kSide), float(kSide)};
      sheet.Fill(box, Color::Hex(0xFF00FF));  // shows through where a sprite is transparent or small
      if (s) sheet.Fit(*d.bitmap, SpriteRect(*s), box);
      else sheet.Label(box.x, box.y, std::string("no sprite ") + names[k], 18, kWarn);
    }
    sheet.Label(x, y + 4, label, 22, kInk);
  }
  const fs::path file = o.out / (set.empty() ? "seeit.png" : "seeit-" + set + ".png");
  if (!sheet.Save(file, error)) return Fail(error);
  std::printf("%s: %zu of %zu rows\n", file.c_str(), picked.size(), rows.size());
  return 0;
}

int EmojiSheet(const Options& o, const std::string& set, const fs::path& temp, std::mt19937& rng) {
  std::string error;
  auto b = Open(o, "seeit" + set, error);
  std::vector<Row> rows;
  if (!b || !ReadRows(*b, "SeeIt" + set + ".db", temp, rows, error)) return Fail(error);
  Decoded background;
  const bool haveBackground = LoadAtlas(*b, "Background", background, error);
  const auto picked = Pick(rows, o.all ? rows.size() : 12, rng);
  constexpr int kCols = 2, kW = 620, kH = 200, kGap = 16, kLabel = 34;
  const int rowsN = int(picked.size() + kCols - 1) / kCols;
  Sheet sheet(kCols * (kW + kGap) + kGap, rowsN * (kH + kLabel + kGap) + kGap, Color::Hex(0x9E9E9E));
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const Row& r = picked[i];
    const float x = float(kGap + int(i % kCols) * (kW + kGap)), y = float(kGap + int(i / kCols) * (kH + kLabel + kGap));
    const Rect box{x, y + kLabel, float(kW), float(kH)};
    if (haveBackground && !background.layout.sprites.empty()) {
      const Rect t = SpriteRect(background.layout.sprites.front());
      // A crop of the background in the box's aspect, as the game fills its panel.
      const float h = std::min(t.height, t.width * kH / kW);
      sheet.Draw(*background.bitmap, {t.x, t.y + (t.height - h) / 2, t.width, h}, box);
    } else {
      sheet.Fill(box, Color::Hex(0xFF00FF));
    }
    Decoded d;
    if (!LoadAtlas(*b, r.at("id"), d, error)) {
      sheet.Label(x, y, "#" + r.at("id") + " " + error, 18, kWarn);
      continue;
    }
    const engine::AtlasSprite* s = d.layout.Find(r.at("id"));
    if (s) sheet.Fit(*d.bitmap, SpriteRect(*s), {box.x + 10, box.y + 10, box.width - 20, box.height - 20});
    else sheet.Label(box.x, box.y, "no sprite " + r.at("id"), 18, kWarn);
    sheet.Label(x, y + 4, "#" + r.at("id") + " " + Answer(r) + "  (" + std::to_string(s ? s->width : 0) + "x" +
                              std::to_string(s ? s->height : 0) + ")", 22, kInk);
  }
  const fs::path file = o.out / (set.empty() ? "emoji.png" : "emoji-" + set + ".png");
  if (!sheet.Save(file, error)) return Fail(error);
  std::printf("%s: %zu of %zu rows%s\n", file.c_str(), picked.size(), rows.size(),
              haveBackground ? "" : " (no Background atlas: magenta ground)");
  return 0;
}

// Where the game puts a PinIt row on `layout`'s picture, in picture pixels.
bool PinPixel(const nlohmann::json& layout, const Row& r, double& px, double& py) {
  const double w = layout.value("width", 0.0), h = layout.value("height", 0.0);
  const double lat = std::stod(r.at("latitude")), lon = std::stod(r.at("longitude"));
  if (w <= 0 || h <= 0) return false;
  if (layout.value("isSpherical", false)) {
    const double x = lon / 360 * w;
    const double y = w / (2 * kPi) * std::log(std::tan(kPi / 4 + lat * kPi / 360)) + layout.value("equatorOffset", 0.0);
    px = x + w / 2;
    py = h / 2 - y;
  } else {
    px = (lon + 0.5) * w;
    py = (0.5 - lat) * h;
  }
  return true;
}

int MapsSheet(const Options& o, const std::vector<ContentSet>& sets, const fs::path& temp) {
  std::string error;
  auto root = Open(o, "pinit", error);
  if (!root) return Fail(error);
  std::map<std::string, std::vector<Row>> pins;  // map -> rows of every set
  for (const ContentSet& set : sets) {
    const std::string name = "pinit" + set.id;
    auto b = name == "pinit" ? root : Open(o, name, error);
    std::vector<Row> rows;
    if (!b || !ReadRows(*b, "PinIt" + set.id + ".db", temp, rows, error)) return Fail(error);
    for (auto& r : rows) pins[r.at("map")].push_back(std::move(r));
  }
  std::vector<std::string> maps;
  for (const auto& n : root->ObjectNames())
    if (engine::KindOfObjectName(n) == engine::BundleObjectKind::MapLayout) maps.push_back(n);
  if (maps.empty()) return Fail("bundle pinit holds no map layout");
  constexpr int kH = 900, kGap = 16, kLabel = 34;
  struct Placed {
    std::string name;
    nlohmann::json layout;
    std::shared_ptr<engine::Bitmap> bitmap;
    int w;
  };
  std::vector<Placed> placed;
  int total = kGap;
  for (const auto& n : maps) {
    auto layout = root->LoadMapLayout(n);
    if (!layout) return Fail(layout.Error());
    const std::string picture = "Maps/" + layout.Value().value("picture", "");
    auto bytes = root->LoadObject(picture);
    if (!bytes) return Fail(bytes.Error());
    auto bitmap = engine::Bitmap::LoadFromMemory(bytes.Value().bytes.data(), bytes.Value().bytes.size(), &error);
    if (!bitmap) return Fail(picture + ": " + error);
    const int w = int(std::lround(double(kH) * bitmap->Width() / bitmap->Height()));
    placed.push_back({layout.Value().value("name", n), layout.Value(), bitmap, w});
    total += w + kGap;
  }
  // One panel: the map fitted to the height kH at `x`, its pins, a label.
  auto drawPanel = [&](Sheet& sheet, const Placed& p, float x) {
    const Rect box{x, float(kGap + kLabel), float(p.w), float(kH)};
    sheet.Draw(*p.bitmap, {0, 0, float(p.bitmap->Width()), float(p.bitmap->Height())}, box);
    const double lw = p.layout.value("width", 0.0), lh = p.layout.value("height", 0.0);
    int outside = 0;
    for (const auto& r : pins[p.name]) {
      double px = 0, py = 0;
      if (!PinPixel(p.layout, r, px, py)) continue;
      if (px < 0 || py < 0 || px > lw || py > lh) ++outside;
      // Map units to sheet pixels (the picture spans the layout's size).
      const float cx = box.x + float(px / lw * p.w), cy = box.y + float(py / lh * kH);
      sheet.Fill({cx - 5, cy - 5, 10, 10}, Color::Hex(0x000000));
      sheet.Fill({cx - 3, cy - 3, 6, 6}, Color::Hex(0xFFEB3B));
      sheet.Label(cx + 6, cy - 8, r.at("id"), 14, Color::Hex(0x000000));
    }
    sheet.Label(x, kGap + 4,
                p.name + " " + std::to_string(p.bitmap->Width()) + "x" + std::to_string(p.bitmap->Height()) + ", " +
                    std::to_string(pins[p.name].size()) + " pins" +
                    (outside ? ", " + std::to_string(outside) + " outside" : ""),
                22, outside ? kWarn : kInk);
  };
  Sheet sheet(total, kH + kLabel + 2 * kGap, Color::Hex(0x9E9E9E));
  float x = kGap;
  for (const auto& p : placed) {
    drawPanel(sheet, p, x);
    x += float(p.w + kGap);
    // Each map on its own sheet too, to look at closely.
    Sheet single(p.w + 2 * kGap, kH + kLabel + 2 * kGap, Color::Hex(0x9E9E9E));
    drawPanel(single, p, kGap);
    if (!single.Save(o.out / ("map-" + p.name + ".png"), error)) return Fail(error);
  }
  if (!sheet.Save(o.out / "maps.png", error)) return Fail(error);
  std::printf("%s: %zu maps\n", (o.out / "maps.png").c_str(), placed.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--server") o.server = argv[i + 1];
    else if (a == "--out") o.out = argv[i + 1];
    else if (a == "--config") o.config = argv[i + 1];
    else if (a == "--seed") o.seed = unsigned(std::stoul(argv[i + 1]));
    else if (a == "--all") o.all = std::string(argv[i + 1]) != "0";
    else return Fail("unknown option " + a + " (use --server, --config, --out, --seed, --all)");
  }
  if (argc % 2 == 0) return Fail("every option takes a value");
  if (!fs::is_directory(o.server)) return Fail("no built content in " + o.server.string() + " (build the target content)");
  std::error_code ec;
  fs::create_directories(o.out, ec);
  const fs::path temp = fs::temp_directory_path() / ("spl-contact-sheet-" + std::to_string(o.seed));
  fs::create_directories(temp, ec);
  std::printf("seed %u\n", o.seed);
  std::mt19937 rng(o.seed);
  std::vector<ContentSet> sets;
  std::string error;
  if (!ReadSets(o, sets, error)) return Fail(error);
  int status = 0;
  for (const ContentSet& set : sets)
    status |= set.emoji ? EmojiSheet(o, set.id, temp, rng) : SeeItSheet(o, set.id, temp, rng);
  status |= MapsSheet(o, sets, temp);
  fs::remove_all(temp, ec);
  return status;
}
