// The built content, as the content server hands it out: every question
// database has the rows the game needs, and every row finds its recordings,
// pictures and maps in its bundle under the names the game asks for.
//
// It reads the bundles the target `content` writes into
// <build>/content-server/Android (this binary is built after it). Kinds and
// content sets come from data/config/game.json, so a new kind or set is
// checked without touching this file.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/bundle/bundle.h"
#include "support/question_db.h"

namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, std::string>;

const fs::path kServerDir = fs::path(SPL_BUILD_DIR) / "content-server" / "Android";

struct Kind {
  std::string name, bundleRoot, databaseRoot;
};
struct ContentSet {
  std::string id;
  bool emoji = false;
};
struct Config {
  std::vector<Kind> kinds;
  std::vector<ContentSet> sets;
};

Config ReadConfig() {
  Config c;
  std::ifstream in(fs::path(SPL_SOURCE_DIR) / "data" / "config" / "game.json");
  const auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return c;
  for (const auto& k : j.value("kinds", nlohmann::json::array()))
    c.kinds.push_back({k.value("name", ""), k.value("assetBundleNameRoot", ""), k.value("databaseRoot", "")});
  std::set<std::string> seen;
  for (const auto& e : j.value("expansions", nlohmann::json::array()))
    if (seen.insert(e.value("id", "")).second)
      c.sets.push_back({e.value("id", ""), e.value("seeItVariant", "") == "Emoji"});
  return c;
}

// The built bundles, opened once and read on demand.
class BuiltContent {
 public:
  // The bundle `name`, or nullptr (with the reason in `error`).
  const engine::Bundle* Get(const std::string& name) {
    auto it = bundles_.find(name);
    if (it != bundles_.end()) return it->second.get();
    auto opened = engine::Bundle::OpenFile(kServerDir / name, name);
    if (!opened) {
      errors_[name] = opened.Error();
      return bundles_[name].get();
    }
    return (bundles_[name] = opened.Value()).get();
  }
  std::string ErrorOf(const std::string& name) const {
    auto it = errors_.find(name);
    return it == errors_.end() ? "not opened" : it->second;
  }

  // Every row of table `content` of database `file` in bundle `bundle`, each
  // column as text (NULL as ""). Fails with the reason in `error`.
  bool Rows(const std::string& bundle, const std::string& file, std::vector<Row>& rows, std::string& error) {
    const engine::Bundle* b = Get(bundle);
    if (!b) {
      error = "bundle " + bundle + " cannot be opened: " + ErrorOf(bundle);
      return false;
    }
    auto object = b->LoadObject(file);
    if (!object) {
      error = "bundle " + bundle + " has no readable " + file + ": " + object.Error();
      return false;
    }
    const std::string path = temp_.File(bundle + "-" + file);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(object.Value().bytes.data(), static_cast<std::streamsize>(object.Value().bytes.size()));
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      error = file + " is no SQLite database: " + sqlite3_errmsg(db);
      sqlite3_close(db);
      return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM content ORDER BY id", -1, &st, nullptr) != SQLITE_OK) {
      error = file + ": " + sqlite3_errmsg(db);
      sqlite3_close(db);
      return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const auto* text = sqlite3_column_text(st, c);
        row[sqlite3_column_name(st, c)] = text ? reinterpret_cast<const char*>(text) : "";
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
  }

 private:
  testsupport::TempDir temp_;
  std::map<std::string, std::shared_ptr<engine::Bundle>> bundles_;
  std::map<std::string, std::string> errors_;
};

// Collects what is missing, so one run names every fault (the first ones shown).
class Faults {
 public:
  void Add(std::string text) { list_.push_back(std::move(text)); }
  std::size_t Count() const { return list_.size(); }
  std::string Summary() const {
    std::ostringstream s;
    s << list_.size() << " faults";
    for (std::size_t i = 0; i < list_.size() && i < 40; ++i) s << "\n  " << list_[i];
    return s.str();
  }

 private:
  std::vector<std::string> list_;
};

