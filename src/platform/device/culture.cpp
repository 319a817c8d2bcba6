#include "platform/device/culture.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace device {

namespace {

// The date line's "dddd, dd MMMM yyyy" (full day name, two-digit day, full month name,
// four-digit year) in ICU's pattern letters.
constexpr char16_t kLongDatePattern[] = u"EEEE, dd MMMM yyyy";
// ICU puts a narrow no-break space before "AM"/"PM"; the clock shows (and scenarios expect) a
// plain space, which every font has.
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The parsed locale, or a bogus one when `name` is not a well-formed BCP-47 tag of a language
// that ICU has data for (ICU would otherwise quietly fall back to its root locale).
icu::Locale ParseKnownLocale(std::string_view name) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), status);
  if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') {
    locale.setToBogus();
    return locale;
  }
  // The C list gives the names alone: the C++ one builds a Locale for each of some 800, a few
  // milliseconds of every start.
  std::string_view language = locale.getLanguage();
  for (int32_t i = 0, count = uloc_countAvailable(); i < count; ++i) {
    std::string_view available = uloc_getAvailable(i);
    if (available.substr(0, available.find('_')) == language) return locale;
  }
  locale.setToBogus();
  return locale;
}

// "de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" -> "en-US".
std::string FromPosixName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return "en-US";
  std::string out(name);
  for (char& c : out) {
    if (c == '_') c = '-';
  }
  return out;
}

// Local times arrive as plain fields, converted as if they were UTC: formatting them in UTC
// gives the same fields back whatever zone the machine is in. They are also proleptic
// Gregorian, so the calendar must not switch to Julian dates before 1582.
void UseFieldsAsGiven(icu::DateFormat& format) {
  std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
  calendar->adoptTimeZone(icu::TimeZone::getGMT()->clone());
  if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
    UErrorCode status = U_ZERO_ERROR;
    gregorian->setGregorianChange(U_DATE_MIN, status);
  }
  format.adoptCalendar(calendar.release());
}

[[noreturn]] void Fail(std::string_view name, std::string_view what) {
  throw std::runtime_error("culture \"" + std::string(name) + "\": " + std::string(what));
}

}  // namespace

struct Culture::Formatters {
  std::unique_ptr<icu::DateFormat> shortTime;
  std::unique_ptr<icu::SimpleDateFormat> longDate;
  std::unique_ptr<icu::NumberFormat> number;
};

Culture::Culture(std::string_view name) : formatters_(std::make_unique<Formatters>()) {
  icu::Locale locale = ParseKnownLocale(name);
  if (locale.isBogus()) Fail(name, "not a known culture name (expected a tag such as en-US)");
  UErrorCode status = U_ZERO_ERROR;
  name_ = locale.toLanguageTag<std::string>(status);
  if (U_FAILURE(status)) Fail(name, "not a known culture name (expected a tag such as en-US)");

  formatters_->shortTime.reset(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
  if (!formatters_->shortTime) Fail(name, "ICU has no short-time format for it");
  formatters_->longDate =
      std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(kLongDatePattern), locale, status);
  if (U_FAILURE(status))
    Fail(name, std::string("ICU cannot build its date format: ") + u_errorName(status));
  UseFieldsAsGiven(*formatters_->shortTime);
  UseFieldsAsGiven(*formatters_->longDate);

  formatters_->number.reset(icu::NumberFormat::createInstance(locale, status));
  if (U_FAILURE(status) || !formatters_->number) {
    Fail(name, std::string("ICU cannot build its number format: ") + u_errorName(status));
  }
  formatters_->number->setGroupingUsed(false);
  formatters_->number->setMinimumFractionDigits(0);
  formatters_->number->setMaximumFractionDigits(0);
}

Culture::Culture(Culture&&) noexcept = default;
Culture& Culture::operator=(Culture&&) noexcept = default;
Culture::~Culture() = default;

namespace {

UDate ToUDate(const LocalDateTime& time) {
  return static_cast<UDate>(time.ToSeconds()) * 1000.0;
}

}  // namespace

std::string Culture::FormatShortTime(const LocalDateTime& time) const {
  icu::UnicodeString text;
  formatters_->shortTime->format(ToUDate(time), text);
  std::string out = ToUtf8(text);
  for (size_t at = out.find(kNarrowNoBreakSpace); at != std::string::npos;
       at = out.find(kNarrowNoBreakSpace, at + 1)) {
    out.replace(at, kNarrowNoBreakSpace.size(), " ");
  }
  return out;
}

std::string Culture::FormatLongDate(const LocalDateTime& time) const {
  icu::UnicodeString text;
  formatters_->longDate->format(ToUDate(time), text);
  return ToUtf8(text);
}

std::string Culture::FormatNumberF0(double value) const {
  // Rounding here, not in ICU (whose default is ties to even), keeps the rule the one people
  // learn at school: the exact value to the nearest whole number, a half away from zero (2.5
  // reads "3", -2.5 reads "-3"). A result of zero has no sign: -0.2 reads "0", not "-0".
  double rounded = std::isfinite(value) ? std::round(value) : value;
  if (rounded == 0) rounded = 0;
  icu::UnicodeString text;
  formatters_->number->format(rounded, text);
  return ToUtf8(text);
}

std::string Culture::ResolveName(const std::optional<std::string>& explicitName,
                                 const Logger& log) {
  return ResolveName(
      explicitName, [](const char* variable) { return std::getenv(variable); }, log);
}

std::string Culture::ResolveName(const std::optional<std::string>& explicitName,
                                 const EnvLookup& env, const Logger& log) {
  // An explicit name is kept even when unknown, so that the constructor reports it.
  if (explicitName) return FromPosixName(*explicitName);
  // The first one set decides, as for the C library's own LC_TIME.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = env(variable);
    if (!value || !*value) continue;
    std::string name = FromPosixName(value);
    if (!ParseKnownLocale(name).isBogus()) return name;
    // The machine's locale is not the user's mistake in this app: run on, but say why the
    // clock is in English.
    if (log) {
      log(std::string("culture: ") + variable + "=" + value +
          " has no formatting data; using en-US");
    }
    return "en-US";
  }
  return "en-US";
}

}  // namespace device
