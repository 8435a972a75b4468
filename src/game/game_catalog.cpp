/*
 * Builds the game catalogue from JSON and holds the one in use. Parse reads the kinds first,
 * because the game lists refer to them by name, and then the content sets and score table. A
 * shared reader carries the error state through the helpers, and a failed parse yields no
 * catalogue at all. ReadModerations can later replace the spoken texts of the existing kinds, and
 * Install makes a catalogue the current one.
 */
#include "game/game_catalog.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "app/shared/config_reader.h"

namespace spl {
namespace {
using nlohmann::json;

// Default-constructed until Install is called, so code that runs earlier sees empty game lists.
GameCatalog current;

Moderation ReadModeration(ConfigReader& r, const json& m, const std::string& path) {
  Moderation mod;
  mod.intros = r.Strings(m, "intros", path);
  mod.categoryIntro = r.String(m, "categoryIntro", path, false);
  mod.cardInfo = r.String(m, "cardInfo", path, false);
  return mod;
}

std::vector<Moderation> Moderations(ConfigReader& r, const json& obj, const std::string& key, const std::string& path) {
  std::vector<Moderation> out;
  const json* v = r.Member(obj, key, path, false);
  if (!v) return out;
  // The comma expression records the failure and still returns the empty list; the caller notices
  // through r.ok.
  if (!v->is_array()) return r.Fail(path + "." + key, "must be a list"), out;
  for (std::size_t i = 0; i < v->size(); ++i)
    out.push_back(ReadModeration(r, (*v)[i], path + "." + key + "[" + std::to_string(i) + "]"));
  return out;
}

// Resolves configured names to kinds in their given order. The pointers refer to objects owned by
// the catalogue, so they are valid only as long as it keeps them.
std::vector<MiniGameInfo*> KindList(ConfigReader& r, const json& root, const std::string& key, const GameCatalog& catalog,
                                    bool wantSolo) {
  std::vector<MiniGameInfo*> out;
  const auto names = r.Strings(root, key, "game");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string field = "game." + key + "[" + std::to_string(i) + "]";
    MiniGameInfo* info = catalog.Find(names[i]);
    if (!info) {
      r.Fail(field, "names no kind of game.kinds: \"" + names[i] + "\"");
      break;
    }
    // The tutorial list may mix solo and battle kinds and may be empty, so wantSolo has no effect
    // for it.
    if (key != "tutorialGames" && info->isSolo != wantSolo) {
      r.Fail(field, "\"" + names[i] + "\" is " + (info->isSolo ? "a solo" : "a battle") + " kind");
      break;
    }
    out.push_back(info);
  }
  // The r.ok test keeps a list that is empty because of a bad first name from being reported a
  // second time.
  if (out.empty() && key != "tutorialGames" && r.ok) r.Fail("game." + key, "needs at least one entry");
  return out;
}

Expansion ReadExpansion(ConfigReader& r, const json& e, const std::string& path) {
  Expansion x;
  x.id = r.String(e, "id", path);
  x.nameLocalizationKey = r.String(e, "nameLocalizationKey", path);
  x.spriteReference = r.String(e, "spriteReference", path, false);
  const std::string variant = r.String(e, "seeItVariant", path, false);
  if (variant == "Emoji") x.seeItVariant = SeeItVariant::Emoji;
  else if (!variant.empty() && variant != "Regular") r.Fail(path + ".seeItVariant", "must be \"Regular\" or \"Emoji\"");
  // The id becomes part of bundle and database names, hence the narrow character set. An empty id
  // passes, as the loop has nothing to test. The casts matter because the ctype functions are
  // undefined for negative char values.
  for (char c : x.id)
    if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))) {
      r.Fail(path + ".id", "may hold only lower-case letters and digits");
      break;
    }
  return x;
}
}  // namespace

MiniGameInfo* GameCatalog::Find(const std::string& name) const {
  for (const auto& k : kinds_)
    if (k->name == name) return k.get();
  return nullptr;
}

