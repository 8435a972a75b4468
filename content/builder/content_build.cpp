/*
 * Turns the question tables, localization, voice lines, pictures and sound sources into the game's
 * bundles, manifests and asset catalog. BuildContent works in two passes: first it reads and
 * checks the sources, queueing clips with the VoiceSynth and pictures as closures inside
 * PendingBundle records; only when no error was reported does it synthesise, draw and write. The
 * queued records refer to clips and pictures by index, and these are resolved to bytes when each
 * bundle is packed. Problems go to one Diagnostics object, whose state decides at several gates
 * whether the work goes on. Tables, bundles and lookup maps are locals shared by the phases, so
 * their order matters.
 */
#include "content_build.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "database_writer.h"
#include "engine/bundle/bundle_writer.h"
#include "engine/bundle/hash128.h"
#include "engine/bundle/manifest.h"
#include "localization_check.h"
#include "maps.h"
#include "pictures.h"
#include "engine/text/german.h"
#include "process.h"
#include "pronunciation_check.h"
#include "record_schema.h"
#include "sound_summary.h"
#include "source_table.h"
#include "voice_synth.h"

namespace content {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---------------------------------------------------------------- inputs

std::optional<std::string> ReadText(const fs::path& p) {
  // Binary mode keeps line ends and byte counts as they are on disk, which the copies and
  // comparisons below rely on. An empty file gives an empty string; nullopt means the file could
  // not be opened.
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `p` is the file that is opened, `shown` the path that appears in messages. A failure is reported
// here, so callers only test the optional and need not add an error of their own.
std::optional<json> ReadJson(const fs::path& p, const std::string& shown, Diagnostics& diag) {
  auto text = ReadText(p);
  if (!text) {
    diag.Error(shown, 0, "cannot be read");
    return std::nullopt;
  }
  // With exceptions switched off by the last argument, the parser marks bad input as discarded
  // instead of throwing.
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    diag.Error(shown, 0, "is not valid JSON");
    return std::nullopt;
  }
  return j;
}

// One mini-game kind from game.json, after its record name has been resolved to a RecordKind.
struct Kind {
  std::string name;  // configuration name: "KnowIt"
  RecordKind record = RecordKind::Quiz;
  // Stems that a set's id completes: bundleRoot "pinit" and id "2" name the bundle "pinit2".
  // databaseRoot gives the source table (stem + ".tsv") and the database (stem + id + ".db").
  std::string bundleRoot, databaseRoot;
};

// `folder` locates the sources below content/questions, while `id` goes into the names of bundles,
// databases and clips. The set whose id equals Config::baseId is the base game.
struct ContentSet {
  std::string folder, id;
  bool emoji = false;  // SeeIt variant
};

// The merged result of game.json, sets.json, voices.json and app.json. ReadConfig fills it once
// and BuildContent only reads it afterwards.
struct Config {
  std::vector<Kind> kinds;  // solo kinds, then battle kinds
  std::vector<ContentSet> sets;
  std::string baseId;
  std::map<std::string, std::string> speakerVoices, moderatorVoices;
  std::map<std::string, std::string> commentSpeakers;  // useMaleModeration -> speaker
  std::string countriesName = "countries";
  int speed = 165;  // espeak-ng words a minute
};

// Keeps going after most errors so that one run reports as many as possible. Success is judged by
// comparing the error count at the end with the one at the start, so errors reported before the
// call do not count.
bool ReadConfig(const BuildOptions& o, Config& c, Diagnostics& diag) {
  const std::size_t before = diag.ErrorCount();
  auto game = ReadJson(o.configDir / "game.json", "data/config/game.json", diag);
  auto sets = ReadJson(o.sourceDir / "sets.json", "content/sets.json", diag);
  auto voices = ReadJson(o.sourceDir / "voices.json", "content/voices.json", diag);
  auto app = ReadJson(o.configDir / "app.json", "data/config/app.json", diag);
  // `app` is left out of this test because nothing below needs it. An unreadable app.json still
  // fails the function, since ReadJson has raised the error count by then.
  if (!game || !sets || !voices) return false;
  if (app && (*app).contains("countriesAssetName") && (*app)["countriesAssetName"].is_string())
    c.countriesName = (*app)["countriesAssetName"];

  // Index of the kind definitions by name. The two game lists below hold only names and decide
  // which kinds are built and in what order.
  std::map<std::string, json> kindByName;
  for (const auto& k : (*game).value("kinds", json::array()))
    if (k.is_object() && k.contains("name")) kindByName[k.value("name", "")] = k;
  for (const char* list : {"soloGames", "battleGames"})
    for (const auto& n : (*game).value(list, json::array())) {
      const std::string name = n.is_string() ? n.get<std::string>() : "";
      auto it = kindByName.find(name);
      if (it == kindByName.end()) {
        diag.Error("data/config/game.json", 0, std::string(list) + ": unknown kind " + name);
        continue;
      }
      Kind k;
      k.name = name;
      auto record = RecordKindFromName(it->second.value("record", ""));
      // The starting player's and the extra questions are built by their own blocks in
      // BuildContent, with fixed table and bundle names, so a mini-game kind may not claim their
      // records.
      if (!record || *record == RecordKind::StartingPlayer || *record == RecordKind::ExtraQuestion) {
        diag.Error("data/config/game.json", 0, "kind " + name + ": unknown record " + it->second.value("record", ""));
        continue;
      }
      k.record = *record;
      k.bundleRoot = it->second.value("assetBundleNameRoot", "");
      k.databaseRoot = it->second.value("databaseRoot", "");
      if (k.bundleRoot.empty() || k.databaseRoot.empty())
        diag.Error("data/config/game.json", 0, "kind " + name + ": assetBundleNameRoot and databaseRoot are needed");
      c.kinds.push_back(k);
    }
  c.baseId = (*game).contains("baseGame") ? (*game)["baseGame"].value("id", "") : "";
  // Maps each expansion id to whether its SeeIt questions use emoji. A missing seeItVariant counts
  // as "Regular", that is false. The keys also serve as the list of ids a set may have.
  std::map<std::string, bool> emojiById;
  for (const auto& e : (*game).value("expansions", json::array()))
    if (e.is_object()) emojiById[e.value("id", "")] = e.value("seeItVariant", "Regular") == "Emoji";

  for (const auto& s : (*sets).value("sets", json::array())) {
    ContentSet set;
    set.folder = s.value("folder", "");
    set.id = s.value("id", "");
    // The folder is appended to a path later, so "a/b", ".." and hidden names are refused. The
    // test for empty comes first and shields the look at the first character.
    if (set.folder.empty() || set.folder.find('/') != std::string::npos || set.folder[0] == '.') {
      diag.Error("content/sets.json", 0, "set folder \"" + set.folder + "\" is not a plain folder name");
      continue;
    }
    auto it = emojiById.find(set.id);
    if (it == emojiById.end()) {
      diag.Error("content/sets.json", 0,
                 "set " + set.folder + ": id \"" + set.id + "\" is not an expansion of data/config/game.json");
      continue;
    }
    set.emoji = it->second;
    c.sets.push_back(set);
  }
  for (const auto& [id, _] : emojiById)
    if (std::none_of(c.sets.begin(), c.sets.end(), [&](const ContentSet& s) { return s.id == id; }))
      diag.Error("content/sets.json", 0, "the expansion \"" + id + "\" of data/config/game.json has no folder here");
  // Sets are only accepted when their id is among the expansions, so the base game's id has to be
  // listed there too for this check to pass.
  if (std::none_of(c.sets.begin(), c.sets.end(), [&](const ContentSet& s) { return s.id == c.baseId; }))
    diag.Error("content/sets.json", 0, "no folder for the base game (id \"" + c.baseId + "\")");

  // Optional: without the member the default from Config stays. Both limits are included, so 80
  // and 450 pass while 79 and 451 are errors.
  if ((*voices).contains("speed")) {
    const json& speed = (*voices)["speed"];
    // The type test has to come first; get<int>() on a string would throw.
    if (!speed.is_number_integer() || speed.get<int>() < 80 || speed.get<int>() > 450)
      diag.Error("content/voices.json", 0, "speed: words a minute from 80 to 450");
    else c.speed = speed.get<int>();
  }
  const json commenters = (*voices).value("commentSpeakers", json::object());
  for (const auto& [value, speaker] : commenters.items())
    c.commentSpeakers[value] = speaker.is_string() ? speaker.get<std::string>() : "";

  // The question sources keep their own list of sets; the two must agree.
  if (auto list = ReadText(o.sourceDir / "questions" / "sets.tsv")) {
    SourceTable t = SourceTable::Parse(*list, "content/questions/sets.tsv", diag);
    for (const auto& r : t.rows) {
      // Matched by folder; the id is then compared, so a folder that carries another id in the two
      // lists is reported as a difference.
      auto same = std::find_if(c.sets.begin(), c.sets.end(),
                               [&](const ContentSet& s) { return s.folder == t.Field(r, "folder"); });
      if (same == c.sets.end() || same->id != t.Field(r, "id"))
        diag.Error(t.file, r.line, "set " + t.Field(r, "folder") + " (id \"" + t.Field(r, "id") +
                                       "\") differs from content/sets.json");
      else if (t.Column("seeItVariant") && (t.Field(r, "seeItVariant") == "Emoji") != same->emoji)
        diag.Error(t.file, r.line, "set " + same->folder + ": seeItVariant differs from data/config/game.json");
    }
  }

  // Declared outside the group loop, so a voice is unique across speakers and moderators together.
  // The loudness report at the end of the voice run depends on this when it tells a moderator's
  // voice from a question voice.
  std::set<std::string> used;
  for (const char* group : {"speakers", "moderators"}) {
    const json members = (*voices).value(group, json::object());
    for (const auto& [who, voice] : members.items()) {
      const std::string v = voice.is_string() ? voice.get<std::string>() : "";
      // rfind with position 0 can match only at the start, so this is a prefix test: "de" and
      // "de+f2" pass, "en-de" does not.
      if (v.rfind("de", 0) != 0) diag.Error("content/voices.json", 0, who + ": voice \"" + v + "\" is not German (de...)");
      if (!used.insert(v).second) diag.Error("content/voices.json", 0, who + ": voice " + v + " is used twice");
      (std::string(group) == "speakers" ? c.speakerVoices : c.moderatorVoices)[who] = v;
    }
  }
  return diag.ErrorCount() == before;
}

// Keys and addresses that configuration files name.
void ScanConfig(const json& j, const std::string& file, const std::string& member,
                std::map<std::string, std::string>& keys, std::map<std::string, std::string>& addresses) {
  // 15 is the length of "LocalizationKey", the shorter of the two suffixes, so a member called
  // exactly that also counts.
  auto isKeyMember = [](const std::string& m) {
    return m.size() >= 15 && (m.ends_with("LocalizationKey") || m.ends_with("LocalizationKeys"));
  };
  if (j.is_object()) {
    // Going into an object replaces the member name by the key just entered, so only the innermost
    // name decides whether a string is a key.
    for (const auto& [k, v] : j.items()) ScanConfig(v, file, k, keys, addresses);
  } else if (j.is_array()) {
    // Array elements have no name of their own and inherit the array's, which is how each string
    // in a "...LocalizationKeys" list is recognised.
    for (const auto& v : j) ScanConfig(v, file, member, keys, addresses);
  } else if (j.is_string()) {
    const std::string s = j;
    // emplace keeps the first entry, so a key used by several files is reported against the first
    // one scanned. BuildContent scans in sorted order, which makes that choice stable.
    if (isKeyMember(member) && !s.empty()) keys.emplace(s, file);
    // Addresses are recognised by their value, whatever the member is called. The prefix later
    // decides who must supply the clip: the moderator lines for Voice/, the sound script for the
    // other two.
    if (s.rfind("Voice/", 0) == 0 || s.rfind("Music/", 0) == 0 || s.rfind("Sfx/", 0) == 0) addresses.emplace(s, file);
  }
}

// ---------------------------------------------------------------- speech

// What a text sounds like when spoken: the builder column "build_say_<col>"
// when filled (the author respelled it), else the column itself.
struct SpokenText {
  std::string text;
  // Passed on to PronunciationCheck::Add with the text, so the check knows whether the author
  // chose this spelling.
  bool respelled = false;
};
SpokenText Spoken(const SourceTable& t, const SourceRow& r, const std::string& col) {
  const std::string& say = t.Field(r, "build_say_" + col);
  return say.empty() ? SpokenText{t.Field(r, col), false} : SpokenText{say, true};
}

// The extra question's clip: the task and its two answers, unless the task
// already names both ("Was ist größer, die Sonne oder die Erde?").
SpokenText ExtraQuestionSpoken(const SourceTable& t, const SourceRow& r) {
  // A respelled task replaces the whole sentence, so nothing is appended: the author has to write
  // the two answers into it when they should be heard.
  if (!t.Field(r, "build_say_task").empty()) return {t.Field(r, "build_say_task"), true};
  const std::string task = t.Field(r, "task");
  const std::string lower = engine::GermanCulture::ToLower(task);
  // Searches for the item anywhere in the lower-cased task. An empty item must not count as named,
  // although find() would report an empty string at position 0.
  auto named = [&](const std::string& item) {
    return !item.empty() && lower.find(engine::GermanCulture::ToLower(item)) != std::string::npos;
  };
  if (named(t.Field(r, "item1")) && named(t.Field(r, "item2"))) return {task, false};
  // Reached when at least one answer is not in the task: "Was ist schwerer?" with "Gold" and
  // "Blei" becomes "Was ist schwerer? Gold oder Blei?".
  return {task + " " + t.Field(r, "item1") + " oder " + t.Field(r, "item2") + "?", false};
}

// Fallback for a category without a spoken form in categories.tsv. Only an ampersand with a space
// on both sides is replaced, so "R&B" stays as it is. Each pass removes one ampersand, so the loop
// ends.
std::string SpokenCategory(std::string category) {
  for (std::size_t p; (p = category.find(" & ")) != std::string::npos;) category.replace(p, 3, " und ");
  return category;
}

// Ties an entry name in the bundle to the id that VoiceSynth::Request returned. The bytes behind
// the id are fetched with Clip() after the synthesis has run.
struct PendingClip {
  std::string objectName;
  std::size_t clip = 0;
};

// A picture that is checked now and drawn later. The closure runs long after the loop that made
// it, so it holds copies of the row's data; only `diag` is taken by reference, as it outlives the
// build. A failed drawing reports its error and returns no entries.
struct PendingPicture {
  std::string objectName;  // for messages
  std::function<std::vector<engine::BundleEntry>()> render;
};

// A bundle while it is being collected. `entries` holds content whose bytes are known; clips and
// pictures are only references until the packing loop appends them. Pictures are given by index
// because the list still grows and because several bundles may share one map.
struct PendingBundle {
  std::string name;
  bool shipped = false;
  std::vector<engine::BundleEntry> entries;
  std::vector<PendingClip> clips;
  std::vector<std::size_t> pictures;  // indexes into the picture list
};

// Gives "file:line" as one string, for clips and pictures whose errors turn up after the row has
// been left.
std::string Where(const SourceTable& t, const SourceRow& r) { return t.file + ":" + std::to_string(r.line); }

// Reads the whole source before the target is truncated. A directory that cannot be created is not
// reported by itself: the target then fails to open and the stream state makes the result false.
bool CopyFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  auto bytes = ReadText(from);
  if (!bytes) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  return static_cast<bool>(out);
}