// An object with bytes in it (a clip or picture of zero bytes plays or shows nothing).
void NeedObject(const engine::Bundle& b, const std::string& name, const std::string& who, Faults& faults) {
  if (!b.Contains(name)) {
    faults.Add(who + ": " + b.Name() + " lacks " + name);
    return;
  }
  auto object = b.LoadObject(name);
  if (!object) faults.Add(who + ": " + b.Name() + " cannot read " + name + ": " + object.Error());
  else if (object.Value().bytes.empty()) faults.Add(who + ": " + b.Name() + " has an empty " + name);
}

// The atlas `atlas` with every sprite of `sprites`, each inside a picture that is there.
void NeedAtlas(const engine::Bundle& b, const std::string& atlas, const std::vector<std::string>& sprites,
               const std::string& who, Faults& faults) {
  auto layout = b.LoadSpriteAtlas(atlas);
  if (!layout) {
    faults.Add(who + ": " + b.Name() + " has no atlas " + atlas + ": " + layout.Error());
    return;
  }
  if (layout.Value().pictureBytes.empty()) faults.Add(who + ": atlas " + atlas + " has an empty picture");
  for (const auto& sprite : sprites)
    if (!layout.Value().Find(sprite)) faults.Add(who + ": atlas " + atlas + " has no sprite " + sprite);
}

class BuiltContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(kServerDir))
        << "the content build is missing: " << kServerDir.string()
        << " does not exist. Build the target `content` (scripts/build.sh does) before running this test.";
    config_ = ReadConfig();
    ASSERT_FALSE(config_.kinds.empty()) << "data/config/game.json names no mini-game kinds";
    ASSERT_FALSE(config_.sets.empty()) << "data/config/game.json names no content sets";
  }

  // Rows of one database; a fault is reported and no rows come back when it cannot be read.
  std::vector<Row> Read(const std::string& bundle, const std::string& file) {
    std::vector<Row> rows;
    std::string error;
    if (!content_.Rows(bundle, file, rows, error)) ADD_FAILURE() << error;
    return rows;
  }

  Config config_;
  BuiltContent content_;
};

TEST_F(BuiltContentTest, EveryDatabaseHasTheRowsTheGameNeeds) {
  struct Minimum {
    std::string bundle, file;
    std::size_t rows;
  };
  const Minimum base[] = {
      {"knowit", "KnowIt.db", 150},         {"notit", "NotIt.db", 100},
      {"orderit", "OrderIt.db", 100},       {"estimateit", "EstimateIt.db", 100},
      {"pinit", "PinIt.db", 100},           {"seeit", "SeeIt.db", 80},
      {"startingplayer", "StartingPlayer.db", 40}, {"extraquestion", "ExtraQuestion.db", 80},
  };
  for (const auto& m : base)
    EXPECT_GE(Read(m.bundle, m.file).size(), m.rows) << m.file << " in bundle " << m.bundle;

  // Every expansion: all its kinds together, extra questions included, and
  // no kind left empty.
  std::size_t expansions = 0;
  for (const auto& set : config_.sets) {
    if (set.id.empty()) continue;  // the base game, above
    ++expansions;
    std::size_t total = 0;
    for (const auto& kind : config_.kinds) {
      const std::size_t rows = Read(kind.bundleRoot + set.id, kind.databaseRoot + set.id + ".db").size();
      EXPECT_GE(rows, 25u) << kind.databaseRoot << set.id << ".db";
      total += rows;
    }
    const std::size_t extra = Read("extraquestion" + set.id, "ExtraQuestion" + set.id + ".db").size();
    EXPECT_GE(extra, 25u) << "ExtraQuestion" << set.id << ".db";
    EXPECT_GE(total + extra, 300u) << "rows of the expansion " << set.id;
  }
  EXPECT_GE(expansions, 3u) << "expansions in data/config/game.json";
}

