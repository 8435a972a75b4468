/*
 * Copies a local file to a destination as if it were a download. The URL is first turned into a
 * path, then both files are opened and the bytes move in chunks, with the coroutine giving way to
 * the next frame when its time slice is used up. Errors come back in the FetchResult, and the file
 * handles close themselves on every exit.
 */
#include "engine/bundle/file_fetcher.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

constexpr std::size_t kChunk = 1 << 20;
// Checked between chunks, so a slice can overrun by the time one chunk takes.
constexpr auto kFrameBudget = std::chrono::milliseconds(4);

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    // Both digits must be present: "a%41" passes with i = 1 and size 4, while "a%4" has size 3 and
    // is refused.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%41" gives 4 * 16 + 1 = 65, the letter A.
    const char c = static_cast<char>(hi * 16 + lo);
    // A NUL would end the path early once it is passed to fopen as a C string.
    if (c == '\0') return std::nullopt;
    out.push_back(c);
    i += 2;
  }
  return out;
}

// Owns the handle; a copy would close it twice.
struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

// Every failure counts as a network error; `storage` additionally marks those on the writing side.
FetchResult Failure(std::string error, bool storage = false) {
  FetchResult r;
  r.networkError = true;
  r.storageError = storage;
  r.error = std::move(error);
  return r;
}

}  // namespace

std::optional<std::filesystem::path> FileBundleFetcher::PathOfUrl(std::string_view url) {
  if (UrlScheme(url).empty()) return std::filesystem::path(std::string(url));
  if (UrlScheme(url) != "file") return std::nullopt;
  std::string_view rest = url.substr(5);  // after "file:"
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  auto path = PercentDecode(rest.substr(slash));
  if (!path) return std::nullopt;
  return std::filesystem::path(*path);
}

Task<FetchResult> FileBundleFetcher::Fetch(std::string url, std::filesystem::path dest,
                                           std::shared_ptr<FetchProgress> progress, FetchLimits limits) {
  auto path = PathOfUrl(url);
  if (!path) co_return Failure("not a local file URL: " + url);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) co_return Failure("no such file: " + path->string());
  // The source is opened first because "wb" empties an existing destination, which should not
  // happen for an unreadable source.
  File in{std::fopen(path->c_str(), "rb")};
  if (!in.f) co_return Failure("cannot open " + path->string());
  File out{std::fopen(dest.c_str(), "wb")};
  if (!out.f) co_return Failure("cannot write " + dest.string(), true);

  FetchResult result;
  const auto size = std::filesystem::file_size(*path, ec);
  if (!ec) result.expectedBytes = size;
  if (progress) progress->total = result.expectedBytes;
  if (limits.maxBytes && !ec && size > *limits.maxBytes)
    co_return Failure(path->string() + ": too large (" + std::to_string(size) + " bytes)");

  std::vector<char> buf(kChunk);
  auto sliceStart = std::chrono::steady_clock::now();
  for (;;) {
    const std::size_t n = std::fread(buf.data(), 1, buf.size(), in.f);
    if (n > 0 && std::fwrite(buf.data(), 1, n, out.f) != n) co_return Failure("cannot write " + dest.string(), true);
    result.bytes += n;
    // Repeats the limit on the bytes actually copied, for a file that grows during the copy or
    // whose size could not be read.
    if (limits.maxBytes && result.bytes > *limits.maxBytes) co_return Failure(path->string() + ": too large");
    if (progress) progress->bytes = result.bytes;
    // A short read means end of file or an error, told apart by ferror below. A file of exactly
    // one chunk takes a second read that returns 0.
    if (n < buf.size()) break;
    if (std::chrono::steady_clock::now() - sliceStart > kFrameBudget) {
      co_await NextFrame();
      sliceStart = std::chrono::steady_clock::now();
    }
  }
  if (std::ferror(in.f)) co_return Failure("cannot read " + path->string());
  // Forces buffered bytes out so that a full disk is reported here; the destructor ignores what
  // fclose returns.
  if (std::fflush(out.f) != 0) co_return Failure("cannot write " + dest.string(), true);
  co_return result;
}

}  // namespace engine
