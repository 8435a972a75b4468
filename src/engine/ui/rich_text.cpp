/*
 * Walks the text once and gives each kept character the index of its style. Opening tags save the
 * current style on a stack before changing it, and closing tags restore the saved one. Anything
 * not recognised as a tag falls through to the plain character path, so parsing never fails.
 */
#include "engine/ui/rich_text.h"

#include <cstdlib>
#include <string>

#include "engine/render/utf8.h"

namespace engine {
namespace {

bool ParseHexColor(std::string_view v, Color* out) {
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < v.size(); ++i) {
    const char c = v[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  // With eight digits the lowest byte is alpha: #D55E0080 gives colour D55E00 and alpha 128/255,
  // about 0.5.
  if (v.size() == 7) {
    *out = Color::Hex(value);
  } else {
    *out = Color::Hex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
  }
  return true;
}

bool ParseSize(std::string_view v, float* out) {
  if (v.empty() || v.size() > 8) return false;
  float n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<float>(c - '0');
  }
  // Zero is refused because a size of 0 in a style means the text's own size.
  if (n <= 0) return false;
  *out = n;
  return true;
}

// Reuses an equal style if there is one, so returning to plain text yields index 0 again.
std::uint16_t StyleIndex(RichText* out, const TextStyleRun& s) {
  for (std::size_t i = 0; i < out->styles.size(); ++i)
    if (out->styles[i] == s) return static_cast<std::uint16_t>(i);
  out->styles.push_back(s);
  return static_cast<std::uint16_t>(out->styles.size() - 1);
}

}  // namespace

void ParseRichText(std::string_view text, bool richText, RichText* out) {
  out->chars.clear();
  out->styles.clear();
  out->styles.push_back({});
  // Open tags as a stack of styles; the top is the current one.
  std::vector<std::pair<std::string_view, TextStyleRun>> stack;
  TextStyleRun cur;
  std::uint16_t curIndex = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (richText && text[pos] == '<') {
      const std::size_t end = text.find('>', pos);
      // A tag may hold at most 30 characters between its brackets; a longer stretch is literal, as
      // is a '<' with no '>' after it.
      if (end != std::string_view::npos && end - pos < 32) {
        const std::string_view tag = text.substr(pos + 1, end - pos - 1);
        bool handled = true;
        // Attributes are changed on a copy, so nested tags add to the style around them.
        TextStyleRun next = cur;
        std::string_view name;
        if (tag == "b") {
          next.bold = true;
          name = "b";
        } else if (tag == "i") {
          next.italic = true;
          name = "i";
        } else if (tag.substr(0, 6) == "color=" && ParseHexColor(tag.substr(6), &next.color)) {
          next.hasColor = true;
          name = "color";
        } else if (tag.substr(0, 5) == "size=" && ParseSize(tag.substr(5), &next.size)) {
          name = "size";
        } else if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") {
          const std::string_view closing = tag.substr(1);
          // Pop back to the matching opening tag (if any).
          for (std::size_t i = stack.size(); i-- > 0;) {
            if (stack[i].first == closing) {
              cur = stack[i].second;
              // Tags opened inside the closed one go with it: in "<b><i>x</b>y" the y is plain,
              // and a later "</i>" finds nothing to close.
              stack.resize(i);
              break;
            }
          }
          curIndex = StyleIndex(out, cur);
          pos = end + 1;
          continue;
        } else {
          handled = false;
        }
        if (handled) {
          stack.emplace_back(name, cur);
          cur = next;
          curIndex = StyleIndex(out, cur);
          pos = end + 1;
          continue;
        }
      }
    }
    const char32_t cp = utf8::Next(text, pos);
    // Dropping carriage returns leaves one line feed for a CR LF pair.
    if (cp == '\r') continue;
    out->chars.push_back({cp, curIndex});
  }
}

}  // namespace engine
