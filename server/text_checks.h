// text_checks.h — checks on the text that arrives in requests.
//
// All functions are pure and total: any byte string is a valid argument.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spl::server {

// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF).
bool IsValidUtf8(std::string_view text);

// True when the text holds a C0 control character other than tab, line feed
// and carriage return, or DEL. A NUL byte counts.
bool HasControlCharacters(std::string_view text);

// Number of code points of well-formed UTF-8 (the "length" a person sees
// for a password).
std::size_t CodePointCount(std::string_view text);

// The e-mail address rule of the server: 3 to 254 bytes of valid UTF-8, no
// spaces or control characters, exactly one "@" with a non-empty part before
// it, and a domain after it that holds a "." that is neither its first nor its
// last character. Stricter than the app's own check ("@" and "."), so that
// every address the server stores can be written into a mail header.
bool IsValidEmailAddress(std::string_view email);

// A decimal integer without sign, spaces or leading "+" (a leading "-" is
// allowed) that fits the range; nullopt otherwise.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min,
                                         std::int64_t max);

// A name of a question database or block list: 1 to 64 characters out of
// letters, digits, "_", "-" and ".", not starting with ".".
bool IsValidDatabaseName(std::string_view name);

// A calendar date "yyyy-MM-dd" between 1900-01-01 and 9999-12-31 that
// exists (29 February only in leap years).
bool IsValidDate(std::string_view date);

// Lower-case hexadecimal of the bytes.
std::string ToHex(const unsigned char* bytes, std::size_t size);

}  // namespace spl::server
