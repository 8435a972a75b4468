// query.h — the parameters of one request, with the checks every call shares.
//
// The request layer sends every parameter in the query string. Before a call
// looks at its own parameters, `Fault` checks the request as a whole; a
// request with a fault is answered 400 and reaches no call:
//   - a parameter name given more than once ("a=1&a=2");
//   - a value that is not UTF-8, or that holds a control character other
//     than tab, line feed and carriage return (NUL included);
//   - a value longer than `kMaxValueBytes`, or more than `kMaxParameters`
//     parameters.
// Unknown parameters are allowed (and ignored by the calls).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace spl::server {

// The same type as httplib's `Params`, so requests pass without copying.
using QueryParams = std::multimap<std::string, std::string>;

// As long as the HTTP library's whole request line may be: a block list
// ("played_challenges") is the one long value and may use all of it.
inline constexpr std::size_t kMaxValueBytes = 8192;
inline constexpr std::size_t kMaxParameters = 64;

class Query {
 public:
  explicit Query(const QueryParams& params) : params_(params) {}

  // Empty when the request is acceptable, else a short English reason.
  std::string Fault() const;

  bool Has(const std::string& key) const { return params_.count(key) != 0; }
  // The value, or nullopt when the parameter is absent.
  std::optional<std::string_view> Find(const std::string& key) const;
  // The value, or "" when absent.
  std::string_view Text(const std::string& key) const { return Find(key).value_or(""); }
  // The value as an integer within [min, max], or nullopt (absent or not a
  // number in range).
  std::optional<std::int64_t> Integer(const std::string& key, std::int64_t min,
                                      std::int64_t max) const;
  // "0" or "1" as a flag, or nullopt.
  std::optional<bool> Flag(const std::string& key) const;

 private:
  const QueryParams& params_;
};

}  // namespace spl::server
