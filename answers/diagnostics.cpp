/*
 * Renders a text double-quoted on one line: CR and tab as \r and \t, quote and backslash escaped,
 * and any other byte below 32 or above 126 as \xNN, so LF gives \x0A.
 */
#include "answers/diagnostics.hpp"

namespace kolven::answers {

std::string quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string q = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\r') {
      q += "\\r";
    } else if (c == '\t') {
      q += "\\t";
    } else if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (b < 32 || b > 126) {
      q += "\\x";
      q += kHex[b >> 4];
      q += kHex[b & 15];
    } else {
      q += c;
    }
  }
  q += '"';
  return q;
}

}  // namespace kolven::answers
