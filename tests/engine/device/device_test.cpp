/*
 * Checks what the engine reports about the machine, how orientation changes are signalled, and how
 * sharing and the sleep time-out behave on a desktop. Orientation, time-out and the last opened
 * URL are process-wide state, so the order of steps within a test matters. The sharing test goes
 * through the same link request twice, before and after SDL video starts, because that decides
 * between browser and clipboard.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/device/device_info.h"
#include "engine/device/device_screen.h"
#include "engine/device/share.h"
#include "engine/device/url_opener.h"

using namespace engine;

TEST(DeviceInfo, PrettyNameOfOsRelease) {
  // Quotes of either kind and a trailing carriage return are dropped, escapes are resolved, and
  // the last of several entries wins. The key must match from the start of the line, and an empty
  // value counts as none.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Single quoted'\r\n", "Single quoted"},
      {"PRETTY_NAME=Plain\n", "Plain"},
      {"PRETTY_NAME=\"Say \\\"hi\\\"\"", "Say \"hi\""},
      {"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"\n", "second"},
      {"XPRETTY_NAME=\"no\"\n# PRETTY_NAME=\"comment\"\n", std::nullopt},
      {"PRETTY_NAME=\"\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DeviceInfo::PrettyNameOf(text), expected) << text;

  EXPECT_EQ(DeviceInfo::Model(), "PC");
  std::ifstream in("/etc/os-release");
  std::stringstream s;
  // If the file cannot be read, the text stays empty and the comparison is skipped; the name must
  // be non-empty in any case.
  s << in.rdbuf();
  if (auto name = DeviceInfo::PrettyNameOf(s.str())) {
    EXPECT_EQ(DeviceInfo::OperatingSystem(), *name);
  }
  EXPECT_FALSE(DeviceInfo::OperatingSystem().empty());
}

TEST(Screen, OrientationSignalsOnlyChanges) {
  std::vector<ScreenOrientation> seen;
  Connection c(DeviceScreen::OrientationChanged(), [&](ScreenOrientation o) { seen.push_back(o); });
  // The counts below hold only if the orientation starts as Portrait.
  ASSERT_EQ(DeviceScreen::Orientation(), ScreenOrientation::Portrait);
  DeviceScreen::SetOrientation(ScreenOrientation::Portrait);
  DeviceScreen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
  DeviceScreen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(DeviceScreen::Orientation(), ScreenOrientation::PortraitUpsideDown);
  // Produces the second signal and also puts the shared orientation back to its starting value.
  DeviceScreen::SetOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(seen, (std::vector<ScreenOrientation>{ScreenOrientation::PortraitUpsideDown,
                                                   ScreenOrientation::Portrait}));
}

// Sharing and the sleep time-out, first without video and then with SDL's
// offscreen video driver (which keeps a clipboard of its own).
TEST(ShareAndSleep, DesktopShareCopiesWithVideoAndOpensTheLinkWithout) {
  UrlOpener::SetLaunching(false);
  // The first half relies on video being off, so the test stops here if something has already
  // started it.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

  DeviceScreen::SetSleepTimeout(SleepTimeout::NeverSleep);  // harmless without video
  EXPECT_EQ(DeviceScreen::GetSleepTimeout(), SleepTimeout::NeverSleep);

  EXPECT_FALSE(ShareSheet::IsTargetAvailable("com.whatsapp"));
  ShareRequest link{"Spielt mit!", "https://example.org/empfehlung?uid=7", "com.whatsapp"};
  ShareReport r = ShareSheet::Share(link);
  EXPECT_EQ(r.outcome, ShareOutcome::Opened) << r.error;
  EXPECT_EQ(r.target, "browser");
  EXPECT_EQ(UrlOpener::LastOpenedUrl(), link.url);

  // Without video there is no clipboard to use, and without a link there is nothing to open, so
  // sharing fails.
  r = ShareSheet::Share({"nur Text", "", ""});
  EXPECT_EQ(r.outcome, ShareOutcome::Failed);
  EXPECT_STREQ(ToString(r.outcome), "failed");
  EXPECT_FALSE(r.error.empty());
  r = ShareSheet::Share({"", "javascript:alert(1)", ""});
  EXPECT_EQ(r.outcome, ShareOutcome::Failed);
  EXPECT_NE(r.error.find("not allowed"), std::string::npos) << r.error;

  // The last argument 0 keeps a video driver already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Hands SDL the NeverSleep setting made earlier, when there was no video to apply it to.
  DeviceScreen::ApplySleepTimeout();
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
  DeviceScreen::SetSleepTimeout(SleepTimeout::SystemSetting);
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);

  r = ShareSheet::Share(link);
  EXPECT_EQ(r.outcome, ShareOutcome::Copied) << r.error;
  EXPECT_STREQ(ToString(r.outcome), "copied");
  EXPECT_EQ(r.target, "clipboard");
  // SDL allocates this copy, and the caller must release it with SDL_free.
  char* clip = SDL_GetClipboardText();
  // Text and link are joined by a single space.
  EXPECT_STREQ(clip, "Spielt mit! https://example.org/empfehlung?uid=7");
  SDL_free(clip);

  ShareSheet::Share({"Link: https://example.org/x", "https://example.org/x", ""});
  clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "Link: https://example.org/x");  // the link is not repeated
  SDL_free(clip);

  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
