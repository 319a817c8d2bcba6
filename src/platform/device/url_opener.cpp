/*
 * Checks an address, records it in the trace and passes it to the backend's Launch. Open runs
 * Reject first, so a refused address is logged but reaches neither trace, gate nor backend.
 * Without a gate the launch happens at once and its result is returned; with one, it waits for the
 * gate's callback. OpenFolder has its own stricter check and skips the gate.
 */
#include "platform/device/url_opener.h"

#include <cctype>

#include "platform/engine/trace.h"

namespace device {

std::optional<std::string> UrlOpener::StoreWebPage(std::string_view url) {
  if (!url.starts_with(kStoreLink)) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string page(kStoreWebPage);
  for (char c : url.substr(kStoreLink.size())) {
    // The cast matters: a negative char passed to isalnum is undefined behaviour, and the shift
    // below needs 0 to 255.
    auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      page += c;
    } else {
      // Works byte by byte: '&' (0x26) becomes "%26", and a two-byte UTF-8 letter becomes two
      // escapes.
      page += '%';
      page += kHex[u >> 4];
      page += kHex[u & 15];
    }
  }
  return page;
}

std::optional<std::string> UrlOpener::Reject(std::string_view url) {
  if (url.starts_with(kStoreLink)) {
    // The id is any text: it is percent-encoded before it goes anywhere.
    for (char c : url) {
      auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f) return "holds a control character";
    }
    return std::nullopt;
  }
  std::string lower;
  for (char c : url.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view head(lower);
  size_t schemeEnd = head.starts_with("https://") ? 8 : head.starts_with("http://") ? 7 : 0;
  if (schemeEnd == 0) return "not an http or https address";
  if (url.size() == schemeEnd) return "no host after the scheme";
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return "holds a space or control character";
  }
  return std::nullopt;
}

bool UrlOpener::Open(std::string_view url) {
  std::string text(url);
  if (auto why = Reject(url)) {
    Log("open URL '" + text + "' refused: " + *why);
    return false;
  }
  if (trace_) trace_->Write("url", text);
  if (!gate_) return LaunchAndLog(text);
  // The callback owns a copy of the text, since the caller's view may be gone by then.
  gate_(text, [self = engine::Handle<UrlOpener>(this), text] {
    if (auto* opener = self.Get()) opener->LaunchAndLog(text);
  });
  return true;
}

bool UrlOpener::OpenFolder(std::string_view fileUrl) {
  std::string text(fileUrl);
  constexpr std::string_view kScheme = "file:///";
  bool plain = fileUrl.starts_with(kScheme);
  for (size_t i = kScheme.size(); plain && i < fileUrl.size(); ++i) {
    auto u = static_cast<unsigned char>(fileUrl[i]);
    if (u == '%') {
      // A cut-off escape such as a final "%2" fails the bounds test before either digit is read.
      plain = i + 2 < fileUrl.size() && std::isxdigit(static_cast<unsigned char>(fileUrl[i + 1])) &&
              std::isxdigit(static_cast<unsigned char>(fileUrl[i + 2]));
      // Skips both digits; the loop's own ++i then passes the last one.
      i += 2;
    } else {
      plain = std::isalnum(u) || u == '-' || u == '.' || u == '_' || u == '~' || u == '/';
    }
  }
  if (!plain) {
    Log("open folder '" + text + "' refused: not a plain file URL of a folder");
    return false;
  }
  if (trace_) trace_->Write("url", text);
  return LaunchAndLog(text);
}

bool UrlOpener::LaunchAndLog(const std::string& url) {
  auto error = Launch(url);
  if (error) Log("open URL '" + url + "' failed: " + *error);
  return !error;
}

void UrlOpener::Log(std::string line) const {
  if (log_) log_(std::move(line));
}

}  // namespace device
