// Culture-aware formatting of the status bar's time and date and of whole numbers, for one
// culture ("en-US", "de-DE"...). Build it once per culture: its formatters are made up front.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/local_date_time.h"

namespace device {

class Culture {
 public:
  // Looks up an environment variable; nullptr when it is not set.
  using EnvLookup = std::function<const char*(const char*)>;
  using Logger = std::function<void(std::string)>;

  // Throws std::runtime_error naming `name` when it is not a culture with formatting data
  // (no quiet fallback: a name the user typed that does nothing would be a silent fault).
  explicit Culture(std::string_view name);
  Culture(Culture&&) noexcept;
  Culture& operator=(Culture&&) noexcept;
  ~Culture();

  // The culture's name in canonical form ("de-DE").
  const std::string& Name() const { return name_; }

  // The culture's short-time pattern: "3:07 PM" (en-US), "15:07" (de-DE). ICU writes a narrow
  // no-break space before AM/PM; it is given back as a plain space.
  std::string FormatShortTime(const LocalDateTime& time) const;
  // "dddd, dd MMMM yyyy" with the culture's names: "Tuesday, 05 March 2024".
  std::string FormatLongDate(const LocalDateTime& time) const;
  // Rounded to a whole number (a half away from zero), the culture's digits and minus sign,
  // no grouping: 55.56 -> "56", 1234.5 -> "1235".
  std::string FormatNumberF0(double value) const;

  // The culture to run with: the explicit name, else the environment's locale (LC_ALL, then
  // LC_TIME, then LANG: "de_DE.UTF-8" -> "de-DE"), else "en-US". "C" and "POSIX" mean en-US.
  // An explicit name is returned even when unknown, so that the constructor rejects it with a
  // clear error; an environment locale without formatting data falls back to en-US with one
  // line to `log`.
  static std::string ResolveName(const std::optional<std::string>& explicitName,
                                 const Logger& log = {});
  static std::string ResolveName(const std::optional<std::string>& explicitName,
                                 const EnvLookup& env, const Logger& log = {});

 private:
  struct Formatters;
  std::string name_;
  std::unique_ptr<Formatters> formatters_;
};

}  // namespace device