TEST_F(BuiltContentTest, EveryRowFindsItsRecordingsPicturesAndMaps) {
  Faults faults;
  const engine::Bundle* categories = content_.Get("categories");
  ASSERT_NE(categories, nullptr) << "bundle categories: " << content_.ErrorOf("categories");
  std::size_t rowsChecked = 0;

  for (const auto& set : config_.sets) {
    for (const auto& kind : config_.kinds) {
      const std::string bundleName = kind.bundleRoot + set.id;
      const std::string file = kind.databaseRoot + set.id + ".db";
      const auto rows = Read(bundleName, file);
      const engine::Bundle* b = content_.Get(bundleName);
      if (!b) continue;  // reported by Read
      const std::string clips = "Assets/Data/Content/" + kind.name + set.id + "/";
      const bool seeIt = kind.name == "SeeIt", pinIt = kind.name == "PinIt", estimateIt = kind.name == "EstimateIt";
      if (seeIt && set.emoji && !rows.empty()) NeedAtlas(*b, "Background", {"Background"}, file, faults);
      for (const auto& row : rows) {
        ++rowsChecked;
        const std::string id = row.at("id");
        const std::string who = file + " row " + id;
        NeedObject(*b, clips + "Tasks/" + id + ".mp3", who, faults);
        NeedObject(*b, clips + "Hints/" + id + ".mp3", who, faults);
        NeedObject(*b, clips + "Tips/" + id + ".mp3", who, faults);
        NeedObject(*categories, "Assets/Data/Content/Categories/" + row.at("speaker") + "/" + row.at("category") + ".mp3",
                   who, faults);
        if (seeIt) {
          NeedObject(*b, clips + "Answers/" + id + ".mp3", who, faults);
          if (set.emoji) NeedAtlas(*b, id, {id}, who, faults);
          else NeedAtlas(*b, id, {"FullView", "DetailView"}, who, faults);
        }
        if (estimateIt) NeedAtlas(*b, row.at("background"), {row.at("background")}, who, faults);
        if (pinIt) {
          // The game asks the kind's root bundle first; every set shares its maps.
          const engine::Bundle* root = content_.Get(kind.bundleRoot);
          const std::string map = row.at("map");
          if (!root) {
            faults.Add(who + ": no root bundle " + kind.bundleRoot + " for the maps");
            continue;
          }
          auto layout = root->LoadMapLayout(map);
          if (!layout) {
            faults.Add(who + ": no map layout " + map + " in " + kind.bundleRoot + ": " + layout.Error());
          } else {
            const std::string picture = layout.Value().value("picture", "");
            if (picture.empty()) faults.Add(who + ": map layout " + map + " names no picture");
            else NeedObject(*root, "Maps/" + picture, who, faults);
          }
        }
      }
    }

    // Extra questions: the clip is named by the row's id alone.
    const std::string extraBundle = "extraquestion" + set.id, extraFile = "ExtraQuestion" + set.id + ".db";
    const auto extraRows = Read(extraBundle, extraFile);
    if (const engine::Bundle* b = content_.Get(extraBundle))
      for (const auto& row : extraRows) {
        ++rowsChecked;
        NeedObject(*b, "Assets/Data/Content/ExtraQuestion" + set.id + "/" + row.at("id"),
                   extraFile + " row " + row.at("id"), faults);
      }
  }

  // The starting player's questions, shared by all sets.
  const auto startRows = Read("startingplayer", "StartingPlayer.db");
  if (const engine::Bundle* b = content_.Get("startingplayer"))
    for (const auto& row : startRows) {
      ++rowsChecked;
      const std::string id = row.at("id"), who = "StartingPlayer.db row " + id;
      NeedObject(*b, "Assets/Data/Content/StartingPlayer/Questions/" + id + ".mp3", who, faults);
      NeedObject(*b, "Assets/Data/Content/StartingPlayer/Comments/" + id + ".mp3", who, faults);
    }

  EXPECT_GT(rowsChecked, 0u) << "no rows were read at all";
  EXPECT_EQ(faults.Count(), 0u) << faults.Summary();
}

}  // namespace