// Returns true both when the bytes were written and when the file already held them, so the result
// says that the content is in place, not that it changed.
bool WriteBytes(const fs::path& to, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // Unchanged files keep their time stamps, so the app's build and a copy to
  // a device do not redo work for content that did not change.
  if (auto old = ReadText(to); old && *old == bytes) return true;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The order in which a directory is listed is unspecified; sorting keeps messages, first-wins
// choices and bundle entries the same on each machine. A missing directory gives an empty list,
// which callers treat as "no such sources".
std::vector<fs::path> SortedFiles(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Removes files in `dir` that are not in `keep` (stale bundles of renamed sets).
void RemoveOthers(const fs::path& dir, const std::set<std::string>& keep) {
  // Looks at the files directly in `dir` and leaves subdirectories alone. Whatever else belongs
  // there, such as the manifest, has to be named in `keep` too.
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && !keep.count(e.path().filename().string())) fs::remove(e.path(), ec);
}

}  // namespace

// Returns true only if `diag` holds no error at the end, including errors from before the call.
// The output directories are first written in the bundle loop, so a run that stops at an earlier
// gate leaves the previous output as it was. An error after that point can leave new bundles
// beside older files.
bool BuildContent(const BuildOptions& o, Diagnostics& diag, BuildReport& report) {
  Config config;
  if (!ReadConfig(o, config, diag)) return false;

  // Collected from each JSON file of the directory, not just the ones ReadConfig knows. The keys
  // go to the localization check, the addresses to the checks for voice lines and sounds.
  std::map<std::string, std::string> configKeys, configAddresses;
  for (const auto& file : SortedFiles(o.configDir, ".json"))
    if (auto j = ReadJson(file, "data/config/" + file.filename().string(), diag))
      ScanConfig(*j, "data/config/" + file.filename().string(), "", configKeys, configAddresses);

  const fs::path questions = o.sourceDir / "questions";
  std::map<std::string, MapDef> maps;
  if (auto t = SourceTable::Load(questions / "maps.tsv", "content/questions/maps.tsv", diag)) maps = ReadMaps(*t, diag);
  // Categories and how they are spoken ("Essen & Trinken" -> "Essen und Trinken").
  std::map<std::string, std::string> spokenCategories;
  // The list is optional. Without it, the rows' categories are not checked against anything and
  // SpokenCategory supplies the spoken form.
  const bool haveCategoryList = fs::exists(questions / "categories.tsv");
  if (haveCategoryList)
    if (auto t = SourceTable::Load(questions / "categories.tsv", "content/questions/categories.tsv", diag))
      for (const auto& r : t->rows) spokenCategories[t->Field(r, "category")] = t->Field(r, "spoken");
  std::map<std::string, BackgroundDef> backgrounds;
  if (auto t = SourceTable::Load(o.sourceDir / "pictures" / "backgrounds.tsv", "content/pictures/backgrounds.tsv", diag))
    backgrounds = ReadBackgrounds(*t, diag);

  VoiceSynth synth(o.workDir / "voice-cache", o.jobs, config.speed);
  // The pronunciation lexicon, and the check every spoken text goes through.
  Lexicon lexicon;
  if (fs::exists(o.sourceDir / "voice" / "lexicon.tsv"))
    if (auto t = SourceTable::Load(o.sourceDir / "voice" / "lexicon.tsv", "content/voice/lexicon.tsv", diag))
      lexicon = Lexicon::FromTable(*t, diag);
  // Holds the lexicon and gathers the texts that addClip and the moderator lines add. Its Run
  // comes after the last Add and before any synthesis.
  PronunciationCheck check(lexicon);
  check.LoadWordList(o.wordList, diag);
  std::vector<PendingBundle> bundles;
  std::vector<PendingPicture> pictures;
  // databaseSources and the set loop keep pointers to these tables. A std::map does not move its
  // elements when others are inserted, so the pointers stay valid; a vector of tables would break
  // them.
  std::map<std::string, SourceTable> tables;  // kept alive for the render closures
  // Filled by the mini-game rows. As a set it yields one announcement per pair, however many
  // questions share a speaker and a category.
  std::set<std::pair<std::string, std::string>> categories;  // (speaker, category)
  std::vector<std::pair<std::string, std::string>> databases;  // db file -> bundle
  std::map<std::string, std::pair<const SourceTable*, RecordKind>> databaseSources;
  // Names that must end up in the shipped manifest. The base game's set adds its own bundles
  // below, and the check after the packing loop reports a name for which no bundle was built.
  std::set<std::string> requiredBase = {"localization", "startingplayer", "categories"};
  std::map<std::string, std::set<std::string>> mapsByRoot;       // kind root -> maps used by any set
  std::map<std::string, std::vector<std::string>> mapUsers;      // kind root -> bundles of that kind

  // Reports an unknown speaker and returns an empty voice. addClip drops a clip without a voice in
  // silence, so a row's several clips lead to one message about the speaker rather than one each.
  auto speakerVoice = [&](const SourceTable& t, const SourceRow& r, const std::string& speaker) -> std::string {
    auto it = config.speakerVoices.find(speaker);
    if (it == config.speakerVoices.end()) {
      diag.Error(t.file, r.line, "speaker \"" + speaker + "\" has no voice in content/voices.json");
      return {};
    }
    return it->second;
  };
  auto addClip = [&](PendingBundle& b, const std::string& object, const std::string& voice, const SpokenText& spoken,
                     const std::string& where) {
    if (voice.empty()) return;
    if (spoken.text.empty()) {
      diag.Error(where, 0, "nothing to speak for " + object);
      return;
    }
    // The text that is synthesised is what check.Add returns, not the raw column. Request gives
    // back an id at once; no sound exists until synth.Run.
    b.clips.push_back({object, synth.Request(voice, check.Add(where, spoken.text, spoken.respelled), where)});
  };
  // emplace does not replace an entry, so a second load under the same shown path returns the
  // table already held, and pointers handed out before stay good.
  auto loadTable = [&](const fs::path& path, const std::string& shown) -> const SourceTable* {
    auto t = SourceTable::Load(path, shown, diag);
    if (!t) return nullptr;
    auto [it, _] = tables.emplace(shown, std::move(*t));
    return &it->second;
  };

  // ------------------------------------------------ the content sets
  for (const auto& set : config.sets) {
    const bool isBase = set.id == config.baseId;
    const fs::path folder = questions / set.folder;
    const std::string shownFolder = "content/questions/" + set.folder + "/";
    std::error_code ec;
    // Reported once for the whole set; going on would only add a complaint for each table of the
    // folder.
    if (!fs::is_directory(folder, ec)) {
      diag.Error(shownFolder, 0, "the sources of content set \"" + set.id + "\" are missing");
      continue;
    }
    // Extra questions.
    if (const SourceTable* t = loadTable(folder / "ExtraQuestion.tsv", shownFolder + "ExtraQuestion.tsv")) {
      PendingBundle b;
      b.name = "extraquestion" + set.id;
      b.shipped = isBase;
      // Entered before the rows are looked at, so the bundle stays required even if its table
      // turns out to be faulty.
      if (isBase) requiredBase.insert(b.name);
      if (ValidateTable(*t, RecordKind::ExtraQuestion, diag))
        for (const auto& r : t->rows)
          // The event asks its bundle for the clip by the row's id alone ("17").
          addClip(b, "Assets/Data/Content/ExtraQuestion" + set.id + "/" + t->Field(r, "id"),
                  speakerVoice(*t, r, t->Field(r, "build_voice")), ExtraQuestionSpoken(*t, r), Where(*t, r));
      // The database name is the key that joins the two structures: databaseSources tells what to
      // write, `databases` which bundle receives it. Both have to be filled together, because the
      // writing loop looks the source up with at().
      const std::string db = "ExtraQuestion" + set.id + ".db";
      databaseSources[db] = {t, RecordKind::ExtraQuestion};
      databases.emplace_back(db, b.name);
      bundles.push_back(std::move(b));
    }
    // The starting player's questions belong to the base game.
    if (isBase) {
      if (const SourceTable* t = loadTable(folder / "StartingPlayer.tsv", shownFolder + "StartingPlayer.tsv")) {
        PendingBundle b;
        b.name = "startingplayer";
        b.shipped = true;
        if (ValidateTable(*t, RecordKind::StartingPlayer, diag))
          for (const auto& r : t->rows) {
            const std::string voice = speakerVoice(*t, r, t->Field(r, "build_voice"));
            const std::string id = t->Field(r, "id");
            addClip(b, "Assets/Data/Content/StartingPlayer/Questions/" + id + ".mp3", voice, Spoken(*t, r, "task"),
                    Where(*t, r));
            // The comment is followed by the male or the female outro; it is
            // spoken by the other voice, so two voices alternate.
            const std::string male = t->Field(r, "useMaleModeration");
            // The column's value is looked up as plain text, so each value the table uses needs an
            // entry in commentSpeakers. The entry names a speaker, which then has to have a voice
            // like any other. An empty build_say_comment is reported by addClip.
            auto commenter = config.commentSpeakers.find(male);
            if (commenter == config.commentSpeakers.end())
              diag.Error(t->file, r.line, "content/voices.json names no comment speaker for useMaleModeration " + male);
            else
              addClip(b, "Assets/Data/Content/StartingPlayer/Comments/" + id + ".mp3",
                      speakerVoice(*t, r, commenter->second), SpokenText{t->Field(r, "build_say_comment"), true},
                      Where(*t, r));
            // A text without placeholders leaves the list empty and passes. "{0}" gives index 0
            // and passes as well, while "{1}" gives 1 and is reported.
            std::vector<int> idx;
            std::string error;
            if (!PlaceholderIndexes(t->Field(r, "info"), idx, error))
              diag.Error(t->file, r.line, "column info: " + error);
            else if (std::any_of(idx.begin(), idx.end(), [](int i) { return i != 0; }))
              diag.Error(t->file, r.line, "column info: only {0} (the player's name) is filled in");
          }
        databaseSources["StartingPlayer.db"] = {t, RecordKind::StartingPlayer};
        databases.emplace_back("StartingPlayer.db", b.name);
        bundles.push_back(std::move(b));
      }
    }
    // Every mini-game kind.
    bool emojiBackgroundAdded = false;
    // Each set is expected to bring a table for each kind; one that cannot be loaded is left out
    // and the next kind goes on.
    for (const auto& kind : config.kinds) {
      const std::string file = kind.databaseRoot + ".tsv";
      const SourceTable* t = loadTable(folder / file, shownFolder + file);
      if (!t) continue;
      PendingBundle b;
      b.name = kind.bundleRoot + set.id;
      b.shipped = isBase;
      if (isBase) requiredBase.insert(b.name);
      const std::string db = kind.databaseRoot + set.id + ".db";
      databaseSources[db] = {t, kind.record};
      databases.emplace_back(db, b.name);
      if (!ValidateTable(*t, kind.record, diag)) {
        // `databases` already refers to this bundle by name, so it joins the list even though its
        // rows are skipped.
        bundles.push_back(std::move(b));
        continue;
      }
      // For kind "KnowIt", set id "2" and row 17 the task clip is
      // "Assets/Data/Content/KnowIt2/Tasks/17.mp3".
      const std::string clipRoot = "Assets/Data/Content/" + kind.name + set.id + "/";
      std::set<std::string> mapsUsed, backgroundsUsed;
      for (const auto& r : t->rows) {
        const std::string id = t->Field(r, "id");
        const std::string speaker = t->Field(r, "speaker");
        const std::string voice = speakerVoice(*t, r, speaker);
        addClip(b, clipRoot + "Tasks/" + id + ".mp3", voice, Spoken(*t, r, "task"), Where(*t, r));
        // Column and folder names are crossed here: "teaser" fills Hints/, and "hint" fills Tips/
        // on the next line.
        addClip(b, clipRoot + "Hints/" + id + ".mp3", voice, Spoken(*t, r, "teaser"), Where(*t, r));
        addClip(b, clipRoot + "Tips/" + id + ".mp3", voice, Spoken(*t, r, "hint"), Where(*t, r));
        // Only noted here. The announcement clips are requested after the last set, when the pairs
        // are complete.
        categories.emplace(speaker, t->Field(r, "category"));
        if (haveCategoryList && !spokenCategories.count(t->Field(r, "category")))
          diag.Error(t->file, r.line, "column category: \"" + t->Field(r, "category") +
                                          "\" is not listed in content/questions/categories.tsv");
        if (kind.record == RecordKind::SeeIt) {
          // A respelled text is spoken as written. Otherwise the four items are joined as "A, B, C
          // oder D?".
          SpokenText answers{t->Field(r, "build_say_answers"), true};
          if (answers.text.empty())
            answers = {t->Field(r, "item1") + ", " + t->Field(r, "item2") + ", " + t->Field(r, "item3") + " oder " +
                           t->Field(r, "item4") + "?",
                       false};
          addClip(b, clipRoot + "Answers/" + id + ".mp3", voice, answers, Where(*t, r));
          if (set.emoji) {
            const std::string emoji = t->Field(r, "build_emoji");
            if (emoji.empty()) {
              diag.Error(t->file, r.line, "column build_emoji: the emoji variant needs the emoji of every picture");
              // Leaves the row early. The PinIt and EstimateIt checks further down do not concern
              // a SeeIt row, so nothing else is lost.
              continue;
            }
            // The flag is reset for each set, not for each row: the first row with an emoji queues
            // the background and later rows add only their own picture.
            if (!emojiBackgroundAdded) {
              emojiBackgroundAdded = true;
              pictures.push_back({"Background", [] {
                                    auto a = RenderEmojiBackground();
                                    return std::vector<engine::BundleEntry>{{a.pictureName, a.pictureBytes},
                                                                            {a.sidecarName, a.sidecarJson}};
                                  }});
              b.pictures.push_back(pictures.size() - 1);
            }
            const fs::path font = o.emojiFont;
            const std::string where = Where(*t, r);
            pictures.push_back({where, [id, emoji, font, where, &diag] {
                                  std::string error;
                                  auto a = RenderEmojiRow(id, emoji, font, error);
                                  if (!a) {
                                    diag.Error(where, 0, error);
                                    return std::vector<engine::BundleEntry>{};
                                  }
                                  return std::vector<engine::BundleEntry>{{a->pictureName, a->pictureBytes},
                                                                          {a->sidecarName, a->sidecarJson}};
                                }});
            b.pictures.push_back(pictures.size() - 1);
          } else {
            const std::string picture = t->Field(r, "build_picture");
            // Four fractions of the picture's size, so "0.5,0.25,0.2,0.2" marks a part that starts
            // halfway across and a quarter down.
            auto detail = ParseDetail(t->Field(r, "build_detail"));
            const fs::path art = o.clipArtDir / picture;
            // Subfolders of the clip art are allowed, but ".." is refused so that the path stays
            // below the clip art directory. The empty name is tested separately because it would
            // stand for the directory itself.
            if (picture.empty() || picture.find("..") != std::string::npos || !fs::is_regular_file(art, ec)) {
              diag.Error(t->file, r.line, "column build_picture: picture \"" + picture + "\" not found in the clip art");
              continue;
            }
            if (!detail) {
              diag.Error(t->file, r.line,
                         "column build_detail: \"" + t->Field(r, "build_detail") +
                             "\" is not x,y,w,h as fractions inside the picture");
              continue;
            }
            const std::string where = Where(*t, r);
            pictures.push_back({where, [id, art, d = *detail, where, &diag] {
                                  std::string error;
                                  auto image = LoadImage(art, error);
                                  std::optional<AtlasAsset> a;
                                  // Two steps can fail. LoadImage explains itself through `error`;
                                  // if the image loads but the pair cannot be made, `error` is
                                  // empty and the message falls back to "cannot be drawn".
                                  if (image) a = RenderSeeItPair(id, *image, d);
                                  if (!a) {
                                    diag.Error(where, 0, "picture " + art.filename().string() + ": " +
                                                             (error.empty() ? "cannot be drawn" : error));
                                    return std::vector<engine::BundleEntry>{};
                                  }
                                  return std::vector<engine::BundleEntry>{{a->pictureName, a->pictureBytes},
                                                                          {a->sidecarName, a->sidecarJson}};
                                }});
            b.pictures.push_back(pictures.size() - 1);
          }
        }
        if (kind.record == RecordKind::PinIt) {
          const std::string m = t->Field(r, "map");
          auto it = maps.find(m);
          if (it == maps.end()) diag.Error(t->file, r.line, "column map: map \"" + m + "\" is not in maps.tsv");
          else {
            CheckPinItRow(*t, r, it->second, diag);
            // Only maps that were found get in, so maps.at() in the map section cannot throw. The
            // background names are treated the same way for backgrounds.at().
            mapsUsed.insert(m);
          }
        }
        if (kind.record == RecordKind::EstimateIt) {
          const std::string bg = t->Field(r, "background");
          if (!backgrounds.count(bg))
            diag.Error(t->file, r.line, "column background: \"" + bg + "\" is not in content/pictures/backgrounds.tsv");
          else backgroundsUsed.insert(bg);
        }
      }
      // Maps are merged over the sets here and drawn later, so a map used by three sets of a kind
      // is rendered once for that kind.
      for (const auto& m : mapsUsed) mapsByRoot[kind.bundleRoot].insert(m);
      mapUsers[kind.bundleRoot].push_back(b.name);
      for (const auto& bg : backgroundsUsed) {
        // The definition is copied into the closure. Unlike maps, a background is queued anew for
        // each bundle that uses it.
        const BackgroundDef def = backgrounds.at(bg);
        pictures.push_back({"background " + bg, [def] {
                              auto a = RenderBackground(def);
                              return std::vector<engine::BundleEntry>{{a.pictureName, a.pictureBytes},
                                                                      {a.sidecarName, a.sidecarJson}};
                            }});
        b.pictures.push_back(pictures.size() - 1);
      }
      bundles.push_back(std::move(b));
    }
  }

  // ------------------------------------------------ maps
  // A map lives in the kind's root bundle ("pinit"), which the game asks
  // first, so every content set shares it; only when there is no root
  // bundle does each set's own bundle carry the maps it uses.
  for (const auto& [root, names] : mapsByRoot) {
    // Pointers into `bundles`, valid only while that vector does not grow. The loop adds to
    // `pictures` alone, and the category and localization bundles are appended after it.
    std::vector<PendingBundle*> targets;
    for (auto& b : bundles)
      if (b.name == root) targets.push_back(&b);
    // A bundle bears the bare root name when its set's id adds nothing to it. If there is none,
    // mapUsers names the kind's bundles and each of them receives every map of the kind.
    if (targets.empty())
      for (auto& b : bundles)
        if (std::count(mapUsers[root].begin(), mapUsers[root].end(), b.name)) targets.push_back(&b);
    for (const auto& m : names) {
      const MapDef def = maps.at(m);
      const fs::path earth = o.earthPicture, countries = o.countriesData;
      pictures.push_back({"map " + m, [def, earth, countries, &diag] {
                            const std::string where = "content/questions/maps.tsv";
                            std::optional<MapAsset> a;
                            std::string error;
                            // A spherical map is drawn from the earth picture, a flat one from the
                            // country outlines. Each branch either sets `a` or leaves a reason in
                            // `error`, and the test after the chain reports it at the map's own
                            // line in the table.
                            if (def.spherical) {
                              if (auto image = LoadImage(earth, error)) a = RenderMap(def, *image);
                            } else if (countries.empty() || !fs::is_regular_file(countries)) {
                              error = "country outlines \"" + countries.string() +
                                      "\" not found (scripts/install-deps.sh installs world-atlas)";
                            } else if (auto text = ReadText(countries); !text) {
                              error = "cannot read " + countries.string();
                            } else if (auto topo = ReadTopology(*text, "countries", error)) {
                              a = RenderFlatMap(def, *topo);
                            } else {
                              error = countries.string() + ": " + error;
                            }
                            if (!a) {
                              diag.Error(where, def.line, "map " + def.name + ": " + error);
                              return std::vector<engine::BundleEntry>{};
                            }
                            return std::vector<engine::BundleEntry>{{"Maps/" + def.name + ".jpg", a->pictureBytes},
                                                                    {"Maps/" + def.name + ".map.json", a->layoutJson}};
                          }});
      // Targets get the same index, so the map is drawn once and its entries are copied into each
      // bundle.
      for (auto* b : targets) b->pictures.push_back(pictures.size() - 1);
    }
  }

  // ------------------------------------------------ category announcements
  {
    PendingBundle b;
    b.name = "categories";
    b.shipped = true;
    for (const auto& [speaker, category] : categories) {
      auto it = config.speakerVoices.find(speaker);
      if (it == config.speakerVoices.end() || category.empty()) continue;  // reported with the row
      // The spoken form from categories.tsv wins if it is filled. The object name keeps the
      // category as the question tables write it, ampersand included.
      addClip(b, "Assets/Data/Content/Categories/" + speaker + "/" + category + ".mp3", it->second,
              SpokenText{spokenCategories.count(category) && !spokenCategories[category].empty()
                             ? spokenCategories[category]
                             : SpokenCategory(category)},
              "content/questions/categories.tsv");
    }
    bundles.push_back(std::move(b));
  }

  // ------------------------------------------------ localization
  {
    std::vector<LocalizationFile> files;
    for (const auto& p : SortedFiles(o.sourceDir / "localization", ".csv")) {
      auto bytes = ReadText(p);
      if (!bytes) {
        diag.Error("content/localization/" + p.filename().string(), 0, "cannot be read");
        continue;
      }
      // The bare file name becomes the entry's name in the bundle, and the bytes go in
      // unconverted.
      files.push_back({p.filename().string(), "content/localization/" + p.filename().string(), *bytes});
    }
    if (files.empty()) diag.Error("content/localization/", 0, "no table files (*.csv)");
    if (std::none_of(files.begin(), files.end(), [&](const LocalizationFile& f) {
          return fs::path(f.name).stem().string() == config.countriesName;
        }))
      diag.Error("content/localization/", 0, "the countries file " + config.countriesName + ".csv is missing");
    // Takes the keys that ScanConfig found, so the tables are checked against what the
    // configuration refers to.
    auto texts = CheckLocalization(files, config.countriesName, configKeys, diag, &report.countries);
    report.localizedTexts = texts.size();
    PendingBundle b;
    b.name = "localization";
    b.shipped = true;
    for (const auto& f : files) b.entries.push_back({f.name, f.bytes});
    bundles.push_back(std::move(b));
  }

  // ------------------------------------------------ moderator lines
  std::map<std::string, std::size_t> lineClips;  // address -> clip
  // Holds the addresses that passed the format check, even if the line fails later. The
  // configuration check below uses it, so a line with an unknown voice is not also reported as
  // missing.
  std::set<std::string> lineAddresses;
  const auto lineFiles = SortedFiles(o.sourceDir / "voice" / "lines", ".tsv");
  for (const auto& p : lineFiles) {
    const std::string shown = "content/voice/lines/" + p.filename().string();
    const SourceTable* t = loadTable(p, shown);
    if (!t) continue;
    for (const char* col : {"address", "voice", "text", "say"})
      if (!t->Column(col)) diag.Error(shown, 1, std::string("header: missing column ") + col);
    for (const auto& r : t->rows) {
      const std::string address = t->Field(r, "address");
      // "Voice/" has 6 characters, so something must follow it. The rest becomes a file path in
      // the package, which is why dots, spaces and a final slash are refused: "Voice/../x" fails
      // on its dots.
      bool good = address.rfind("Voice/", 0) == 0 && address.size() > 6 && address.back() != '/';
      for (char ch : address)
        good = good && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '/' || ch == '_' || ch == '-');
      if (!good) {
        diag.Error(shown, r.line, "address \"" + address + "\" is not Voice/ followed by A-Z a-z 0-9 _ - /");
        continue;
      }
      if (!lineAddresses.insert(address).second) {
        diag.Error(shown, r.line, "address " + address + " is used twice");
        continue;
      }
      // Only the "moderators" group is searched; naming a question speaker here is an error.
      auto v = config.moderatorVoices.find(t->Field(r, "voice"));
      if (v == config.moderatorVoices.end()) {
        diag.Error(shown, r.line, "voice \"" + t->Field(r, "voice") + "\" is not a moderator voice of content/voices.json");
        continue;
      }
      // "say" is to the moderator lines what build_say_<col> is to the question tables: a
      // respelling that is spoken instead of "text".
      const bool respelled = !t->Field(r, "say").empty();
      const std::string text = respelled ? t->Field(r, "say") : t->Field(r, "text");
      if (text.empty()) {
        diag.Error(shown, r.line, "line without a text");
        continue;
      }
      lineClips[address] = synth.Request(v->second, check.Add(Where(*t, r), text, respelled), Where(*t, r));
    }
  }

  // ------------------------------------------------ music and sound effects
  std::map<std::string, fs::path> soundFiles;  // address -> produced file
  const fs::path soundScript = o.sourceDir / "sound" / "build.sh";
  std::error_code ec;
  // Without the script the build still succeeds: sounds that the configuration names then lead to
  // warnings instead of errors.
  const bool haveSound = fs::is_regular_file(soundScript, ec);

  // Only Voice/ addresses can be checked now. What the sound script provides is known after it has
  // run, so Music/ and Sfx/ wait until then. The check is skipped while no line files exist.
  for (const auto& [address, file] : configAddresses) {
    if (address.rfind("Voice/", 0) == 0 && !lineFiles.empty() && !lineAddresses.count(address))
      diag.Error(file, 0, "clip " + address + " has no line in content/voice/lines");
  }

  // Words the voice would misread, before anything is spoken.
  check.Run(diag, RunProcess({"espeak-ng", "--version"}).Ok());
  report.spokenAsWritten = check.Remaining();
  report.lexiconEntries = lexicon.Entries().size();

  // The gate between checking and producing. Errors of all sources have been collected by now, and
  // a validate-only run ends here with the number of clips requested.
  if (!diag.Ok() || o.validateOnly) {
    report.clips = synth.Count();
    return diag.Ok();
  }

  // ================================================ production
  // Voices on worker threads while the pictures are drawn here.
  bool voicesOk = true;
  // voicesOk belongs to this thread until join(), so it must not be read earlier. No return may be
  // added before the join either: destroying a joinable std::thread terminates the program.
  std::thread voices([&] { voicesOk = synth.Run(diag); });
  // Runs parallel to `pictures`, so the indexes stored in the bundles fit both lists.
  std::vector<std::vector<engine::BundleEntry>> rendered(pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) rendered[i] = pictures[i].render();
  report.pictures = pictures.size();
  if (haveSound) {
    // Absolute paths, so the script finds its output directory whatever directory it changes to.
    const fs::path soundOut = fs::absolute(o.workDir / "sound");
    fs::create_directories(soundOut, ec);
    auto run = RunProcess({"bash", fs::absolute(soundScript).string(), soundOut.string()});
    if (!run.Ok()) {
      diag.Error("content/sound/build.sh", 0, "failed: " + run.output.substr(0, 400));
    } else if (auto list = SourceTable::Load(soundOut / "list.tsv", "content/sound (list.tsv)", diag)) {
      std::vector<std::string> listed;
      for (const auto& r : list->rows) {
        fs::path f = list->Field(r, "file");
        // Relative names in the list are meant from the script's output directory, not from where
        // the builder was started.
        if (f.is_relative()) f = soundOut / f;
        if (!fs::is_regular_file(f, ec)) diag.Error(list->file, r.line, "file " + f.filename().string() + " is missing");
        else soundFiles[list->Field(r, "address")] = f;
        // Recorded even when the file is missing, so `listed` holds each address of the list for
        // the comparison with the summary.
        listed.push_back(list->Field(r, "address"));
      }
      // The lengths, seams and levels, when the script measured them.
      if (fs::is_regular_file(soundOut / "summary.tsv", ec))
        if (auto summary = SourceTable::Load(soundOut / "summary.tsv", "content/sound (summary.tsv)", diag))
          report.sounds = ReadSoundSummary(*summary, listed, diag);
    }
  }
  // Loudness, clip bytes and voicesOk are read only after this point.
  voices.join();
  report.clips = synth.Count();
  report.synthesised = synth.Synthesised();
  if (voicesOk) {
    std::map<std::string, VoiceLevel> levels;
    for (std::size_t id = 0; id < synth.Count(); ++id) {
      VoiceLevel& l = levels[synth.Voice(id)];
      const double lufs = synth.Loudness(id);
      // The first clip of a voice sets both ends of the range. Starting from 0 would spoil the
      // maximum, as LUFS values are normally negative. Clips at -18 and -16.5 give a minimum of
      // -18 and a maximum of -16.5.
      if (l.clips++ == 0) l.minLufs = l.maxLufs = lufs;
      l.minLufs = std::min(l.minLufs, lufs);
      l.maxLufs = std::max(l.maxLufs, lufs);
    }
    // ReadConfig refuses a voice that is used twice, so a match among the moderators settles the
    // role; the remaining voices speak the questions.
    for (auto& [voice, l] : levels) {
      l.voice = voice;
      for (const auto& [who, v] : config.moderatorVoices)
        if (v == voice) l.role = "moderator";
      if (l.role.empty()) l.role = "questions";
      report.voiceLevels.push_back(l);
    }
  }
  std::map<std::string, std::string> soundless;  // file -> the addresses it names without a sound
  for (const auto& [address, file] : configAddresses)
    if (address.rfind("Voice/", 0) != 0 && !soundFiles.count(address)) {
      // Once the script exists, a sound it does not make is an error. Before that the addresses
      // are joined by file, as in "Music/a, Sfx/b", for a single warning per file.
      if (haveSound) diag.Error(file, 0, "sound " + address + " is not made by content/sound/build.sh");
      else soundless[file] += (soundless[file].empty() ? "" : ", ") + address;
    }
  // Until the sound sources exist, one line says what is still missing.
  for (const auto& [file, list] : soundless)
    diag.Warning(file, 0, "no sound sources yet (content/sound/build.sh is missing) for " + list);
  // Nothing has been written to the output directories yet, so a failed voice, picture or sound
  // leaves them unchanged.
  if (!voicesOk || !diag.Ok()) return false;

  // Databases.
  std::map<std::string, std::string> databaseBytes;
  for (const auto& [db, bundleName] : databases) {
    // The row count for the report and the database itself come from the same table that the clips
    // were requested from.
    auto [table, kind] = databaseSources.at(db);
    std::string bytes = WriteDatabase(*table, kind, o.workDir / "scratch", diag);
    if (bytes.empty()) continue;
    report.databases.emplace_back(db, table->rows.size());
    // The bytes are moved into the bundle, so the name must fit just one of them.
    for (auto& b : bundles)
      if (b.name == bundleName) b.entries.push_back({db, std::move(bytes)});
  }
  if (!diag.Ok()) return false;

  // Bundles, manifests, stores.
  engine::BundleManifest all, shipped;
  const fs::path serverDir = o.serverOut / "Android";
  const fs::path shippedDir = o.dataOut / "AssetBundles";
  // The manifests lie among the bundles. Without their name in both sets RemoveOthers would delete
  // them right after they were written.
  std::set<std::string> serverNames = {engine::BundleManifest::BUNDLE_NAME},
                        shippedNames = {engine::BundleManifest::BUNDLE_NAME};
  for (auto& b : bundles) {
    for (const auto& c : b.clips) b.entries.push_back({c.objectName, synth.Clip(c.clip)});
    // Copied rather than moved, because a map's index can occur in several bundles.
    for (std::size_t p : b.pictures)
      for (auto& e : rendered[p]) b.entries.push_back(e);
    // Takes the entries away from the bundle, so `b.entries` must not be used after this line.
    auto bytes = engine::WriteBundle(std::move(b.entries));
    if (!bytes) {
      diag.Error("", 0, "bundle " + b.name + ": " + bytes.Error());
      continue;
    }
    // Computed over the finished bundle and entered in both manifests, so the server's copy and
    // the shipped copy of a bundle carry the same hash.
    const engine::Hash128 hash = engine::ContentHash(bytes.Value());
    all.SetAssetBundleHash(b.name, hash);
    report.bundles.emplace_back(b.name, bytes.Value().size());
    if (!WriteBytes(serverDir / b.name, bytes.Value())) diag.Error("", 0, "cannot write " + (serverDir / b.name).string());
    serverNames.insert(b.name);
    if (b.shipped && requiredBase.count(b.name)) {
      shipped.SetAssetBundleHash(b.name, hash);
      if (!WriteBytes(shippedDir / b.name, bytes.Value())) diag.Error("", 0, "cannot write " + (shippedDir / b.name).string());
      shippedNames.insert(b.name);
      ++report.shippedBundles;
    }
  }
  // Looks from the other side: the loop above only sees bundles that exist, whereas this finds
  // required names that never became one.
  for (const auto& name : requiredBase)
    if (!shipped.GetAssetBundleHash(name)) diag.Error("", 0, "the required bundle " + name + " was not built");
  auto allBytes = all.ToBundleBytes();
  auto shippedBytes = shipped.ToBundleBytes();
  if (!allBytes || !shippedBytes) {
    diag.Error("", 0, "cannot write the manifest");
    return false;
  }
  // Written after the bundles they list, and before the clean-up that removes bundles no longer
  // listed.
  WriteBytes(serverDir / engine::BundleManifest::BUNDLE_NAME, allBytes.Value());
  WriteBytes(shippedDir / engine::BundleManifest::BUNDLE_NAME, shippedBytes.Value());
  RemoveOthers(serverDir, serverNames);
  RemoveOthers(shippedDir, shippedNames);

  // Address-based assets: the moderator's clips, music and sound effects.
  json catalog;
  // The catalog maps an address to a path below the assets directory. Each file written there is
  // also entered in keepAssets, which the clean-up at the end compares with the disk.
  catalog["version"] = 1;
  catalog["assets"] = json::object();
  const fs::path assets = o.dataOut / "assets";
  std::set<std::string> keepAssets;
  for (const auto& [address, clip] : lineClips) {
    // Cuts off the 6 characters of "Voice/": "Voice/Intro/Hello_1" is stored as
    // "voice/Intro/Hello_1.mp3".
    const std::string rel = "voice/" + address.substr(6) + ".mp3";
    WriteBytes(assets / rel, synth.Clip(clip));
    catalog["assets"][address] = rel;
    keepAssets.insert(rel);
  }
  for (const auto& [address, file] : soundFiles) {
    // Drops the first part of the address and keeps the extension of the produced file:
    // "Music/Theme" made as an .ogg file becomes "sound/Theme.ogg".
    const std::string rel = "sound/" + address.substr(address.find('/') + 1) + file.extension().string();
    if (!CopyFile(file, assets / rel)) diag.Error("", 0, "cannot copy " + file.string());
    catalog["assets"][address] = rel;
    keepAssets.insert(rel);
  }
  // The pictures of the boxes and their information panels (optional: the
  // app shows no picture where one is missing).
  const fs::path coversFile = o.sourceDir / "pictures" / "covers.tsv";
  if (auto t = fs::exists(coversFile, ec) ? SourceTable::Load(coversFile, "content/pictures/covers.tsv", diag)
                                          : std::nullopt) {
    for (const auto& [address, def] : ReadCovers(*t, diag)) {
      std::string error;
      auto jpeg = RenderCover(def, o.emojiFont, error);
      if (!jpeg || jpeg->empty()) {
        // Two failures are told apart: no result at all comes with a reason in `error`, while an
        // empty result means the picture was drawn but not encoded.
        diag.Error(t->file, 0, "picture " + address + ": " + (jpeg ? std::string("cannot be encoded") : error));
        continue;
      }
      const std::string rel = "pictures/" + address + ".jpg";
      WriteBytes(assets / rel, *jpeg);
      catalog["assets"][address] = rel;
      keepAssets.insert(rel);
    }
  }
  report.catalogAssets = catalog["assets"].size();
  // The JSON library keeps object keys sorted, so the same assets give the same text and
  // WriteBytes leaves the file untouched.
  WriteBytes(assets / "catalog.json", catalog.dump(2) + "\n");
  // Clips of lines that were removed must not linger in the package.
  for (const char* sub : {"voice", "sound", "pictures"}) {
    // The three folders are the prefixes used for `rel` above; a new kind of asset needs its
    // folder in this list too. catalog.json lies beside them and is not visited.
    if (!fs::is_directory(assets / sub, ec)) continue;
    // Stale files are collected first and removed afterwards, so the recursive walk is not
    // disturbed. generic_string() gives forward slashes, the form in which keepAssets holds the
    // paths.
    std::vector<fs::path> stale;
    for (const auto& e : fs::recursive_directory_iterator(assets / sub, ec))
      if (e.is_regular_file() && !keepAssets.count(fs::relative(e.path(), assets).generic_string()))
        stale.push_back(e.path());
    for (const auto& p : stale) fs::remove(p, ec);
  }

  // The configuration travels with the package.
  for (const auto& file : SortedFiles(o.configDir, ".json"))
    if (!CopyFile(file, o.dataOut / "config" / file.filename())) diag.Error("", 0, "cannot copy " + file.string());
  return diag.Ok();
}

}  // namespace content
