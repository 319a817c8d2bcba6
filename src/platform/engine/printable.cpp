/*
 * Escapes control bytes and cuts the middle out of long text; the limit counts raw bytes, so
 * escapes and dots can push the result past max.
 */
#include "platform/engine/printable.h"

#include <cstdio>

namespace engine {

namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    // Unsigned, because where char is signed, bytes from 0x80 up would compare below 0x20 and be
    // escaped.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string Printable(std::string_view text, size_t max) {
  std::string out;
  if (text.size() <= max) {
    AppendEscaped(out, text);
    return out;
  }
  // Cut on character boundaries, so a multi-byte character is never split.
  size_t head = max / 2, tail = text.size() - max / 2;
  while (head > 0 && IsContinuation(text[head])) --head;
  while (tail < text.size() && IsContinuation(text[tail])) ++tail;
  // 1000 bytes with max 400 keep 0-199 and 800-999, less any character split at a cut.
  AppendEscaped(out, text.substr(0, head));
  out += "...";
  AppendEscaped(out, text.substr(tail));
  return out;
}

}  // namespace engine
