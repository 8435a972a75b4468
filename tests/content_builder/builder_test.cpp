// The content builder: every kind of bad source is refused with its file and
// line, and good sources give the same bytes on every build.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "content_build.h"
#include "image.h"
#include "engine/bundle/bundle.h"
#include "engine/storage/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Builds small content trees in temporary folders, runs `content::BuildContent` on them and checks
// its messages and its output. `SourceTree` writes sources that pass validation; the tests for bad
// input change one thing in such a tree and look for the matching error, so they mean something
// only while the unchanged tree is good. The full builds go to output folders of their own, whose
// bundles, database, picture and catalog are then opened and compared with the rows written here.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
// Creates missing folders and replaces the whole file. Binary mode keeps each "\n" one byte on
// every platform, and the temporary stream is closed at the end of the statement, so a `Read`
// right after it sees the full text.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
// Changes the first match only, so callers pass neighbouring tabs or digits to hit the field they
// mean. If `from` is missing, the assertion fails the test, so a case cannot go on unnoticed with
// an unspoiled tree; it leaves only this function, not the caller.
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
  std::string text = Read(p);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << p;
  text.replace(at, from.size(), to);
  Write(p, text);
}

// Fourteen tab-separated columns, shared by the KnowIt and OrderIt tables. The "short row" case
// names this count in its message.
const char* kQuizHeader =
    "id\tspeaker\tcategory\tteaser\thint\tstart\tend\ttask\titem1\titem2\titem3\titem4\tsolution\tbuild_say_task\n";

// A small but complete content tree: one quiz kind, one ordering kind and one
// map kind in the base game.
struct SourceTree {
  // Owns the folder that all other paths lie in, so sources and build results last as long as the
  // tree.
  testing_support::TempDir dir;
  fs::path src, config;

