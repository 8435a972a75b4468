/*
 * Turns the argument list into one Options value, or into an error text with no options.
 * ParseOptions reads the arguments once, left to right, writes each accepted value straight into a
 * local Options and returns at the first bad one, so a caller never sees a half-filled result.
 * Three small lambdas share the loop's index and the split-off inline value, which is how both
 * spellings of an option end up in the same branch. The help text is written by hand, so a changed
 * range or a new option has to be edited in both functions.
 */
#include "server/options.h"

#include "server/store.h"
#include "server/text_checks.h"

namespace spl::server {

// The raw string is printed exactly as it stands, line breaks included. A closing parenthesis
// directly followed by a double quote would end the literal, so the text must not contain that
// pair.
std::string UsageText() {
  return R"(spielleiter-server - the reference game and content server

Usage: spielleiter-server --data DIR [options]

  --data DIR              mail outbox (outbox/*.eml) and the SQLite store (server.sqlite); required
  --store LOCATION        sqlite (default: DIR/server.sqlite, one process) or a PostgreSQL
                          URI postgresql://USER@HOST:PORT/DB that several instances share;
                          keep its password in ~/.pgpass or PGPASSWORD
  --store-connections N   PostgreSQL connections of this process at most (default 16)
  --content DIR           the content-server folder, served under /content
  --port N                port to listen on; 0 (default) picks a free one and prints it
  --bind ADDRESS          address to listen on (default 127.0.0.1)
  --public-url URL        base address the app and mailed links should use
                          (default: the request's Host, or the bound address)
  --api-supported yes|no  what /api.json answers as "api_supported" (default yes)
  --session-ttl SECONDS   sessions end after this long unused (default 86400)
  --cert FILE --key FILE  serve HTTPS with this certificate and private key (PEM)
  --threads N             serving threads: requests answered at once (default 64);
                          connections that wait for a request hold none
  --header-timeout SECONDS
                          a request (line, headers, form body) must arrive within
                          this time of its first byte, the first one of a
                          connection within this time of opening (default 10)
  --idle-timeout SECONDS  a kept-alive connection may wait this long for its next
                          request (default 5)
  --max-connections N     open connections at once; more are refused (default 4096)
  --max-connections-per-address N
                          open connections from one IPv4 address or IPv6 /64
                          network; more are refused (default 64)
  --min-password-length N shortest password accepted (default 8)
  --test-group NAME       share-screen test group of new accounts (default: A, B or C at random)
  --fast-hash             Argon2id at its minimum limits: for tests and benchmarks only
  --quiet                 no access log lines
  --add-promo-account EMAIL
                          create a promotion account (acc_type 2), print its password, exit
  --help                  this text

When ready it prints one line "listening on http://127.0.0.1:PORT".
)";
}

// An option given twice simply overwrites its field, so the last one wins. Options not given keep
// the values that Options starts with.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  Options o;
  // A failed result has an empty `options`; callers test that, not whether the error text is
  // empty.
  auto error = [](std::string text) { return ParsedOptions{std::nullopt, std::move(text)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only the first "=" splits, so a value may contain more of them: "--store=URI?a=b" gives the
    // value "URI?a=b". An argument without leading dashes is left whole.
    if (std::size_t eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // Even "--quiet=" is refused, because an empty inline value still counts as a value here.
    auto flag = [&](bool& target) {
      if (inlineValue) return false;
      target = true;
      return true;
    };
    // The value of an option that takes one, or nullopt when none follows.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= args.size()) return std::nullopt;
      // Moving the loop's own index consumes the argument, so the loop does not read it again as
      // an option. It is taken whatever it begins with. Call this once per option, since a second
      // call would swallow the next argument.
      return args[++i];
    };
    // A missing value and one that ParseInteger turns down both come back as nullopt, so each
    // caller needs only one message, which names the range.
    auto number = [&](std::int64_t min, std::int64_t max) -> std::optional<std::int64_t> {
      auto text = value();
      return text ? ParseInteger(*text, min, max) : std::nullopt;
    };

    // Returns before the check for --data, so help works on its own. Later arguments are not
    // looked at, but a bad one before it has already ended the parse with an error.
    if (name == "--help" || name == "-h") {
      o.help = true;
      return ParsedOptions{o, {}};
    }
    // A throwaway target: flag() can only set true, while --quiet has to set accessLog to false.
    bool quiet = false;
    if (name == "--fast-hash") {
      if (!flag(o.config.fastHash)) return error("--fast-hash takes no value");
    } else if (name == "--quiet") {
      if (!flag(quiet)) return error("--quiet takes no value");
      o.config.accessLog = false;
    } else if (name == "--data" || name == "--content" || name == "--bind" || name == "--cert" ||
               name == "--key" || name == "--public-url" || name == "--test-group" ||
               name == "--add-promo-account" || name == "--api-supported" ||
               name == "--store") {
      auto text = value();
      // An empty value counts as missing, so "--data=" is refused here. That lets an empty dataDir
      // or addPromoAccount mean "not given" later on.
      if (!text || text->empty()) return error(name + " needs a value");
      if (name == "--data") o.config.dataDir = *text;
      if (name == "--content") o.config.contentDir = *text;
      if (name == "--bind") o.config.bind = *text;
      if (name == "--cert") o.config.certFile = *text;
      if (name == "--key") o.config.keyFile = *text;
      if (name == "--test-group") o.config.testGroup = *text;
      if (name == "--add-promo-account") o.addPromoAccount = *text;
      if (name == "--store") {
        if (*text != "sqlite" && !IsPostgresLocation(*text)) {
          return error("--store takes sqlite or a postgresql:// URI");
        }
        // The word itself is not kept: a store set here is either empty, for SQLite, or a
        // PostgreSQL location.
        o.config.store = *text == "sqlite" ? std::string() : *text;
      }
      if (name == "--public-url") {
        std::string url = *text;
        while (!url.empty() && url.back() == '/') url.pop_back();
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
          return error("--public-url must start with http:// or https://");
        }
        o.config.publicUrl = url;
      }
      if (name == "--api-supported") {
        if (*text != "yes" && *text != "no") return error("--api-supported takes yes or no");
        o.config.apiSupported = *text == "yes";
      }
    } else if (name == "--port") {
      auto n = number(0, 65535);
      if (!n) return error("--port needs a number from 0 to 65535");
      o.config.port = static_cast<int>(*n);
    } else if (name == "--session-ttl") {
      // The upper limit is ten years of 365 days, 315,360,000 seconds; the message names only the
      // lower one.
      auto n = number(1, 10LL * 365 * 24 * 3600);
      if (!n) return error("--session-ttl needs a number of seconds (at least 1)");
      o.config.sessionTtl = *n;
    } else if (name == "--threads") {
      // The range also keeps the narrowing cast to int below from losing digits, as it does for
      // the other numeric options.
      auto n = number(1, 1024);
      if (!n) return error("--threads needs a number from 1 to 1024");
      o.config.threads = static_cast<int>(*n);
    } else if (name == "--header-timeout" || name == "--idle-timeout") {
      auto n = number(1, 3600);
      if (!n) return error(name + " needs a number of seconds from 1 to 3600");
      // Picks the field by reference so both timeouts share one check. This needs both fields to
      // have the same type.
      auto& target = name == "--header-timeout" ? o.config.headerTimeout : o.config.idleTimeout;
      target = std::chrono::seconds(*n);
    } else if (name == "--max-connections" || name == "--max-connections-per-address") {
      auto n = number(1, 1'000'000);
      if (!n) return error(name + " needs a number from 1 to 1000000");
      auto& target = name == "--max-connections" ? o.config.maxConnections
                                                 : o.config.maxConnectionsPerAddress;
      target = static_cast<int>(*n);
    } else if (name == "--store-connections") {
      auto n = number(1, 1000);
      if (!n) return error("--store-connections needs a number from 1 to 1000");
      o.config.storeConnections = static_cast<int>(*n);
    } else if (name == "--min-password-length") {
      auto n = number(1, 128);
      if (!n) return error("--min-password-length needs a number from 1 to 128");
      o.config.minPasswordLength = static_cast<std::size_t>(*n);
    } else {
      // By now `name` has lost any "=value" part, so the message shows the option alone. Stray
      // words without dashes end here too.
      return error("unknown option " + name + " (see --help)");
    }
  }
  // Checked after the loop because --data may stand anywhere among the arguments.
  if (o.config.dataDir.empty()) return error("--data DIR is required (see --help)");
  return ParsedOptions{o, {}};
}

}  // namespace spl::server
