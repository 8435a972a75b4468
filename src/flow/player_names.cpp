/*
 * Tidies typed player names and makes them differ within a list. Both functions decode UTF-8 into
 * code points, shorten with Cut and encode again, so a limit counts characters and never splits
 * one into stray bytes.
 */
#include "flow/player_names.h"

#include <algorithm>

#include "engine/render/utf8.h"
#include "engine/text/german.h"

namespace spl {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }
// Parts of an emoji sequence that must not end a cut name.
bool IsJoining(char32_t c) { return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F); }

std::vector<char32_t> Decode(const std::string& s) {
  std::vector<char32_t> cps;
  for (std::size_t pos = 0; pos < s.size();) cps.push_back(engine::utf8::Next(s, pos));
  return cps;
}

std::string Encode(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t c : cps) engine::utf8::Append(out, c);
  return out;
}

// Trims after shortening, since the cut can expose a blank or joiner: "Anna Maria" cut to 5 gives
// "Anna " and then "Anna". The result may be empty.
std::vector<char32_t> Cut(std::vector<char32_t> cps, std::size_t limit) {
  if (cps.size() > limit) cps.resize(limit);
  while (!cps.empty() && (IsBlank(cps.back()) || IsJoining(cps.back()))) cps.pop_back();
  return cps;
}

}  // namespace

std::string CleanPlayerName(const std::string& typed, int limit) {
  std::vector<char32_t> out;
  for (char32_t c : Decode(typed)) {
    if (IsControl(c) || IsBlank(c)) {
      // Skips a blank at the start or after another one. A last trailing space is left for Cut.
      if (!out.empty() && out.back() != U' ') out.push_back(U' ');
    } else {
      out.push_back(c);
    }
  }
  return Encode(Cut(std::move(out), static_cast<std::size_t>(std::max(limit, 1))));
}

void MakeNamesDistinct(std::vector<std::string>& names, int limit) {
  std::vector<std::string> taken;
  for (std::string& name : names) {
    // Kept so that each try numbers the original name: "Anna 3", not "Anna 2 3".
    const std::string base = name;
    for (int n = 2; std::find(taken.begin(), taken.end(), engine::GermanCulture::ToLower(name)) != taken.end(); ++n) {
      const std::string suffix = " " + std::to_string(n);
      // With limit 10 the suffix " 2" leaves 8, so a second "Maximilian" becomes "Maximili 2".
      const std::size_t room = static_cast<std::size_t>(std::max(1, limit - static_cast<int>(suffix.size())));
      name = Encode(Cut(Decode(base), room)) + suffix;
    }
    taken.push_back(engine::GermanCulture::ToLower(name));
  }
}

}  // namespace spl
