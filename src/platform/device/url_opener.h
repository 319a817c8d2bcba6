// Opening a web address in the user's browser (the store page, the privacy policy). Only
// http and https addresses and app-store links ("market://details?id=ID") are opened; every
// address handed over is traced as "url URL", as the caller gave it, and may wait for a gate
// (the app's grown-up check) before it opens.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/handle.h"

namespace engine {
class Trace;
}

namespace device {

// A gate may let an address through after the opener has gone (the check outlives a scene):
// the opener is a Living, and the gate's "open" does nothing once it reads dead.
class UrlOpener : public engine::Living {
 public:
  using Logger = std::function<void(std::string)>;

  explicit UrlOpener(engine::Trace* trace = nullptr, Logger log = {})
      : trace_(trace), log_(std::move(log)) {}
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;
  ~UrlOpener() override = default;

  // False (and one log line naming the address and why) for an address that is not a plain
  // http(s) one or that the backend could not hand over. With a gate, true once the gate has
  // it; a failure after the gate has let it through is logged.
  bool Open(std::string_view url);

  // A folder in the desktop's file manager: only "file:///" and a path escaped as
  // corner::PhotoFolder writes it (letters, digits, "-._~/" and %XX), traced as "url URL".
  // It passes no gate: only a grown-up's screen asks for it, past the gate already.
  bool OpenFolder(std::string_view fileUrl);

  // Asked before an address opens: it calls `open` once it lets the address through, or never.
  using Gate = std::function<void(const std::string& url, std::function<void()> open)>;
  void SetGate(Gate gate) { gate_ = std::move(gate); }

  // Why `url` may not be opened, or nullopt when it may: it must start with http:// or https://
  // and hold no spaces or control characters. Addresses come from scene files and ad networks,
  // so this also keeps a file path or an option of the opener from passing for an address.
  static std::optional<std::string> Reject(std::string_view url);

  static constexpr std::string_view kStoreLink = "market://details?id=";
  static constexpr std::string_view kStoreWebPage =
      "https://play.google.com/store/apps/details?id=";
  // The store's web page for an app-store link, the id percent-encoded (so no character of it
  // can reach past the query), for systems without an app store; nullopt for other addresses.
  static std::optional<std::string> StoreWebPage(std::string_view url);

  void SetTrace(engine::Trace* trace) { trace_ = trace; }

 protected:
  // Hands the checked address over; an error message when that failed.
  virtual std::optional<std::string> Launch(const std::string& url) = 0;
  void Log(std::string line) const;

 private:
  bool LaunchAndLog(const std::string& url);

  engine::Trace* trace_;
  Logger log_;
  Gate gate_;
};

}  // namespace device
