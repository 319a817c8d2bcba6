// The URL opener of headless runs and tests: it opens nothing and keeps the addresses it was
// asked to open, in order, for the scenario's checks.
#pragma once

#include <string>
#include <vector>

#include "platform/device/url_opener.h"

namespace device {

class SimulatedUrlOpener final : public UrlOpener {
 public:
  using UrlOpener::UrlOpener;

  const std::vector<std::string>& Opened() const { return opened_; }

 protected:
  std::optional<std::string> Launch(const std::string& url) override {
    opened_.push_back(url);
    return std::nullopt;
  }

 private:
  std::vector<std::string> opened_;
};

}  // namespace device
