/*
 * Carries one transfer through a curl easy handle. `Prepare` opens the handle and the part file
 * and registers the callbacks; curl then calls them with the `Transfer` as user pointer, and they
 * write straight into its `response`. A callback that must stop the transfer for a limit or the
 * redirect policy has `Refuse` record the reason and returns a short count; `Complete` later turns
 * that mark into the outcome. `Complete`, `Cancel` and `Fail` each settle the file first and end
 * in `Finish`, which sets Done and frees the handle.
 */
#include "engine/net/transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/net/url.h"

namespace engine::detail {
namespace {

long Milliseconds(double seconds) {
  // curl takes a long; clamp so that absurd values do not overflow.
  const double ms = std::clamp(seconds * 1000.0, 1.0, 1.0e9);
  return static_cast<long>(ms);
}

// Other 3xx codes, such as 304, count as final replies here.
bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Asks again with each chunk while the length is unknown, since a reply need not announce one.
  if (!t->response.expectedBytes && !t->NoteExpectedBytes()) return 0;
  // Checked before the chunk is stored, so the stored body stays within the limit: with a limit of
  // 100 and 90 bytes received, a chunk of 20 is refused whole and the count stays at 90.
  if (t->maxBytes && t->response.downloadedBytes + n > *t->maxBytes) {
    t->Refuse(true, "reply too large (more than " + std::to_string(*t->maxBytes) + " bytes)");
    return 0;
  }
  if (t->file) {
    // A short count makes curl stop with CURLE_WRITE_ERROR.
    const std::size_t written = std::fwrite(data, 1, n, t->file);
    t->response.downloadedBytes += written;
    if (written != n) t->response.writeError = true;
    return written;
  }
  t->response.text.append(data, n);
  t->response.downloadedBytes += n;
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  // Not reset when a new reply begins, so a chain of redirects shares one budget.
  t->headerBytes += n;
  if (t->headerBytes > kMaxHeaderBytes) {
    t->Refuse(true, "reply headers too large");
    return 0;
  }
  if (line.rfind("HTTP/", 0) == 0) {
    // A new reply begins (after a redirect or an interim reply): only the
    // headers of the last one count.
    t->response.headers.Clear();
    t->response.expectedBytes.reset();
    const std::size_t space = line.find(' ');
    // For "HTTP/1.1 301 Moved" the space is at 8, so the three characters from 9 give 301. A
    // status line without a space gives 0, which is not a redirect.
    t->replyStatus = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
  } else if (line == "\r\n" || line == "\n") {
    // The blank line ends the headers, so `Location` is known by now. A redirect status without
    // that field is treated like a final reply.
    if (IsRedirect(t->replyStatus) && t->response.headers.Has("Location")) {
      // The body of a redirect is not the reply, and its target is checked
      // before curl goes there.
      if (!t->RedirectAllowed()) return 0;
    } else if (!t->NoteExpectedBytes()) {
      return 0;
    }
  } else {
    t->response.headers.AddLine(line);
  }
  return n;
}

// Copies the next piece of the body and advances `bodySent`, which stays at or below the body
// size. An 11-byte body with a 4-byte buffer goes out as 4, 4, 3 and then 0, which tells curl that
// the upload is finished.
std::size_t OnUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = std::min(size * count, t->body.size() - t->bodySent);
  std::memcpy(buffer, t->body.data() + t->bodySent, n);
  t->bodySent += n;
  return n;
}

// curl rewinds the upload when it must send the body again (a redirect,
// a reused connection that turned out dead).
int OnSeek(void* user, curl_off_t offset, int origin) {
  auto* t = static_cast<Transfer*>(user);
  // The sign is tested before the cast, as a negative offset would turn into a huge unsigned one.
  // An offset equal to the body size is valid and means nothing is left to send.
  if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > t->body.size())
    return CURL_SEEKFUNC_FAIL;
  t->bodySent = static_cast<std::size_t>(offset);
  return CURL_SEEKFUNC_OK;
}

std::string PartPath(const std::string& path) { return path + ".part"; }

}  // namespace

