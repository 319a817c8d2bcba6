// The connectivity probe's endpoint, `http://host[:port]/path`, taken apart for the request.
// Parsing is strict so that a mistyped `--probe-url` or scene setting is refused up front.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

struct ProbeUrl {
  std::string host;          // a name or an address; an IPv6 address without its brackets
  int port = 80;             // 80 unless the URL names one
  std::string target = "/";  // path and query, as sent in the request line

  // Accepts plain http URLs with a host, an optional port (1 to 65535) and an optional path
  // and query; a fragment is dropped. Refuses other schemes (https included: the probe speaks
  // plain http only), user info, and bytes that could split or smuggle a request line. On
  // failure returns nullopt and, when `error` is given, sets it to one line such as
  // `bad probe URL "ftp://x": only http:// is supported` (the text shown with escapes, so the
  // message stays on one line whatever the input holds).
  static std::optional<ProbeUrl> Parse(std::string_view text, std::string* error = nullptr);

  std::string Text() const;  // back to a URL, as logs show it
};

}  // namespace net
