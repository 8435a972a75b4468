/*
 * Turns a game in progress into JSON and back, and keeps that JSON as one text in the preference
 * store. On the way out `ToJson` names every field and `Write` stores the dumped text. On the way
 * in `Read` parses the text and `FromJson` pulls the fields out through one `Reader`, whose first
 * failure sticks, so no game is handed on unless the whole value passes. Names and shapes in
 * `ToJson` and `FromJson` must change together, or stored games are dropped.
 */
#include "game/saved_game.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace spl {
namespace {

using nlohmann::json;

json OptionalId(const std::optional<int>& id) { return id ? json(*id) : json(nullptr); }

// Reads members by name and remembers the first one that is missing or of
// the wrong type, so that one check at the end decides about the whole value.
class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}
  bool Ok() const { return ok_; }

  // Once a read has failed this answers null without looking, so later reads add nothing and the
  // first reason stands. The pointer leads into `o`, which must outlive it.
  const json* Member(const json& o, const char* name) {
    if (!ok_) return nullptr;
    if (!o.is_object() || !o.contains(name)) return Fail(name, "missing");
    return &o[name];
  }
  int Int(const json& o, const char* name) {
    const json* v = Member(o, name);
    // A null `v` means the failure is already recorded, and the second `Fail` changes nothing. A
    // stored 3.0 is refused, since the parser holds it as a floating-point number.
    if (!v || !v->is_number_integer()) return Fail(name, "not a whole number"), 0;
    return v->get<int>();
  }
  float Float(const json& o, const char* name) {
    const json* v = Member(o, name);
    if (!v || !v->is_number()) return Fail(name, "not a number"), 0.0f;
    return v->get<float>();
  }
  bool Bool(const json& o, const char* name) {
    const json* v = Member(o, name);
    if (!v || !v->is_boolean()) return Fail(name, "not true or false"), false;
    return v->get<bool>();
  }
  std::string Text(const json& o, const char* name) {
    const json* v = Member(o, name);
    if (!v || !v->is_string()) return Fail(name, "not a text"), std::string();
    return v->get<std::string>();
  }
  std::optional<int> OptionalInt(const json& o, const char* name) {
    const json* v = Member(o, name);
    // Null is a legal "no player", but the member itself must be there: an absent one has already
    // failed in `Member`.
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_number_integer()) return Fail(name, "not a whole number"), std::nullopt;
    return v->get<int>();
  }
  const json& Array(const json& o, const char* name) {
    // Returned after a failure so that the caller's loop runs zero times; static, because a
    // reference to it leaves the method.
    static const json empty = json::array();
    const json* v = Member(o, name);
    if (!v || !v->is_array()) return Fail(name, "not a list"), empty;
    return *v;
  }
  std::vector<int> Ints(const json& o, const char* name) {
    std::vector<int> out;
    for (const json& v : Array(o, name)) {
      if (!v.is_number_integer()) return Fail(name, "holds something that is not a whole number"), out;
      out.push_back(v.get<int>());
    }
    return out;
  }

  // Keeps only the first reason. The null result lets `Member` return it as its pointer; the typed
  // readers drop it with a comma and return a default of their own.
  std::nullptr_t Fail(const char* name, const char* what) {
    if (ok_ && error_) *error_ = std::string(name) + ": " + what;
    ok_ = false;
    return nullptr;
  }

 private:
  std::string* error_;
  bool ok_ = true;
};

}  // namespace