Transfer::~Transfer() {
  ReleaseHandle();
  // Does nothing after `Finish`, since `file` is null by then; a completed download is therefore
  // not removed here.
  CloseFile(false);
}

// True also means "length unknown", so callers only stop on a real breach of the limit.
bool Transfer::NoteExpectedBytes() {
  if (!easy) return true;
  curl_off_t length = -1;
  if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) return true;
  response.expectedBytes = static_cast<std::uint64_t>(length);
  // A HEAD reply announces the length of a body that will not follow, so neither the limit nor the
  // reservation below applies to it.
  if (maxBytes && method != HttpMethod::Head && *response.expectedBytes > *maxBytes) {
    Refuse(true, "reply too large (" + std::to_string(length) + " bytes announced, at most " +
                     std::to_string(*maxBytes) + " accepted)");
    return false;
  }
  // Growing a large body step by step copies it again and again; reserve
  // once, but never trust a huge announced length with memory up front.
  constexpr curl_off_t RESERVE_LIMIT = 64 << 20;
  if (!file && method != HttpMethod::Head && length <= RESERVE_LIMIT)
    response.text.reserve(static_cast<std::size_t>(length));
  return true;
}

void Transfer::Refuse(bool large, std::string why) {
  if (!response.error.empty()) return;  // the first reason counts
  response.tooLarge = large;
  response.redirectRefused = !large;
  response.error = std::move(why);
}

bool Transfer::RedirectAllowed() {
  if (redirects == RedirectPolicy::Follow) return true;
  char* current = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
  // The address of the current hop, not the first URL: in a chain, each redirect is judged against
  // the place that sent it, and a relative `Location` is resolved against that place.
  const std::string from = current ? current : url;
  const std::string location = response.headers.Get("Location");
  const auto a = HttpOriginOf(from);
  const auto b = HttpOriginOf(location, from);
  if (redirects == RedirectPolicy::SameOrigin) {
    if (a && b && *a == *b && HttpPortOf(from) == HttpPortOf(location, from)) return true;
  } else if (a && b && a->host == b->host && !(a->scheme == "https" && b->scheme == "http")) {
    return true;
  }
  Refuse(false, "redirect refused: " + MaskUrlSecrets(location));
  return false;
}

bool Transfer::Prepare(const ClientSettings& settings) {
  // Set before anything can fail, because `Finish` computes the elapsed time from it even for a
  // transfer that never ran.
  started = std::chrono::steady_clock::now();
  if (url.empty()) {
    Fail("empty URL");
    return false;
  }
  easy = curl_easy_init();
  if (!easy) {
    Fail("curl_easy_init failed");
    return false;
  }
  if (!downloadPath.empty()) {
    file = std::fopen(PartPath(downloadPath).c_str(), "wb");
    if (!file) {
      response.writeError = true;
      Fail("cannot write " + PartPath(downloadPath));
      return false;
    }
  }

  bool ok = true;
  // After the first failure the remaining options are skipped, and the single check of `ok` below
  // covers them all. Curl keeps the pointers to this object, its error buffer and its header list,
  // so they must stay in place until the handle is freed.
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(this));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, errorBuffer);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  // curl has no total time-out and a 300 s connect time-out of its own:
  // always set both.
  set(CURLOPT_TIMEOUT_MS, Milliseconds(timeout > 0 ? timeout : settings.defaultTimeout));
  set(CURLOPT_CONNECTTIMEOUT_MS,
      Milliseconds(connectTimeout > 0 ? connectTimeout : settings.connectTimeout));
  if (settings.lowSpeedBytes > 0) {
    set(CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytes);
    set(CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
  }
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) set(CURLOPT_CAINFO, settings.caFile.c_str());
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(this));
  set(CURLOPT_HEADERFUNCTION, &OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(this));

  // A copy, so the defaults added for a PUT do not show up in the caller's settings.
  HttpHeaders headers = requestHeaders;
  switch (method) {
    case HttpMethod::Get:
      break;
    case HttpMethod::Head:
      set(CURLOPT_NOBODY, 1L);
      break;
    case HttpMethod::Put:
      set(CURLOPT_UPLOAD, 1L);
      set(CURLOPT_READFUNCTION, &OnUpload);
      set(CURLOPT_READDATA, static_cast<void*>(this));
      set(CURLOPT_SEEKFUNCTION, &OnSeek);
      set(CURLOPT_SEEKDATA, static_cast<void*>(this));
      set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
      // `Has` is also true for a field set to an empty value, so a caller can suppress the default
      // type that way.
      if (!headers.Has("Content-Type")) headers.Set("Content-Type", "text/plain; charset=utf-8");
      // No "Expect: 100-continue" round trip for large bodies.
      if (!headers.Has("Expect")) headers.Set("Expect", "");
      break;
  }
  for (const auto& [name, value] : headers) {
    // "Name:" with nothing after it tells curl to drop a header it would add.
    const std::string line = value.empty() ? name + ":" : name + ": " + value;
    curl_slist* next = curl_slist_append(headerList, line.c_str());
    // A failed append leaves the old list intact; `headerList` still owns it and `ReleaseHandle`
    // frees it.
    if (!next) {
      ok = false;
      break;
    }
    headerList = next;
  }
  if (headerList) set(CURLOPT_HTTPHEADER, headerList);

  if (!ok) {
    Fail("cannot configure the transfer");
    return false;
  }
  state = TransferState::Running;
  return true;
}

