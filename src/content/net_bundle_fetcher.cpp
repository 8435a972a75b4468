/*
 * Downloads a bundle over HTTP into a given file and reports the outcome as a FetchResult. Fetch
 * polls the request once per frame to update the shared progress, then copies the response and
 * checks the file on disk against the announced length. MakeContentFetcher registers one such
 * fetcher for both web schemes.
 */
#include "content/net_bundle_fetcher.h"

#include <system_error>

#include "engine/bundle/scheme_fetcher.h"
#include "engine/net/http_request.h"

namespace spl {

engine::Task<engine::FetchResult> NetBundleFetcher::Fetch(std::string url, std::filesystem::path dest,
                                                          std::shared_ptr<engine::FetchProgress> progress) {
  auto request = engine::HttpRequest::Get(url);
  if (timeoutSeconds_ > 0) request.SetTimeout(timeoutSeconds_);
  request.SetDownloadFile(dest.string());
  request.Start();
  // Waiting frame by frame (rather than on Send) keeps the progress live.
  while (request.IsRunning()) {
    if (progress) {
      progress->bytes = request.DownloadedBytes();
      // While the length is unknown, total keeps its earlier value.
      if (auto total = request.ExpectedBytes()) progress->total = total;
    }
    co_await engine::NextFrame();
  }
  const engine::HttpResponse& r = request.Response();
  engine::FetchResult result;
  result.networkError = r.networkError;
  result.httpError = r.httpError;
  result.status = r.status;
  result.error = r.error;
  result.bytes = r.downloadedBytes;
  result.expectedBytes = r.expectedBytes;
  // Copied once more because bytes may have arrived after the loop's last look.
  if (progress) {
    progress->bytes = r.downloadedBytes;
    if (r.expectedBytes) progress->total = r.expectedBytes;
  }
  if (result.Ok()) {
    // A body that ended before its announced length is a failed transfer,
    // whatever the transport made of it.
    std::error_code ec;
    const auto size = std::filesystem::file_size(dest, ec);
    // With 1000 bytes announced and 600 on disk, the result turns into a network error. Without an
    // announced length, only an unreadable file size fails here.
    if (ec || (r.expectedBytes && size != *r.expectedBytes)) {
      result.networkError = true;
      result.error = "transfer cut short (" + std::to_string(ec ? 0 : size) + " bytes)";
    }
  }
  co_return result;
}

std::shared_ptr<engine::BundleFetcher> MakeContentFetcher(double downloadTimeoutSeconds) {
  auto fetcher = engine::SchemeBundleFetcher::MakeDefault();
  auto net = std::make_shared<NetBundleFetcher>(downloadTimeoutSeconds);
  fetcher->Register("http", net);
  fetcher->Register("https", net);
  return fetcher;
}

}  // namespace spl