  // Must run before `Options` or any edit, as `src` and `config` are empty until then. The files
  // refer to each other by name, so a change to one can make another invalid.
  void Make() {
    src = dir / "content";
    config = dir / "config";
    // KnowIt alone has a `nameLocalizationKey`, which is why some localization file must hold a
    // row for "Kind.KnowIt".
    Write(config / "game.json", R"({
      "kinds": [
        {"name": "KnowIt", "record": "Quiz", "assetBundleNameRoot": "knowit", "databaseRoot": "KnowIt",
         "nameLocalizationKey": "Kind.KnowIt"},
        {"name": "OrderIt", "record": "OrderIt", "assetBundleNameRoot": "orderit", "databaseRoot": "OrderIt"},
        {"name": "PinIt", "record": "PinIt", "assetBundleNameRoot": "pinit", "databaseRoot": "PinIt"}],
      "soloGames": ["KnowIt", "OrderIt"], "battleGames": ["PinIt"],
      "baseGame": {"id": ""}, "expansions": [{"id": "", "seeItVariant": "Regular"}]})");
    Write(config / "app.json", R"({"countriesAssetName": "countries"})");
    // This address needs a spoken line, which voice/lines/a.tsv supplies.
    Write(config / "audio.json", R"({"greeting": "Voice/Hello"})");
    // The empty id matches the expansion with the empty id in game.json; a set whose id is not
    // listed there is refused.
    Write(src / "sets.json", R"({"sets": [{"folder": "base", "id": ""}]})");
    // "Jonas" is the speaker in all the question tables, and "moderator" is the voice of the line
    // in voice/lines/a.tsv. A name used there but absent here is an error.
    Write(src / "voices.json", R"({"speakers": {"Jonas": "de+m3"}, "commentSpeakers": {"0": "Jonas", "1": "Jonas"},
                                         "moderators": {"moderator": "de+m1"}})");
    // The bounds fix where the PinIt coordinates and the drawn country fall: the centre of this
    // map is longitude 10.5, latitude 51.1.
    Write(src / "questions/maps.tsv",
          "name\tprojection\tlonMin\tlonMax\tlatMin\tlatMax\tstandardParallel\twidth\theight\tequatorOffset\thighlight\n"
          "Mini\tequirectangular\t5.5\t15.5\t47\t55.2\t51.1\t64\t80\t\tGermany\n");
    // One square country in the middle of the map, not quantized.
    Write(dir / "countries.json",
          R"({"type": "Topology", "arcs": [[[8, 49], [12, 49], [12, 53], [8, 53], [8, 49]]],
              "objects": {"countries": {"type": "GeometryCollection", "geometries": [
                {"type": "Polygon", "id": "276", "properties": {"name": "Germany"}, "arcs": [[0]]}]}}})");
    // A header without rows: the tree has no backgrounds, and that is valid.
    Write(src / "pictures/backgrounds.tsv", "name\ttop\tbottom\tmotif\n");
    Write(src / "questions/base/KnowIt.tsv",
          std::string(kQuizHeader) +
              "1\tJonas\tGeschichte\tEin Datum.\tEs war spät.\t\t\tWann fiel die Mauer?\t1989\t1990\t1987\t1991\t1\t\n"
              "2\tJonas\tNatur\tTiere!\tEs legt Eier.\t2024-12-01\t2024-12-24\tWer legt Eier?\tHuhn\tHund\tKatze\tKuh\t1\t\n");
    // The solution lists item positions in the right order: Merkur is item 3, Venus 1, Erde 4 and
    // Mars 2, which gives 3142.
    Write(src / "questions/base/OrderIt.tsv",
          std::string(kQuizHeader) +
              "1\tJonas\tWeltraum\tPlaneten.\tDer Mars ist außen.\t\t\tOrdne nach Abstand.\tVenus\tMars\tMerkur\tErde\t3142\t\n");
    // Latitude and longitude are offsets from the map's centre as fractions of its span: (52.52 -
    // 51.1) / 8.2 = 0.173171 and (13.405 - 10.5) / 10 = 0.2905. They must agree with build_lat and
    // build_lon, so a change to the map's bounds needs new values here.
    Write(src / "questions/base/PinIt.tsv",
          "id\tspeaker\tcategory\tteaser\thint\tstart\tend\ttask\tlatitude\tlongitude\tmap\tbuild_lat\tbuild_lon\n"
          "1\tJonas\tGeografie\tDie Hauptstadt.\tAn der Spree.\t\t\tWo liegt Berlin?\t0.173171\t0.290500\tMini\t52.5200\t13.4050\n");
    Write(src / "questions/base/ExtraQuestion.tsv",
          "id\ttask\titem1\titem2\tsolution\tbuild_voice\tbuild_say_task\n1\tWas ist ein Wal?\tFisch\tSäugetier\t2\tJonas\t\n");
    Write(src / "questions/base/StartingPlayer.tsv",
          "id\ttask\tinfo\tuseMaleModeration\tbuild_voice\tbuild_say_task\tbuild_say_comment\n"
          "1\tWer hatte zuletzt Geburtstag?\t{0} fängt an!\t1\tJonas\t\tGlückwunsch!\n");
    Write(src / "localization/countries.csv", "General.CountryDE;Deutschland\n");
    // The project's own texts, not a sample, so a bad row there also shows up in these tests.
    Write(src / "localization/texts.csv", Read(fs::path(SPL_SOURCE_DIR) / "content/localization/texts.csv"));
    // Kept apart from texts.csv so that a case can overwrite this file whole. Cases after another
    // error keep a "Kind.KnowIt" row, since game.json asks for it.
    Write(src / "localization/zz.csv", "Kind.KnowIt;Weißt du's?\n");
    Write(src / "voice/lines/a.tsv", "address\tvoice\ttext\tsay\nVoice/Hello\tmoderator\tHallo!\t\n");
    Write(config / "sound.json", R"({"click": "Sfx/Click"})");
    // The script writes its clips and their list into the folder passed as `$1`. The doubled
    // backslashes leave `\t` and `\n` for the shell's `printf` to turn into tabs and line ends.
    Write(src / "sound/build.sh",
          "set -e\nprintf 'RIFF-click' > \"$1/click.wav\"\nprintf 'address\\tfile\\nSfx/Click\\tclick.wav\\n' > \"$1/list.tsv\"\n");
  }

  // `out` names a subfolder for work files and both outputs, so builds with different names share
  // no cache and no results, though they read the same sources.
  content::BuildOptions Options(const std::string& out) const {
    content::BuildOptions o;
    o.sourceDir = src;
    o.configDir = config;
    o.workDir = dir / out / "work";
    o.dataOut = dir / out / "data";
    o.serverOut = dir / out / "server";
    o.countriesData = dir / "countries.json";
    o.jobs = 4;
    return o;
  }
};

