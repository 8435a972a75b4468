// io_result.h — the result of a call that touches files, archives or the network.
//
//   engine::IoResult<std::string> r = engine::ReadWholeFile(path);
//   if (!r) { engine::Log::Warning(r.Error()); return; }
//   Use(r.Value());
//
// A result holds either a value or an error text (never both). The error text
// is meant for the log: it names the file or object and what went wrong, and
// never contains a secret. `IoStatus` is the value-less form.
//
// Reading the value of a failed result is a programming error: it aborts
// (checked in every build, because a silent garbage value is worse).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// The error side of a result; `IoError{"text"}` converts to any result.
struct IoError {
  std::string message;
};

template <typename T>
class [[nodiscard]] IoResult {
 public:
  IoResult(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  IoResult(IoError error) : error_(std::move(error.message)) {}  // NOLINT

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }

  const T& Value() const& { Check(); return *value_; }
  T& Value() & { Check(); return *value_; }
  T&& Value() && { Check(); return std::move(*value_); }
  // The value, or `fallback` when the call failed.
  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

  // Empty when the call succeeded.
  const std::string& Error() const { return error_; }

 private:
  void Check() const {
    if (!value_) {
      std::fprintf(stderr, "IoResult: value of a failed result read (%s)\n", error_.c_str());
      std::abort();
    }
  }

  std::optional<T> value_;
  std::string error_;
};

// A result without a value: success, or an error text.
class [[nodiscard]] IoStatus {
 public:
  IoStatus() = default;                                      // success
  IoStatus(IoError error) : error_(std::move(error.message)), ok_(false) {}  // NOLINT

  bool Ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& Error() const { return error_; }

 private:
  std::string error_;
  bool ok_ = true;
};

}  // namespace engine
