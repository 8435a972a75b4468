// composite_format.h — "{0}"-style format strings, as .NET's String.Format.
//
// Texts of the localization table carry numbered placeholders that the code
// fills in: "Noch {0} Sekunden", "{0:F1} von {1:F1} {2}". A placeholder is
//
//   {index[,alignment][:format]}
//
//   index      0, 1, 2 ... : which argument (an argument may be used several
//              times, or not at all). Spaces may follow it.
//   alignment  minimum width in characters (code points), padded with spaces:
//              positive right-aligns, negative left-aligns ("{0,5}", "{0,-5}").
//              At most 10000 either way.
//   format     how a number is written, in the German culture (german.h);
//              the letter may be upper or lower case, digits are 0..99:
//                (none), G   the general form: 12345, 3,14 (G takes no digits)
//                F<n>        fixed-point, n decimals (default 2): 3,14
//                N<n>        grouped, n decimals (default 2): 12.345,68
//                D<n>        integers only, zero-padded to n digits: 007
//              For a text argument the format is ignored (as .NET does).
//
// "{{" writes "{" and "}}" writes "}". Anything else is taken as it stands.
//
// Failure: a malformed placeholder, a lone "}", a placeholder whose index has
// no argument, or a format that is not supported for the argument (for
// example "D2" for a double, or "E3", or a custom pattern like "0.00") make
// the whole call fail: the result's `text` is empty and `error` says what and
// where, e.g.  placeholder {2} at offset 7 has no argument (2 given).
// The caller decides what to show; nothing is thrown and nothing is logged.
#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One argument: a text, an integer or a floating-point number. Built
// implicitly from any of them, so calls read Format("{0} {1}", {"a", 3}).
class FormatArg {
 public:
  using Value = std::variant<std::string, std::int64_t, double>;

  FormatArg(std::string text) : value_(std::move(text)) {}
  FormatArg(std::string_view text) : value_(std::string(text)) {}
  FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
  // Unsigned values above INT64_MAX do not fit and wrap around.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T number) : value_(static_cast<std::int64_t>(number)) {}
  FormatArg(double number) : value_(number) {}
  FormatArg(float number) : value_(static_cast<double>(number)) {}
  // A bool has no agreed text, and a char would pass as its code: say what
  // to show instead.
  FormatArg(bool) = delete;
  FormatArg(char) = delete;

  const Value& value() const { return value_; }

 private:
  Value value_;
};

struct FormatResult {
  std::string text;   // the formatted text; empty on failure
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

FormatResult FormatComposite(std::string_view format, std::span<const FormatArg> args);
inline FormatResult FormatComposite(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatComposite(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// One value with one format item (the part after ':' in a placeholder, or
// empty). Returns false and leaves a reason in `error` when the format does
// not apply to the value.
bool FormatValue(const FormatArg& arg, std::string_view format, std::string& out, std::string& error);

}  // namespace engine