struct BuilderTest : ::testing::Test, SourceTree {
  // Runs before each test, so edits made by one test do not reach the next.
  void SetUp() override { Make(); }
};

TEST_F(BuilderTest, TheFixtureIsGood) {
  content::Diagnostics diag;
  content::BuildReport report;
  auto o = Options("check");
  o.validateOnly = true;
  EXPECT_TRUE(content::BuildContent(o, diag, report));
  // Lists each message as a failure even when the build returned true, so the tree must pass
  // without any remark.
  for (const auto& m : diag.Messages()) ADD_FAILURE() << m;
}

TEST_F(BuilderTest, EveryKindOfBadSourceIsNamedWithFileAndLine) {
  struct Case {
    const char* what;
    // Takes the tree as a parameter because it has to change the case's own copy, not the one the
    // fixture inherits.
    std::function<void(SourceTree&)> spoil;
    const char* message;  // part of one error
  };
  const std::string knowIt = "questions/base/KnowIt.tsv";
  // Each edit breaks one rule and leaves the rest of the row whole. In "short row", dropping the
  // tab after the solution removes the empty last field, so 14 fields become 13; in "date order",
  // the end moves to 24 November, before the start on 1 December.
  const Case cases[] = {
      {"missing column", [&](SourceTree& t) { Replace(t.src / knowIt, "\tsolution\t", "\tanswer\t"); },
       "KnowIt.tsv:1: header: missing column solution"},
      {"short row", [&](SourceTree& t) { Replace(t.src / knowIt, "\t1\t\n2\t", "\t1\n2\t"); },
       "KnowIt.tsv:2: 13 fields, the header has 14"},
      {"solution out of range", [&](SourceTree& t) { Replace(t.src / knowIt, "\t1991\t1\t", "\t1991\t5\t"); },
       "KnowIt.tsv:2: column solution: 5 is not one of 1, 2, 3, 4"},
      {"not a number", [&](SourceTree& t) { Replace(t.src / knowIt, "\t1991\t1\t", "\t1991\teins\t"); },
       "KnowIt.tsv:2: column solution: \"eins\" is not a whole number"},
      {"ordering digits", [&](SourceTree& t) { Replace(t.src / "questions/base/OrderIt.tsv", "3142", "3112"); },
       "OrderIt.tsv:2: column solution: \"3112\" is not the four digits"},
      {"bad date", [&](SourceTree& t) { Replace(t.src / knowIt, "2024-12-01", "2024-02-30"); },
       "KnowIt.tsv:3: column start: \"2024-02-30\" is not a date"},
      {"date order", [&](SourceTree& t) { Replace(t.src / knowIt, "2024-12-24", "2024-11-24"); },
       "KnowIt.tsv:3: column end: 2024-11-24 lies before start"},
      {"quote in category", [&](SourceTree& t) { Replace(t.src / knowIt, "\tNatur\t", "\tKinder's\t"); },
       "KnowIt.tsv:3: column category: must not contain a single quote"},
      {"duplicate id", [&](SourceTree& t) { Replace(t.src / knowIt, "\n2\tJonas", "\n1\tJonas"); },
       "KnowIt.tsv:3: column id: 1 is used twice (first on line 2)"},
      {"empty text", [&](SourceTree& t) { Replace(t.src / knowIt, "\tTiere!\t", "\t\t"); },
       "KnowIt.tsv:3: column teaser: is empty"},
      {"unknown map", [&](SourceTree& t) { Replace(t.src / "questions/base/PinIt.tsv", "\tMini\t", "\tMars\t"); },
       "PinIt.tsv:2: column map: map \"Mars\" is not in maps.tsv"},
      {"stale coordinates", [&](SourceTree& t) { Replace(t.src / "questions/base/PinIt.tsv", "0.173171", "0.2"); },
       "PinIt.tsv:2: latitude/longitude do not match build_lat/build_lon"},
      {"speaker without voice", [&](SourceTree& t) { Replace(t.src / knowIt, "2\tJonas", "2\tHeinz"); },
       "KnowIt.tsv:3: speaker \"Heinz\" has no voice"},
      {"missing database", [&](SourceTree& t) { fs::remove(t.src / "questions/base/OrderIt.tsv"); },
       "OrderIt.tsv: cannot be read"},
      {"placeholder gap", [&](SourceTree& t) { Write(t.src / "localization/zz.csv", "Kind.KnowIt;{0} und {2}\n"); },
       "zz.csv:1: Kind.KnowIt: placeholders must be numbered from {0} without gaps; {1} is missing"},
      {"placeholder the app does not fill",
       [&](SourceTree& t) { Write(t.src / "localization/zz.csv", "Kind.KnowIt;x\nResult.Correct;{0} und {1}\n"); },
       "zz.csv:2: Result.Correct: uses {1}, but the app passes 1 value(s)"},
      {"malformed placeholder", [&](SourceTree& t) { Write(t.src / "localization/zz.csv", "Kind.KnowIt;{Name}\n"); },
       "zz.csv:1: Kind.KnowIt: placeholder {Name} is not of the form"},
      {"unclosed quote", [&](SourceTree& t) { Write(t.src / "localization/zz.csv", "Kind.KnowIt;x\nA;\"open\n"); },
       "zz.csv:2: a quoted text opens here and never closes"},
      {"key of the configuration", [&](SourceTree& t) { Write(t.src / "localization/zz.csv", "Other;x\n"); },
       "game.json: localization key Kind.KnowIt has no text"},
      {"country key", [&](SourceTree& t) { Write(t.src / "localization/countries.csv", "General.CountryDEU;x\n"); },
       "countries.csv:1: key General.CountryDEU is not General.Country followed by a two-letter country id"},
      {"starting player info", [&](SourceTree& t) {
         Replace(t.src / "questions/base/StartingPlayer.tsv", "{0} fängt", "{1} fängt");
       }, "StartingPlayer.tsv:2: column info: only {0}"},
      {"voice line of an unknown voice", [&](SourceTree& t) { Replace(t.src / "voice/lines/a.tsv", "\tmoderator\t", "\tnarrator\t"); },
       "a.tsv:2: voice \"narrator\" is not a moderator voice"},
      {"clip without a line", [&](SourceTree& t) { Write(t.config / "audio.json", R"({"x": "Voice/Bye"})"); },
       "audio.json: clip Voice/Bye has no line"},
      {"set without an expansion", [&](SourceTree& t) {
         // Folder "x" is not created either, so more errors than the expected one may turn up; the
         // loop below accepts that.
         Write(t.src / "sets.json", R"({"sets": [{"folder": "base", "id": ""}, {"folder": "x", "id": "x"}]})");
       }, "sets.json: set x: id \"x\" is not an expansion"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, so that one case's damage cannot cause or hide another's error.
    SourceTree fresh;
    fresh.Make();
    c.spoil(fresh);
    content::Diagnostics diag;
    content::BuildReport report;
    auto o = fresh.Options("check");
    o.validateOnly = true;
    EXPECT_FALSE(content::BuildContent(o, diag, report));
    // One edit may lead to several errors, so any of them may match. All are collected, to show
    // what came instead when none does.
    bool found = false;
    std::string all;
    for (const auto& e : diag.Errors()) {
      found = found || e.find(c.message) != std::string::npos;
      all += "\n  " + e;
    }
    EXPECT_TRUE(found) << "wanted: " << c.message << "\ngot:" << all;
  }
}

// The two builds read the same sources but share no work folder, so equal bytes must come from the
// build itself and not from reused files.
TEST_F(BuilderTest, BuildsTheSameBytesTwiceWithTheNamesTheAppAsksFor) {
  content::Diagnostics diag;
  content::BuildReport first, second;
  ASSERT_TRUE(content::BuildContent(Options("one"), diag, first));
  ASSERT_TRUE(content::BuildContent(Options("two"), diag, second)) << diag.Messages().size();
  EXPECT_EQ(second.synthesised, first.clips);  // a separate cache: spoken again

  const fs::path one = dir / "one", two = dir / "two";
  // The manifest is compared along with the bundles. A build time or an unstable order of entries
  // in any of these files would show as a difference.
  for (const char* name : {"AssetBundles", "knowit", "categories", "startingplayer", "localization", "pinit"})
    EXPECT_EQ(Read(one / "server/Android" / name), Read(two / "server/Android" / name)) << name;
  EXPECT_EQ(Read(one / "data/assets/catalog.json"), Read(two / "data/assets/catalog.json"));

  std::set<std::string> shipped;
  for (const auto& e : fs::directory_iterator(one / "data/AssetBundles")) shipped.insert(e.path().filename().string());
  // Compares the full set, so an extra file in the folder fails just as a missing one does; the
  // order of the directory listing does not matter.
  EXPECT_EQ(shipped, (std::set<std::string>{"AssetBundles", "localization", "startingplayer", "categories",
                                            "extraquestion", "knowit", "orderit", "pinit"}));

  auto knowit = engine::Bundle::OpenFile(one / "server/Android/knowit");
  ASSERT_TRUE(knowit);
  // Clips are named after the row's id, so question 2 must have its own under Tasks, Hints and
  // Tips.
  for (const char* object : {"KnowIt.db", "Assets/Data/Content/KnowIt/Tasks/2.mp3", "Assets/Data/Content/KnowIt/Hints/2.mp3",
                             "Assets/Data/Content/KnowIt/Tips/2.mp3"})
    EXPECT_TRUE(knowit.Value()->Contains(object)) << object;
  auto extra = engine::Bundle::OpenFile(one / "server/Android/extraquestion");
  ASSERT_TRUE(extra);
  EXPECT_TRUE(extra.Value()->Contains("1"));  // the event asks for the row's id alone
  auto starting = engine::Bundle::OpenFile(one / "server/Android/startingplayer");
  ASSERT_TRUE(starting);
  EXPECT_TRUE(starting.Value()->Contains("Assets/Data/Content/StartingPlayer/Comments/1.mp3"));
  auto categories = engine::Bundle::OpenFile(one / "server/Android/categories");
  ASSERT_TRUE(categories);
  // The path holds both speaker and category, here the pair from question 1.
  EXPECT_TRUE(categories.Value()->Contains("Assets/Data/Content/Categories/Jonas/Geschichte.mp3"));
  auto pinit = engine::Bundle::OpenFile(one / "server/Android/pinit");
  ASSERT_TRUE(pinit);
  auto layout = pinit.Value()->LoadMapLayout("Mini");
  ASSERT_TRUE(layout);
  // The map is equirectangular, so its layout must not be marked as spherical.
  EXPECT_EQ(layout.Value()["isSpherical"], false);
  // Drawn from the outlines: the highlighted country in the middle, water at the corner.
  auto picture = pinit.Value()->LoadObject("Maps/Mini.jpg");
  ASSERT_TRUE(picture);
  // `LoadImage` is given a path, so the picture is first copied out of the bundle.
  Write(dir / "Mini.jpg", picture.Value().bytes);
  std::string error;
  auto image = content::LoadImage(dir / "Mini.jpg", error);
  ASSERT_TRUE(image) << error;
  // Pixel (32, 40) is the centre of the 64 by 80 picture, at longitude 10.5 and latitude 51.1,
  // inside the country that spans 8 to 12 and 49 to 53. Pixel (3, 3) lies near longitude 6,
  // outside it.
  const content::Rgba land = image->At(32, 40), water = image->At(3, 3);
  // Only the balance of red and blue is checked, with a margin, because JPEG does not keep exact
  // colours.
  EXPECT_GT(land.r, land.b + 40);
  EXPECT_GT(water.b, water.r + 20);

  // The database: typed columns, NULL for an empty date, the builder's columns left out.
  auto db = knowit.Value()->LoadObject("KnowIt.db");
  ASSERT_TRUE(db);
  const fs::path file = dir / "KnowIt.db";
  // SQLite opens the database by file name, so its bytes go to disk first.
  Write(file, db.Value().bytes);
  sqlite3* conn = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.string().c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // The order by id makes the first step question 1, with empty dates, and the second question 2,
  // with both dates set.
  ASSERT_EQ(sqlite3_prepare_v2(conn, "SELECT start IS NULL, typeof(solution), end FROM content ORDER BY id;", -1, &st,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "integer");
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "2024-12-24");
  // Must come before `st` is used again and before the connection closes, as SQLite refuses to
  // close one with open statements.
  sqlite3_finalize(st);
  // Preparing fails when a column does not exist, which shows that build_say_task stayed out of
  // the table. SQLite then sets `st` to null, and finalizing null does nothing.
  EXPECT_NE(sqlite3_prepare_v2(conn, "SELECT build_say_task FROM content;", -1, &st, nullptr), SQLITE_OK);
  sqlite3_finalize(st);
  sqlite3_close(conn);

  const std::string catalog = Read(one / "data/assets/catalog.json");
  // The catalog maps an address to a file named after the address, not the source: click.wav
  // arrives as sound/Click.wav.
  EXPECT_NE(catalog.find("\"Sfx/Click\": \"sound/Click.wav\""), std::string::npos) << catalog;
  // The text is no real sound, so equal bytes show that the file was copied without conversion.
  EXPECT_EQ(Read(one / "data/assets/sound/Click.wav"), "RIFF-click");
  EXPECT_NE(catalog.find("\"Voice/Hello\": \"voice/Hello.mp3\""), std::string::npos) << catalog;
  // A lower bound only: it tells a spoken clip from an empty or broken file without fixing its
  // exact size.
  EXPECT_GT(fs::file_size(one / "data/assets/voice/Hello.mp3"), 1000u);
}

TEST_F(BuilderTest, TheSoundScriptsMeasurementsReachTheReportAndABadSeamFailsTheBuild) {
  // Replaces the sound script with one that also writes summary.tsv, where `seam` fills the third
  // column and the other measurements stay the same. Call it before the build that should see the
  // value.
  const auto script = [&](const char* seam) {
    Write(src / "sound/build.sh",
          std::string("set -e\nprintf 'RIFF-click' > \"$1/click.wav\"\n"
                      "printf 'address\\tfile\\nSfx/Click\\tclick.wav\\n' > \"$1/list.tsv\"\n"
                      "printf 'address\\tseconds\\tseam\\tlufs\\ttruepeak\\nSfx/Click\\t0.5\\t") +
              seam + "\\t-30.0\\t-12.0\\n' > \"$1/summary.tsv\"\n");
  };
  script("0");
  content::Diagnostics good;
  content::BuildReport report;
  ASSERT_TRUE(content::BuildContent(Options("good"), good, report)) << good.Messages().front();
  ASSERT_EQ(report.sounds.size(), 1u);
  EXPECT_EQ(report.sounds[0].address, "Sfx/Click");
  // This is the fourth column of the summary row, so it also shows that the columns were not
  // shifted.
  EXPECT_DOUBLE_EQ(report.sounds[0].lufs, -30.0);

  // Only the seam differs from the good build, so the failure can be put down to it. The new
  // output folder keeps the first build's results out of the way.
  script("7");
  content::Diagnostics bad;
  EXPECT_FALSE(content::BuildContent(Options("bad"), bad, report));
  const auto errors = bad.Errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("content/sound (summary.tsv):2: Sfx/Click: the loop does not join"), std::string::npos)
      << errors[0];
}

}  // namespace