// Empty ids are written as null, not left out, because `OptionalInt` fails on an absent member.
// Colour and points are plain number lists in the order in which `FromJson` indexes them.
json SavedGame::ToJson() const {
  json ps = json::array();
  for (const SavedPlayer& p : players)
    ps.push_back({{"index", p.index},
                  {"id", p.id},
                  {"name", p.name},
                  {"color", {p.color.r, p.color.g, p.color.b, p.color.a}},
                  {"icon", p.icon},
                  {"seat",
                   {{"order", p.anchorInfo.Order},
                    {"anchor", {p.anchorInfo.anchor.x, p.anchorInfo.anchor.y}},
                    {"position", {p.anchorInfo.anchoredPosition.x, p.anchorInfo.anchoredPosition.y}},
                    {"rotation", p.anchorInfo.rotation}}},
                  {"score", p.score},
                  {"oldScore", p.oldScore},
                  {"usedJokers", p.usedJokers},
                  {"hasTriggeredRandomEvent", p.hasTriggeredRandomEvent}});
  // 64-bit words as text: a JSON reader elsewhere may hold numbers as doubles.
  json rnd = json::array();
  for (std::uint64_t w : random) rnd.push_back(std::to_string(w));
  return {{"version", VERSION},
          {"expansion", expansion},
          {"players", ps},
          {"miniGames", miniGames},
          {"questions", questions},
          {"miniGameNumber", miniGameNumber},
          {"activePlayer", OptionalId(activePlayer)},
          {"originalPlayer", OptionalId(originalPlayer)},
          {"extraMarkerPlayers", extraMarkerPlayers},
          {"extraMarkerPlayer", OptionalId(extraMarkerPlayer)},
          {"previousExtraMarkerPlayer", OptionalId(previousExtraMarkerPlayer)},
          {"wasSubstitutePlayerActivated", wasSubstitutePlayerActivated},
          {"wasTutorialEnabled", wasTutorialEnabled},
          {"cardEventIsAvailable", cardEventIsAvailable},
          {"random", rnd},
          {"scene", scene},
          {"advancePending", advancePending},
          {"saveNumber", saveNumber}};
}

