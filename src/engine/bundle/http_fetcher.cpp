/*
 * Runs one HTTP download into a file by starting a request and polling it once per frame, then
 * translates the response into a FetchResult.
 */
#include "engine/bundle/http_fetcher.h"

#include "engine/net/http_request.h"

namespace engine {

HttpBundleFetcher::HttpBundleFetcher(HttpFetchOptions options) : options_(options) {}

Task<FetchResult> HttpBundleFetcher::Fetch(std::string url, std::filesystem::path dest,
                                           std::shared_ptr<FetchProgress> progress, FetchLimits limits) {
  HttpRequest request = HttpRequest::Get(std::move(url));
  // A positive limit from the caller replaces the configured total timeout; zero or less keeps it.
  request.SetConnectTimeout(options_.connectTimeoutSeconds)
      .SetTimeout(limits.timeoutSeconds > 0 ? limits.timeoutSeconds : options_.timeoutSeconds);
  if (limits.maxBytes) request.SetMaxBytes(*limits.maxBytes);
  request.SetDownloadFile(dest.string());
  request.Start();
  while (!request.IsDone()) {
    if (progress) {
      progress->bytes = request.DownloadedBytes();
      progress->total = request.ExpectedBytes();
    }
    co_await NextFrame();
  }
  const HttpResponse& r = request.Response();
  FetchResult result;
  result.networkError = r.networkError;
  result.storageError = r.writeError;
  result.httpError = r.httpError;
  result.status = r.status;
  result.error = r.error;
  // Only a transfer that stopped by itself gets this prefix, such as 60 of 100 announced bytes.
  // Size-limit and write failures also end short but keep their own text.
  if (r.networkError && !r.tooLarge && !r.writeError && r.expectedBytes && r.downloadedBytes < *r.expectedBytes)
    result.error = "transfer cut short: " + r.error;
  result.bytes = r.downloadedBytes;
  result.expectedBytes = r.expectedBytes;
  // The loop exits without sampling a finished request, so the final counts are published here.
  if (progress) {
    progress->bytes = r.downloadedBytes;
    progress->total = r.expectedBytes;
  }
  co_return result;
}

}  // namespace engine
