// Bad and hostile requests, the content folder, the descriptor and the log.
#include <gtest/gtest.h>

#include <fstream>

#include "server/server_fixture.h"

namespace spl::server::testing {
namespace {

class HostileInput : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WriteFile(contentDir_ / "Android" / "AssetBundles", std::string(1234, 'm'));
    std::string bundle(1 << 20, '\0');
    for (std::size_t i = 0; i < bundle.size(); ++i) bundle[i] = static_cast<char>(i * 7);
    WriteFile(contentDir_ / "Android" / "quiz0", bundle);
    WriteFile(contentDir_ / "Android" / "empty", "");
    WriteFile(folder_.Path() / "secret.txt", "outside");
    std::filesystem::create_symlink(folder_.Path() / "secret.txt", contentDir_ / "Android" / "out");
    std::filesystem::create_symlink(contentDir_ / "Android" / "quiz0", contentDir_ / "Android" / "in");
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
  }
};

TEST_F(HostileInput, RequestsAreRefusedAndTheServerKeepsAnswering) {
  Created account = CreateAccount("opfer@example.de");
  std::string login = "/api/Login.php?device=x&os=android&version=1&language=de&";
  std::string huge(5000, 'a');
  std::string tooManyParams = "/api/Login.php?";
  for (int i = 0; i < 70; ++i) tooManyParams += "p" + std::to_string(i) + "=1&";
  struct Case {
    std::string target;
    int status;      // expected HTTP status
    int loginCode;   // expected "login"."error_code" when status is 200, else ignored
  };
  const Case cases[] = {
      {login + "email=" + Escape("' OR '1'='1") + "&password=" + Escape("' OR '1'='1"), 200, 1},
      {login + "email=" + Escape("opfer@example.de' --") + "&password=x", 200, 1},
      {login + "email=" + Escape("opfer@example.de") + "&password=" + Escape("' OR 1=1 --"), 200, 2},
      {login + "email=" + Escape("x@y.de\"; DROP TABLE accounts; --") + "&password=x", 200, 1},
      {login + "email=%ff%fe%40example.de&password=x", 400, 0},          // not UTF-8
      {login + "email=%c0%af%40example.de&password=x", 400, 0},          // overlong form
      {login + "email=opfer%00%40example.de&password=x", 400, 0},        // NUL
      {login + "email=opfer%40example.de&email=x%40y.de&password=x", 400, 0},  // repeated
      {login + "email=" + huge + "%40example.de&password=x", 200, 1},    // huge address
      {login + "email=opfer%40example.de&password=" + huge, 200, 2},     // huge password
      {login + "email=" + std::string(9000, 'b'), 414, 0},               // past the line limit
      {tooManyParams, 400, 0},
      {"/api/Unknown.php", 404, 0},
      {"/api/Login", 404, 0},
      {"/api/../api.json", 404, 0},
      {"/etc/passwd", 404, 0},
      {"/", 404, 0},
  };
  for (const Case& c : cases) {
    Reply reply = GetRaw(c.target);
    EXPECT_EQ(reply.status, c.status) << c.target.substr(0, 120);
    if (c.status == 200) {
      EXPECT_EQ(reply.json["login"]["error_code"], c.loginCode) << c.target.substr(0, 120);
    }
  }
  Params createParams = LoginParams("robert');DROP TABLE accounts;--@example.de");
  createParams.emplace_back("randomPassword", "1");
  EXPECT_EQ(Get("/api/CreateAccount.php", createParams).json["login"]["error_code"], 2);

  // Bodies: a form post of 100 KiB is refused before any handler; other
  // methods on the API are not allowed.
  EXPECT_EQ(Post("/account/reset", std::string(100 * 1024, 'x'),
                 "application/x-www-form-urlencoded").status,
            413);
  EXPECT_EQ(Post("/api/Login.php", "email=a", "application/x-www-form-urlencoded").status, 405);
  // A HEAD request must not act: no answer is stored, no link is spent.
  EXPECT_EQ(Head("/api/NextTurn.php?sid=" + account.sid +
                 "&challenge_id=1&game=Quiz0.db&successful=1&joker=0")
                .status,
            405);
  EXPECT_EQ(Head("/account/confirm?token=" + std::string(32, 'a')).status, 405);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM turns"), 0);
  {
    httplib::Client client("127.0.0.1", server_->Port());
    auto result = client.Get("/api.json", {{"Content-Length", "5"}});  // body announced, none sent
    EXPECT_TRUE(!result || result->status == 413);
  }

  // Still serving, and nothing was dropped or let in.
  EXPECT_EQ(GetRaw("/api.json").status, 200);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM accounts"), 1);
  EXPECT_EQ(SqlInt("SELECT COUNT(*) FROM sessions"), 1);
  EXPECT_EQ(Login("opfer@example.de", account.password).json["login"]["error_code"], 0);
}