std::optional<GameCatalog> GameCatalog::Parse(const std::string& text, const std::string& fileName,
                                              std::string* error) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value that
  // is tested below.
  const json root = json::parse(text, nullptr, false);
  ConfigReader r{fileName, error};
  if (root.is_discarded()) {
    r.Fail("game", "is not valid JSON");
    return std::nullopt;
  }
  GameCatalog c;
  // The upper limit of 3 agrees with the three phase rows that rankedScores holds for each player
  // count.
  c.phaseCount = r.Int(root, "phaseCount", "game", 1, 3);
  c.miniGameCountPerPhase = r.Int(root, "miniGameCountPerPhase", "game", 1, 16);
  c.startingScore = r.Int(root, "startingScore", "game", 0, 1000);

  const json* kinds = r.Member(root, "kinds", "game", true);
  if (kinds && !kinds->is_array()) r.Fail("game.kinds", "must be a list");
  if (kinds && kinds->is_array()) {
    for (std::size_t i = 0; i < kinds->size() && r.ok; ++i) {
      const json& k = (*kinds)[i];
      const std::string path = "game.kinds[" + std::to_string(i) + "]";
      const std::string record = r.String(k, "record", path);
      // The record name selects which info type is created; the remaining fields are then filled
      // in the same way for every type.
      auto info = MakeMiniGameInfo(record);
      if (!info) {
        // If "record" itself could not be read, the reader has already failed and this message
        // would only hide the real cause.
        if (r.ok) r.Fail(path + ".record", "must be Quiz, SeeIt, OrderIt, EstimateIt or PinIt");
        break;
      }
      info->name = r.String(k, "name", path);
      info->isSolo = r.Bool(k, "isSolo", path);
      info->hasRankedScore = r.Bool(k, "hasRankedScore", path);
      info->sceneName = r.String(k, "sceneName", path);
      info->nameLocalizationKey = r.String(k, "nameLocalizationKey", path);
      info->descriptionLocalizationKey = r.String(k, "descriptionLocalizationKey", path);
      info->assetBundleNameRoot = r.String(k, "assetBundleNameRoot", path);
      info->databaseRoot = r.String(k, "databaseRoot", path);
      info->moderationsFirstGame = Moderations(r, k, "moderationsFirstGame", path);
      info->moderations = Moderations(r, k, "moderations", path);
      if (const json* t = r.Member(k, "moderationTutorial", path, false))
        info->moderationTutorial = ReadModeration(r, *t, path + ".moderationTutorial");
      // Must run before the push_back, or the kind would find itself. Names have to be unique
      // because Find returns the first match.
      if (r.ok && c.Find(info->name)) r.Fail(path + ".name", "\"" + info->name + "\" is used twice");
      c.kinds_.push_back(std::move(info));
    }
  }
  // The lists below look names up among the kinds, so an incomplete set of kinds would produce
  // misleading errors.
  if (!r.ok) return std::nullopt;
  c.soloGames = KindList(r, root, "soloGames", c, true);
  if (r.ok) c.battleGames = KindList(r, root, "battleGames", c, false);
  if (r.ok) c.tutorialGames = KindList(r, root, "tutorialGames", c, false);
  // With 3 phases of 4 games the schedule has 12 places: 12 tutorial games are accepted, 13 are
  // refused.
  if (r.ok && static_cast<int>(c.tutorialGames.size()) > c.phaseCount * c.miniGameCountPerPhase)
    r.Fail("game.tutorialGames", "is longer than the schedule");

  if (const json* b = r.Member(root, "baseGame", "game", true); b && r.ok) c.baseGame = ReadExpansion(r, *b, "game.baseGame");
  if (const json* ex = r.Member(root, "expansions", "game", false); ex && r.ok) {
    if (!ex->is_array()) r.Fail("game.expansions", "must be a list");
    else
      for (std::size_t i = 0; i < ex->size() && r.ok; ++i)
        c.expansions.push_back(ReadExpansion(r, (*ex)[i], "game.expansions[" + std::to_string(i) + "]"));
  }

  const json* ranked = r.Member(root, "rankedScores", "game", true);
  if (ranked && r.ok) {
    // One flag stops all three loops at the first wrong size or type. Cells copied before that do
    // no harm, because the failure discards the local catalogue.
    bool shapeOk = ranked->is_array() && ranked->size() == 3;
    for (std::size_t p = 0; shapeOk && p < 3; ++p) {
      shapeOk = (*ranked)[p].is_array() && (*ranked)[p].size() == 3;
      for (std::size_t ph = 0; shapeOk && ph < 3; ++ph) {
        const json& row = (*ranked)[p][ph];
        shapeOk = row.is_array() && row.size() == 4;
        for (std::size_t k = 0; shapeOk && k < 4; ++k) {
          // A number written as 10.0 counts as floating point in the JSON library and is refused.
          shapeOk = row[k].is_number_integer();
          if (shapeOk) c.rankedScores[p][ph][k] = row[k].get<int>();
        }
      }
    }
    if (!shapeOk) r.Fail("game.rankedScores", "must be 3 x 3 x 4 whole numbers (players, phase, rank)");
  }
  if (!r.ok) return std::nullopt;
  return c;
}

std::optional<GameCatalog> GameCatalog::LoadFile(const std::string& path, std::string* error) {
  auto text = ReadConfigText(path, error);
  return text ? Parse(*text, path, error) : std::nullopt;
}

// Works in place on the kinds, so pointers held in the game lists see the new texts. Each kind
// needs an entry. Both lists are replaced, by empty ones if their keys are absent, while an absent
// moderationTutorial leaves the previous one. On a false result, kinds handled earlier already
// have their new texts.
bool GameCatalog::ReadModerations(const json& miniGames, const std::string& fileName, std::string* error) {
  ConfigReader r{fileName, error};
  if (!miniGames.is_object()) return r.Fail("MiniGames", "is not an object");
  for (const auto& kind : kinds_) {
    const std::string path = "MiniGames." + kind->name;
    const json* entry = r.Member(miniGames, kind->name, "MiniGames", true);
    if (!entry) return false;
    kind->moderationsFirstGame = Moderations(r, *entry, "moderationsFirstGame", path);
    kind->moderations = Moderations(r, *entry, "moderations", path);
    if (const json* t = r.Member(*entry, "moderationTutorial", path, false))
      kind->moderationTutorial = ReadModeration(r, *t, path + ".moderationTutorial");
    if (!r.ok) return false;
  }
  return true;
}

GameCatalog& GameCatalog::Current() { return current; }
// Replaces the contents behind the reference that Current returns. Kind pointers taken from the
// previous catalogue must not be used after this call.
void GameCatalog::Install(GameCatalog catalog) { current = std::move(catalog); }

}  // namespace spl
