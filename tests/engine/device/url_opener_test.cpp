/*
 * Checks which addresses the opener accepts, what it records and how it hands an address to an
 * outside program. With launching off, opening an accepted address just records it, so the
 * allow-list cases run without starting anything. With launching on, a small shell script stands
 * in for the browser and writes down the arguments it was given. The opener's settings are static
 * and shared by the whole process, so the fixture saves and restores them around each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/device/url_opener.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Restores the opener's settings after each test.
class UrlOpenerTest : public testing::Test {
 protected:
  void SetUp() override {
    launcher_ = UrlOpener::Launcher();
    schemes_ = UrlOpener::AllowedSchemes();
    UrlOpener::SetLaunching(false);
  }
  // The launching switch is not saved like the other two settings but forced off, so no later test
  // starts a program by accident.
  void TearDown() override {
    UrlOpener::SetLauncher(launcher_);
    UrlOpener::SetAllowedSchemes(schemes_);
    UrlOpener::SetLaunching(false);
  }
  std::vector<std::string> launcher_, schemes_;
};

// A file that cannot be opened reads as an empty string, so a launcher that never ran shows up as
// a failed comparison.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(UrlOpenerTest, AllowListDecidesAndOnlyAcceptedUrlsAreRecorded) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/korvalo/quiz-spiel-empfehlung/index.php?uid=42", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/x", true},
      {"mailto:info@example.org", true},
      {"tel:+49301234567", true},
      {"market://details?id=de.example.quiz", true},
      {"https://example.org/a;b$(id)&c='d'", true},  // odd but legal characters
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org", false},
      {"example.org", false},
      {"-https://example.org", false},
      {"://example.org", false},
      {"https:example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"mailto:", false},
      {"tel:+49 30 123", false},  // a space
      {"https://example.org/\nx", false},
      {"", false},
  };
  for (auto [url, allowed] : cases) {
    SCOPED_TRACE(url);
    std::string why;
    EXPECT_EQ(UrlOpener::IsAllowed(url, &why), allowed) << why;
    EXPECT_EQ(why.empty(), allowed);
    UrlOpenResult r = UrlOpener::Open(url);
    EXPECT_EQ(r.status, allowed ? UrlOpenStatus::Recorded : UrlOpenStatus::Rejected);
    if (allowed) {
      EXPECT_EQ(UrlOpener::LastOpenedUrl(), url);
    } else {
      // The accepted addresses come first in the table, so by now the last recorded one is
      // non-empty and even the "" case is a real check.
      EXPECT_NE(UrlOpener::LastOpenedUrl(), url);
    }
  }
  const std::string nul("https://example.org/\0x", 22);
  EXPECT_FALSE(UrlOpener::IsAllowed(nul));  // an embedded NUL is a control character

  // The new list replaces the old one, which drops mailto, and its upper-case entry still matches
  // a lower-case address.
  UrlOpener::SetAllowedSchemes({"HTTPS"});
  EXPECT_TRUE(UrlOpener::IsAllowed("https://example.org"));
  EXPECT_FALSE(UrlOpener::IsAllowed("mailto:a@b.de"));
}

TEST_F(UrlOpenerTest, LauncherGetsTheUrlAsOneArgumentWithoutAShell) {
  const fs::path dir = fs::path(testing::TempDir()) / ("spl_url_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "launcher";
  {
    std::ofstream out(script);
    // The script writes its argument count and then each argument on its own line. The rename at
    // the end makes "args" appear complete, so the polling below cannot read half a file.
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
           "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n";
  }
  fs::permissions(script, fs::perms::owner_all);

  // Run in the scratch folder, so a shell that ran the injected commands would
  // leave its files where the test looks for them.
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  UrlOpener::SetLauncher({script.string(), "--new-window"});
  UrlOpener::SetLaunching(true);
  // ${IFS} stands where a shell would need a space, because the allow list rejects addresses with
  // spaces.
  const std::string url = "https://example.org/a;touch${IFS}semi;b?x=$(touch${IFS}dollar)&y=`touch${IFS}tick`|z";
  UrlOpenResult r = UrlOpener::Open(url);
  EXPECT_EQ(r.status, UrlOpenStatus::Opened) << r.error;

  const fs::path args = dir / "args";
  for (int i = 0; i < 500 && !fs::exists(args); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadAll(args), "2\n--new-window\n" + url + "\n");
  // Finished launchers are collected until none is left, for at most 500 rounds of 10 ms, or about
  // 5 s.
  for (int i = 0; i < 500 && UrlOpener::ReapLaunchers() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(UrlOpener::ReapLaunchers(), 0u);
  fs::current_path(previous);
  EXPECT_FALSE(fs::exists(dir / "semi"));
  EXPECT_FALSE(fs::exists(dir / "dollar"));
  EXPECT_FALSE(fs::exists(dir / "tick"));
  fs::remove_all(dir);
}

TEST_F(UrlOpenerTest, MissingLauncherFailsButRecordsTheUrl) {
  UrlOpener::SetLaunching(true);
  UrlOpener::SetLauncher({"/nonexistent/spl-launcher"});
  UrlOpenResult r = UrlOpener::Open("tel:+4930123");
  EXPECT_EQ(r.status, UrlOpenStatus::Failed);
  EXPECT_NE(r.error.find("cannot start"), std::string::npos) << r.error;
  EXPECT_EQ(UrlOpener::LastOpenedUrl(), "tel:+4930123");

  // An empty launcher command counts as a failure too, not as a silent success.
  UrlOpener::SetLauncher({});
  EXPECT_EQ(UrlOpener::Open("tel:+4930123").status, UrlOpenStatus::Failed);
}
