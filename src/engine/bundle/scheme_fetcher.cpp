/*
 * Picks a fetcher from a map by the URL's scheme and awaits its task, passing the result through
 * unchanged.
 */
#include "engine/bundle/scheme_fetcher.h"

#include "engine/bundle/file_fetcher.h"

namespace engine {

std::shared_ptr<SchemeBundleFetcher> SchemeBundleFetcher::MakeDefault(HttpFetchOptions http) {
  auto fetcher = std::make_shared<SchemeBundleFetcher>();
  fetcher->Register("file", std::make_shared<FileBundleFetcher>());
  auto web = std::make_shared<HttpBundleFetcher>(std::move(http));
  // Both schemes share one instance, but the entries are separate: replacing "https" later leaves
  // "http" on this one.
  fetcher->Register("http", web);
  fetcher->Register("https", web);
  return fetcher;
}

void SchemeBundleFetcher::Register(const std::string& scheme, std::shared_ptr<BundleFetcher> fetcher) {
  // Replacing or erasing an entry does not disturb running fetches, since each holds its own
  // reference.
  if (fetcher) fetchers_[scheme] = std::move(fetcher);
  else fetchers_.erase(scheme);
}

Task<FetchResult> SchemeBundleFetcher::Fetch(std::string url, std::filesystem::path dest,
                                             std::shared_ptr<FetchProgress> progress, FetchLimits limits) {
  std::string scheme = UrlScheme(url);
  if (scheme.empty()) scheme = "file";
  auto it = fetchers_.find(scheme);
  if (it == fetchers_.end()) {
    FetchResult r;
    r.networkError = true;
    r.error = "no fetcher for URL scheme \"" + scheme + "\"";
    co_return r;
  }
  // Hold the fetcher: it must live while its task runs.
  std::shared_ptr<BundleFetcher> fetcher = it->second;
  // Awaiting the inner task keeps this coroutine's frame, and with it `fetcher`, alive until the
  // transfer ends.
  co_return co_await fetcher->Fetch(std::move(url), std::move(dest), std::move(progress), limits);
}

}  // namespace engine