// Decides the outcome in order of precedence: a refusal, then a curl error, then the HTTP status.
// A refusal comes first because curl reports it merely as a failed callback, which would hide the
// real reason.
void Transfer::Complete(CURLcode result) {
  long status = 0;
  if (easy) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  response.status = status;
  // May itself mark the reply as too large, so it has to run before the test below.
  if (!response.tooLarge && !response.redirectRefused) NoteExpectedBytes();
  if (response.tooLarge || response.redirectRefused) {
    response.networkError = true;  // `error` says which limit
  } else if (result != CURLE_OK) {
    response.networkError = true;
    response.error = response.writeError ? "cannot write " + PartPath(downloadPath) : curl_easy_strerror(result);
    if (errorBuffer[0] != '\0') response.error += std::string(": ") + errorBuffer;
  } else if (status >= 400) {
    response.httpError = true;
    response.error = "HTTP " + std::to_string(status);
  }
  // Closing flushes buffered data and can turn a success into a write error. That is why
  // `Failed()` is asked again before the rename.
  CloseFile(!response.Failed());
  if (!response.Failed() && !downloadPath.empty()) {
    std::error_code ec;
    std::filesystem::rename(PartPath(downloadPath), downloadPath, ec);
    if (ec) {
      response.networkError = true;
      response.writeError = true;
      response.error = "cannot move the download to " + downloadPath + ": " + ec.message();
      std::filesystem::remove(PartPath(downloadPath), ec);
    }
  }
  Finish();
}

void Transfer::Cancel() {
  response.cancelled = true;
  response.networkError = true;
  response.error = "cancelled";
  CloseFile(false);
  Finish();
}

// `neverRan` is what makes later calls of `HttpRequest::Start` return false.
void Transfer::Fail(std::string message) {
  neverRan = true;
  response.networkError = true;
  response.error = std::move(message);
  CloseFile(false);
  Finish();
}

void Transfer::Finish() {
  response.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  state = TransferState::Done;
  ReleaseHandle();
}

void Transfer::ReleaseHandle() {
  // The handle goes before the header list, which it still refers to. Both pointers are cleared,
  // so a second call, as from the destructor, is harmless.
  if (easy) curl_easy_cleanup(easy);
  easy = nullptr;
  if (headerList) curl_slist_free_all(headerList);
  headerList = nullptr;
}

// With `keep` the part file stays for `Complete` to rename, unless closing it fails; otherwise it
// is deleted. The removal error is ignored because the outcome is already settled.
void Transfer::CloseFile(bool keep) {
  if (!file) return;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (keep && !closed) {
    response.networkError = true;
    response.writeError = true;
    response.error = "cannot write " + PartPath(downloadPath);
    keep = false;
  }
  if (!keep) {
    std::error_code ec;
    std::filesystem::remove(PartPath(downloadPath), ec);
  }
}

}  // namespace engine::detail