std::optional<SavedGame> SavedGame::FromJson(const json& j, std::string* error) {
  Reader r(error);
  const int version = r.Int(j, "version");
  if (!r.Ok()) return std::nullopt;
  // Checked before the other fields, so a value of version 1 is reported as "version 1, this app
  // reads 2" and not as some missing field.
  if (version != VERSION) {
    if (error) *error = "version " + std::to_string(version) + ", this app reads " + std::to_string(VERSION);
    return std::nullopt;
  }
  SavedGame g;
  g.expansion = r.Text(j, "expansion");
  for (const json& pj : r.Array(j, "players")) {
    SavedPlayer p;
    p.index = r.Int(pj, "index");
    p.id = r.Int(pj, "id");
    p.name = r.Text(pj, "name");
    const json& c = r.Array(pj, "color");
    // `Ok` comes first: after a failure `c` is the shared empty list, and `c[0]` would be out of
    // range. The size test guards the indexing in the same way.
    if (r.Ok() && (c.size() != 4 || !c[0].is_number() || !c[1].is_number() || !c[2].is_number() || !c[3].is_number()))
      r.Fail("color", "not four numbers");
    if (r.Ok()) p.color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    p.icon = r.Text(pj, "icon");
    const json* seat = r.Member(pj, "seat");
    if (seat) {
      p.anchorInfo.Order = r.Int(*seat, "order");
      for (auto [name, target] : {std::pair{"anchor", &p.anchorInfo.anchor},
                                  std::pair{"position", &p.anchorInfo.anchoredPosition}}) {
        const json& v = r.Array(*seat, name);
        if (r.Ok() && (v.size() != 2 || !v[0].is_number() || !v[1].is_number())) r.Fail(name, "not two numbers");
        if (r.Ok()) *target = {v[0].get<float>(), v[1].get<float>()};
      }
      p.anchorInfo.rotation = r.Float(*seat, "rotation");
    }
    p.score = r.Int(pj, "score");
    p.oldScore = r.Int(pj, "oldScore");
    for (int joker : r.Ints(pj, "usedJokers")) p.usedJokers.insert(joker);
    p.hasTriggeredRandomEvent = r.Bool(pj, "hasTriggeredRandomEvent");
    // A player read after a failure holds defaults, but the check of `Ok` at the end discards the
    // whole of `g`.
    g.players.push_back(std::move(p));
  }
  for (const json& k : r.Array(j, "miniGames")) {
    if (!k.is_string()) r.Fail("miniGames", "holds something that is not a text");
    else g.miniGames.push_back(k.get<std::string>());
  }
  g.questions = r.Ints(j, "questions");
  g.miniGameNumber = r.Int(j, "miniGameNumber");
  g.activePlayer = r.OptionalInt(j, "activePlayer");
  g.originalPlayer = r.OptionalInt(j, "originalPlayer");
  g.extraMarkerPlayers = r.Ints(j, "extraMarkerPlayers");
  g.extraMarkerPlayer = r.OptionalInt(j, "extraMarkerPlayer");
  g.previousExtraMarkerPlayer = r.OptionalInt(j, "previousExtraMarkerPlayer");
  g.wasSubstitutePlayerActivated = r.Bool(j, "wasSubstitutePlayerActivated");
  g.wasTutorialEnabled = r.Bool(j, "wasTutorialEnabled");
  g.cardEventIsAvailable = r.Bool(j, "cardEventIsAvailable");
  const json& rnd = r.Array(j, "random");
  if (r.Ok() && rnd.size() != 4) r.Fail("random", "not four words");
  // `Ok` in the condition ends the loop at the first bad word and keeps `rnd[i]` within the four
  // entries.
  for (std::size_t i = 0; r.Ok() && i < 4; ++i) {
    const std::string word = rnd[i].is_string() ? rnd[i].get<std::string>() : std::string();
    std::uint64_t value = 0;
    // The word must be digits to its end: "12x" stops at the x, "-1" reads nothing and
    // 18446744073709551616 is out of range, so all three are refused.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size())
      r.Fail("random", "holds something that is not a 64-bit word");
    else g.random[i] = value;
  }
  g.scene = r.Text(j, "scene");
  g.advancePending = r.Bool(j, "advancePending");
  g.saveNumber = r.Int(j, "saveNumber");
  if (!r.Ok()) return std::nullopt;
  // Question i belongs to mini-game i, so lists of different lengths cannot be paired.
  if (g.players.empty() || g.miniGames.size() != g.questions.size() || g.miniGames.empty()) {
    if (error) *error = "players or schedule missing";
    return std::nullopt;
  }
  // An empty scene is accepted only while the advance is pending, because that step chooses the
  // scene itself.
  if (g.scene.empty() && !g.advancePending) {
    if (error) *error = "no scene to open";
    return std::nullopt;
  }
  return g;
}

bool SavedGameStore::Write(const SavedGame& game) {
  if (engine::Preferences::Store().SetString(KEY, game.ToJson().dump())) return true;
  engine::Log::Warning("the game in progress could not be saved");
  return false;
}

LoadedGame SavedGameStore::Read() {
  LoadedGame loaded;
  if (!Exists()) return loaded;
  const std::string text = engine::Preferences::Store().GetString(KEY, "");
  // With `false` a syntax error gives a discarded value instead of an exception.
  const json j = json::parse(text, nullptr, false);
  // Stands for a failed parse; each way in which `FromJson` fails replaces it with its own reason.
  std::string error = "not JSON";
  std::optional<SavedGame> game = j.is_discarded() ? std::nullopt : SavedGame::FromJson(j, &error);
  if (!game) {
    // Without this every start would find the same unusable value and report it again.
    Delete();
    loaded.kind = LoadedGame::Dropped;
    loaded.reason = error;
    return loaded;
  }
  loaded.kind = LoadedGame::Found;
  loaded.game = std::move(*game);
  return loaded;
}

bool SavedGameStore::Exists() { return engine::Preferences::Store().HasKey(KEY); }

void SavedGameStore::Delete() {
  if (!engine::Preferences::Store().DeleteKey(KEY)) engine::Log::Warning("the saved game could not be deleted");
}

}  // namespace spl