TEST_F(HostileInput, ContentFolderServesFilesInsideOnly) {
  const char* refused[] = {
      "/content/../data/server.sqlite",
      "/content/%2e%2e/data/server.sqlite",
      "/content/Android/../../secret.txt",
      "/content/Android/%2e%2e%2f%2e%2e%2fsecret.txt",
      "/content//etc/passwd",
      "/content/%2fetc%2fpasswd",
      "/content/Android/out",          // symbolic link out of the folder
      "/content/Android",              // a folder
      "/content/Android/",
      "/content/Android/missing",
      "/content/Android\\..\\..\\secret.txt",
      "/content/Android/quiz0%00.txt",
  };
  for (const char* target : refused) {
    Reply reply = GetRaw(target);
    EXPECT_EQ(reply.status, 404) << target;
    EXPECT_EQ(reply.body.find("outside"), std::string::npos) << target;
    EXPECT_EQ(Head(target).status, 404) << target;
  }
  EXPECT_EQ(GetRaw("/content/Android/in").status, 200);  // a link that stays inside
  EXPECT_EQ(Post("/content/Android/quiz0", "x", "text/plain").status, 405);
}

TEST_F(HostileInput, HeadAndGetOfContentTellTheFileSize) {
  struct Case {
    const char* target;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"/content/Android/AssetBundles", contentDir_ / "Android" / "AssetBundles"},
      {"/content/Android/quiz0", contentDir_ / "Android" / "quiz0"},
      {"/content/Android/empty", contentDir_ / "Android" / "empty"},
  };
  for (const Case& c : cases) {
    auto size = std::filesystem::file_size(c.file);
    Reply head = Head(c.target);
    EXPECT_EQ(head.status, 200) << c.target;
    EXPECT_EQ(head.Header("Content-Length"), std::to_string(size)) << c.target;
    EXPECT_TRUE(head.body.empty());
    Reply get = GetRaw(c.target);
    EXPECT_EQ(get.status, 200);
    std::ifstream in(c.file, std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(get.body == expected) << c.target << ": " << get.body.size() << " bytes";
  }
}

TEST_F(HostileInput, ContentAnswersRangesAndRevalidationOverTheWire) {
  httplib::Client client("127.0.0.1", server_->Port());
  auto get = [&](httplib::Headers headers) { return client.Get("/content/Android/quiz0", headers); };
  std::ifstream in(contentDir_ / "Android" / "quiz0", std::ios::binary);
  std::string bundle((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  auto whole = get({});
  ASSERT_TRUE(whole);
  const std::string tag = whole->get_header_value("ETag");
  EXPECT_FALSE(tag.empty());
  EXPECT_FALSE(whole->get_header_value("Last-Modified").empty());
  auto part = get({{"Range", "bytes=1048000-"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 1048000-1048575/1048576");
  EXPECT_TRUE(part->body == bundle.substr(1048000));
  auto past = get({{"Range", "bytes=2000000-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 416);
  EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */1048576");
  auto same = get({{"If-None-Match", tag}});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->status, 304);
  EXPECT_TRUE(same->body.empty());

  // A new version of the file has a new tag, so a cache fetches it again.
  WriteFile(contentDir_ / "Android" / "quiz0", "neu");
  auto changed = get({{"If-None-Match", tag}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "neu");
  EXPECT_NE(changed->get_header_value("ETag"), tag);
}

TEST_F(HostileInput, DescriptorNamesTheApiAddress) {
  auto descriptor = [&](const std::string& host) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto result = client.Get("/api.json", {{"Host", host}});
    return result ? nlohmann::json::parse(result->body) : nlohmann::json();
  };
  nlohmann::json plain = descriptor("spiel.example:8080");
  EXPECT_EQ(plain["api_supported"], true);
  EXPECT_EQ(plain["api_url"], "http://spiel.example:8080/api");
  // A Host that would bend the address is not echoed.
  EXPECT_EQ(descriptor("evil.example/x?y=")["api_url"], server_->BaseUrl() + "/api");

  Restart([](ServerConfig& c) {
    c.apiSupported = false;
    c.publicUrl = "https://quiz.example";
  });
  nlohmann::json fixed = descriptor("spiel.example:8080");
  EXPECT_EQ(fixed["api_supported"], false);
  EXPECT_EQ(fixed["api_url"], "https://quiz.example/api");
}

TEST_F(HostileInput, LogLinesHoldNoPasswordOrSessionId) {
  Created account = CreateAccount("geheim@example.de");
  Reply login = Login("geheim@example.de", account.password);
  std::string sid = login.json["sid"];
  Get("/api/ChangePassword.php",
      {{"sid", sid}, {"password", account.password}, {"password_new", "Neues-Geheimnis-42"}});
  Get("/api/NextTurn.php",
      {{"sid", sid}, {"challenge_id", "1"}, {"game", "Quiz0.db"}, {"successful", "1"},
       {"joker", "0"}});
  Get("/api/PasswordForgotten.php", {{"email", "geheim@example.de"}});
  std::string link = LinkIn(Mails().back(), "/account/reset?token=");
  std::string token = link.substr(link.find('=') + 1);
  GetRaw(link);
  // A name spelled with an escape is still a secret.
  GetRaw("/api/Login.php?email=geheim%40example.de&pass%77ord=Verraeterisch");

  std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 6u);
  const std::string secrets[] = {account.password, sid, account.sid, "Neues-Geheimnis-42",
                                 token, "Verraeterisch"};
  for (const std::string& line : lines) {
    for (const std::string& secret : secrets) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  bool sawMaskedLogin = false;
  for (const std::string& line : lines) {
    if (line.find("/api/Login.php?") != std::string::npos &&
        line.find("password=***") != std::string::npos) {
      sawMaskedLogin = true;
    }
  }
  EXPECT_TRUE(sawMaskedLogin);
}

}  // namespace
}  // namespace spl::server::testing
