/*
 * Turns the text of a probe URL into host, port and request target, and back again. Parse first
 * refuses bytes that have no place in a request line, then cuts the text from left to right into
 * scheme, authority and tail. The host goes through one of two checks, which return a reason or an
 * empty string, and the port is checked last. Parse's refusals all leave through Fail, so their
 * messages share one form.
 */
#include "platform/net/probe_url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace net {

namespace {

bool IsAlnum(char c) {
  // isalnum is undefined for a negative value, which a byte from 0x80 up has where char is signed.
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Why a host name is unusable, or empty when it is fine. Labels follow the DNS rules so that
// a typo such as "example..com" is caught here rather than as a failed lookup every interval.
std::string HostNameProblem(std::string_view host) {
  if (host.size() > 253) return "host name is longer than 253 characters";
  if (host.ends_with('.')) host.remove_suffix(1);  // a fully qualified name
  if (host.empty()) return "no host";
  size_t start = 0;
  // With `<=` an empty last label is still seen: "a.." loses one dot above, label "a" moves start
  // to 2, the size of "a.", and the next round finds nothing there.
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view label = host.substr(start, end - start);
    if (label.empty()) return "empty label in host name";
    if (label.size() > 63) return "host name label longer than 63 characters";
    for (char c : label) {
      if (!IsAlnum(c) && c != '-' && c != '_') {
        return std::string("character '") + c + "' is not allowed in a host name";
      }
    }
    if (label.front() == '-' || label.back() == '-')
      return "host name label starts or ends with '-'";
    start = end + 1;
  }
  return {};
}

std::string Ipv6Problem(std::string_view host) {
  if (host.empty()) return "empty IPv6 address";
  in6_addr address;
  // inet_pton needs a terminated string, which a view does not promise, hence the copy.
  if (inet_pton(AF_INET6, std::string(host).c_str(), &address) != 1)
    return "malformed IPv6 address";
  return {};
}

std::optional<int> ParsePort(std::string_view text) {
  // Five digits make at most 99999, so the sum below cannot overflow; "00080" still reads as 80.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

// The input as an error message may show it: control and non-ASCII bytes escaped.
std::string Printable(std::string_view text) {
  constexpr size_t kMax = 200;
  std::string out;
  for (char c : text.substr(0, kMax)) {
    auto u = static_cast<unsigned char>(c);
    // Quotes and backslashes are escaped too, so the quoted text in the message has one clear end;
    // a newline becomes \x0a.
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  if (text.size() > kMax) out += "...";
  return out;
}

std::optional<ProbeUrl> Fail(std::string_view text, std::string_view reason, std::string* error) {
  if (error) *error = "bad probe URL \"" + Printable(text) + "\": " + std::string(reason);
  return std::nullopt;
}

}  // namespace

std::optional<ProbeUrl> ProbeUrl::Parse(std::string_view text, std::string* error) {
  if (text.empty()) return Fail(text, "empty", error);
  // Done on the whole text before it is cut, so host and target can hold only bytes 0x21 to 0x7e.
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return Fail(text, "contains a space or a control character", error);
    if (u >= 0x80) return Fail(text, "contains a non-ASCII byte (percent-encode it)", error);
  }

  auto schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos)
    return Fail(text, "expected http://host[:port]/path", error);
  std::string scheme(text.substr(0, schemeEnd));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http") return Fail(text, "only http:// is supported", error);

  std::string_view rest = text.substr(schemeEnd + 3);
  auto authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view tail = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
  if (authority.find('@') != std::string_view::npos) {
    return Fail(text, "user info is not allowed", error);
  }

  ProbeUrl url;
  std::string_view host;
  std::string_view afterHost;
  // Brackets are looked for first, since the colons of an IPv6 address would otherwise pass for
  // the one before a port.
  if (authority.starts_with('[')) {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return Fail(text, "missing ']' after IPv6 address", error);
    // For "[::1]:8080" close is 4: the host is the three characters "::1", and ":8080" is left.
    host = authority.substr(1, close - 1);
    afterHost = authority.substr(close + 1);
    if (auto problem = Ipv6Problem(host); !problem.empty()) return Fail(text, problem, error);
  } else {
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    afterHost = colon == std::string_view::npos ? "" : authority.substr(colon);
    if (auto problem = HostNameProblem(host); !problem.empty()) return Fail(text, problem, error);
  }
  if (!afterHost.empty()) {
    if (afterHost.front() != ':') return Fail(text, "unexpected text after the host", error);
    auto port = ParsePort(afterHost.substr(1));
    if (!port) return Fail(text, "port must be a number from 1 to 65535", error);
    url.port = *port;
  }
  url.host = std::string(host);

  // "?a=1#b" becomes "?a=1" and then "/?a=1"; "#b" alone leaves nothing and becomes "/".
  tail = tail.substr(0, tail.find('#'));
  if (tail.empty()) {
    url.target = "/";
  } else if (tail.front() == '?') {
    url.target = "/" + std::string(tail);
  } else {
    url.target = std::string(tail);
  }
  return url;
}

std::string ProbeUrl::Text() const {
  std::string out = "http://";
  // Only an IPv6 host can hold a colon after Parse, so a colon means the brackets must be put
  // back.
  out += host.find(':') == std::string::npos ? host : "[" + host + "]";
  if (port != 80) out += ":" + std::to_string(port);
  out += target;
  return out;
}

}  // namespace net
