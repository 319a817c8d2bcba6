/*
 * Turns a scenario's text into a list of checked commands before the first of them runs.
 * ReadScenario takes the text line by line: SplitWords cuts it into words, CheckArgs holds them
 * against the command's grammar and the registry and fills in the numbers and the count, and the
 * command's key is then looked up among the built-in and the available ones. The first fault ends
 * the reading with its place and reason. The code that later carries the commands out indexes
 * their arguments without checking again, so a rule loosened here must be matched there.
 */
#include "app/scenario.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "platform/ui/geometry.h"
#include "scenes/registry.h"

namespace app {

namespace {

using Words = std::vector<std::string>;

// A plain decimal number: an optional sign, digits with an optional point, an optional
// exponent. Hex, inf and nan are not numbers a scenario writes.
bool IsDecimal(std::string_view s) {
  // Moves the caller's index past a run of digits and returns how many there were.
  auto digits = [&s](size_t& i) {
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
  };
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  size_t mantissa = digits(i);
  // Digits on both sides of the point are summed, so "5." and ".5" pass while a lone "." does not.
  // The increment steps over the point itself.
  if (i < s.size() && s[i] == '.') mantissa += digits(++i);
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // An exponent mark needs digits after it: "1e" and "1e+" are refused.
    if (digits(i) == 0) return false;
  }
  return i == s.size();
}

// Reads a decimal number as the type it is used as; one that overflows or underflows that
// type (1e400, 1e-400, and 1e-40 for a float) is refused rather than rounded to 0 or infinity.
template <typename T>
bool ReadNumber(const std::string& s, T& out) {
  // The shape is checked first because strtod by itself would also take hex, inf, nan and leading
  // blanks.
  if (!IsDecimal(s)) return false;
  // The conversion sets errno on a range error but does not clear it on success, so an old ERANGE
  // would refuse a good number.
  errno = 0;
  char* end = nullptr;
  T value;
  // Converting straight to float rounds once and reports the range of a float, not that of a
  // double.
  if constexpr (std::is_same_v<T, float>)
    value = std::strtof(s.c_str(), &end);
  else
    value = std::strtod(s.c_str(), &end);
  if (errno == ERANGE || !std::isfinite(value) || end != s.c_str() + s.size()) return false;
  out = value;
  return true;
}

// from_chars takes no plus sign or blanks, and reports a value too large for 64 bits through ec.
// The output is left alone on failure.
bool ReadCount(const std::string& s, int64_t& out) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0) return false;
  out = v;
  return true;
}

// Empty means the word was found. Otherwise the whole list goes into the reason, as in "expected
// gate|open, not 'shut'".
std::string OneOf(const std::string& word, std::initializer_list<const char*> choices) {
  std::string list;
  for (auto* c : choices) {
    if (word == c) return "";
    list += (list.empty() ? "" : "|") + std::string(c);
  }
  return "expected " + list + ", not '" + word + "'";
}

// Both bounds are inclusive and count the words after the command's name.
std::string Count(const Words& a, size_t min, size_t max, const char* usage) {
  if (a.size() < min || a.size() > max) return std::string("usage: ") + usage;
  return "";
}

// A named colour, or R,G,B,A; the four channels go to numbers.
bool ReadColor(const std::string& s, std::vector<double>& numbers) {
  static const std::map<std::string, ui::Color> named = {{"white", ui::Color::White},
                                                         {"green", ui::Color::Green},
                                                         {"red", ui::Color::Red},
                                                         {"yellow", ui::Color::Yellow}};
  if (auto it = named.find(s); it != named.end()) {
    const ui::Color& c = it->second;
    // The channels are floats widened to double, which is exact, so narrowing them again later
    // gives the same values.
    numbers = {c.r, c.g, c.b, c.a};
    return true;
  }
  numbers.clear();
  size_t start = 0;
  // Runs one step past the end, so that the last channel is closed without a comma. "1,0.5,0,1"
  // gives four channels; "1,,0,1" and a trailing comma leave an empty piece, which ReadNumber
  // refuses.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == ',') {
      float channel = 0;
      if (!ReadNumber(s.substr(start, i - start), channel)) return false;
      numbers.push_back(channel);
      start = i + 1;
    }
  }
  return numbers.size() == 4;
}

// Checks a command's words and reads its numbers; returns the reason it is wrong, or empty.
std::string CheckArgs(Command& c, const scenes::Registry& registry, double step) {
  // The words are only read here; what is learned from them goes into the command's numbers and
  // count. Each branch returns, so the order of the commands does not matter.
  const Words& a = c.args;
  const std::string& n = c.name;
  double x = 0;
  float f = 0;
  if (n == "net") {
    if (auto e = Count(a, 1, 1, "net connected|no-dns|walled-garden|pending|timeout"); !e.empty())
      return e;
    return OneOf(a[0], {"connected", "no-dns", "walled-garden", "pending", "timeout"});
  }
  if (n == "url") {
    if (auto e = Count(a, 1, 1, "url gate|open"); !e.empty()) return e;
    return OneOf(a[0], {"gate", "open"});
  }
  if (n == "permission") {
    if (auto e = Count(a, 2, 2, "permission NAME granted|denied|should-ask"); !e.empty()) return e;
    return OneOf(a[1], {"granted", "denied", "should-ask"});
  }
  if (n == "battery") {
    // Read as a float, in which -1 is exact, so comparing for equality with the unknown level is
    // sound.
    if (a.size() != 1 || !ReadNumber(a[0], f) || !((f >= 0 && f <= 1) || f == -1)) {
      return "usage: battery LEVEL (0 to 1, or -1 for unknown)";
    }
    c.numbers = {f};
    return "";
  }
  if (n == "culture") return Count(a, 1, 1, "culture NAME");
  if (n == "clock") {
    static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})");
    if (a.size() != 1 || !std::regex_match(a[0], pattern))
      return "usage: clock YYYY-MM-DDTHH:MM:SS";
    return "";
  }
  if (n == "timescale") {
    if (a.size() != 1 || !ReadNumber(a[0], x) || x < 0) return "usage: timescale X (0 or more)";
    c.numbers = {x};
    return "";
  }
  if (n == "ads") {
    if (auto e = Count(a, 3, 3, "ads NETWORK KIND fill|nofill"); !e.empty()) return e;
    // The network decides which kinds are allowed, and each check runs only while no earlier one
    // has failed: `ads videoads banner fill` gives "expected video|rewarded, not 'banner'".
    std::string e = OneOf(a[0], {"admob", "videoads", "startapp"});
    if (e.empty() && a[0] == "videoads") e = OneOf(a[1], {"video", "rewarded"});
    if (e.empty() && a[0] == "admob") e = OneOf(a[1], {"interstitial", "rewarded", "banner"});
    if (e.empty() && a[0] == "startapp") {
      e = OneOf(a[1], {"interstitial", "rewarded", "banner", "splash"});
    }
    return e.empty() ? OneOf(a[2], {"fill", "nofill"}) : e;
  }
  if (n == "camera") {
    if (a.empty()) return "usage: camera NAME [front] [WxH] [rotation=DEG] [mirrored]";
    // Checked by hand: the library's matcher recurses once a character, and a long word
    // would overflow the stack.
    auto digits = [](std::string_view w) {
      return !w.empty() && w.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Splits at the first x, so "640x480" passes, while a second x lands in the height and fails
    // the digit check.
    auto isSize = [&digits](std::string_view w) {
      size_t x = w.find('x');
      return x != std::string_view::npos && digits(w.substr(0, x)) && digits(w.substr(x + 1));
    };
    auto isRotation = [&digits](std::string_view w) {
      if (!w.starts_with("rotation=")) return false;
      // Drops the nine characters of "rotation=". One minus sign may follow, so "rotation=-90"
      // passes.
      w.remove_prefix(9);
      if (w.starts_with('-')) w.remove_prefix(1);
      return digits(w);
    };
    // Word 0 is the camera's name and is not checked; the options after it may come in any order
    // and may repeat.
    for (size_t i = 1; i < a.size(); ++i) {
      if (a[i] != "front" && a[i] != "mirrored" && !isSize(a[i]) && !isRotation(a[i])) {
        return "camera: unknown option '" + a[i] + "'";
      }
    }
    return "";
  }
  if (n == "mic") {
    if (a.size() != 1 || !a[0].ends_with(".wav")) return "usage: mic FILE.wav";
    return "";
  }
  if (n == "playtime") {
    const char* usage =
        "usage: playtime limit 10|15|20|30|45|60|off, or playtime quiet HH:MM HH:MM|off";
    auto isTime = [](const std::string& w) {
      static const std::regex time(R"(([01]\d|2[0-3]):[0-5]\d)");
      return std::regex_match(w, time);
    };
    // Compared as text, so "010" is refused, and the code that converts the limit meets only these
    // numbers or "off".
    static const std::set<std::string> limits = {"10", "15", "20", "30", "45", "60", "off"};
    if (a.size() == 2 && a[0] == "limit" && limits.contains(a[1])) return "";
    if (a.size() == 2 && a[0] == "quiet" && a[1] == "off") return "";
    if (a.size() == 3 && a[0] == "quiet" && isTime(a[1]) && isTime(a[2])) {
      // A start later than the end, such as 20:00 07:00, passes; only equal times are refused.
      return a[1] == a[2] ? "playtime quiet: the quiet hours start and end at the same time" : "";
    }
    return usage;
  }
  if (n == "gallery") return a.size() == 1 ? OneOf(a[0], {"fail", "ok"}) : "usage: gallery fail|ok";
  if (n == "wait") {
    if (a.size() != 1 || !ReadNumber(a[0], x) || x < 0) return "usage: wait SECONDS";
    // Bounded before dividing, so the frame count cannot overflow.
    if (x > kMaxScenarioSeconds) return "a wait of more than a simulated week (604800 s)";
    // Rounds up to whole frames: 0.25 s at 0.1 s a frame is 2.5, so 3. The small subtraction keeps
    // a quotient that rounding left a hair above a whole number from costing one more frame. A
    // wait of 0 gives 0 frames.
    c.count = static_cast<int64_t>(std::ceil(x / step - 1e-9));
    return "";
  }
  if (n == "frames") return a.size() == 1 && ReadCount(a[0], c.count) ? "" : "usage: frames N";
  if (n == "key") return a.size() == 1 ? OneOf(a[0], {"left", "right"}) : "usage: key left|right";
  if (n == "call") {
    if (a.empty()) return "usage: call CLASS.OPERATION [ARG...]";
    // An operation found here is looked up again when the call runs, and is used there without a
    // null check. The argument values are not parsed yet, because their parsers need the running
    // world.
    const scenes::Operation* op = registry.FindOperation(a[0]);
    if (!op) return "unknown operation '" + a[0] + "'";
    // The first word is the operation itself, so it is left out of the count.
    if (a.size() - 1 != op->params.size()) {
      return a[0] + " takes " + std::to_string(op->params.size()) + " argument(s), not " +
             std::to_string(a.size() - 1);
    }
    return "";
  }
  if (n == "tap") return Count(a, 1, 1, "tap NAME");
  if (n == "ad") {
    return a.size() == 1 ? OneOf(a[0], {"close", "finish", "skip", "fail", "click"})
                         : "usage: ad close|finish|skip|fail|click";
  }
  if (n == "speech") {
    return a.size() == 1 ? OneOf(a[0], {"begin", "end", "played"})
                         : "usage: speech begin|end|played";
  }
  if (n == "video") {
    return a.size() == 1 ? OneOf(a[0], {"started", "paused", "finished"})
                         : "usage: video started|paused|finished";
  }
  if (n == "screenshot") {
    // With no slash and no leading dot, the name stays a plain entry directly inside the
    // screenshot folder.
    if (a.size() != 1 || !a[0].ends_with(".png") || a[0].find('/') != std::string::npos ||
        a[0] == ".png" || a[0].starts_with(".")) {
      return "usage: screenshot NAME.png (a plain file name)";
    }
    return "";
  }
  if (n == "expect") {
    if (a.empty())
      return "usage: expect active|visible|flag|text|color|fill|listeners|page|pref|field|value|"
             "sprite|playing|trace|no-trace ...";
    // In most checks word 1 names the object and word 2 the expected value. The size is tested
    // first in each condition, so a short command never reads past its words.
    const std::string& what = a[0];
    auto isBool = [](const std::string& s) { return s == "true" || s == "false"; };
    if (what == "active") {
      return a.size() == 3 && isBool(a[2]) ? "" : "usage: expect active NAME true|false";
    }
    if (what == "visible") {
      return a.size() == 3 && isBool(a[2]) ? "" : "usage: expect visible NAME true|false";
    }
    if (what == "flag") {
      return a.size() == 4 && isBool(a[3]) ? "" : "usage: expect flag NAME FLAG true|false";
    }
    if (what == "text") return a.size() == 3 ? "" : "usage: expect text NAME \"TEXT\"";
    if (what == "color") {
      return a.size() == 3 && ReadColor(a[2], c.numbers)
                 ? ""
                 : "usage: expect color NAME white|green|red|yellow|R,G,B,A";
    }
    if (what == "fill") {
      if (a.size() != 3 || !ReadNumber(a[2], f)) return "usage: expect fill NAME X";
      c.numbers = {f};
      return "";
    }
    if (what == "listeners") {
      if (a.size() != 3 || !ReadCount(a[2], c.count)) return "usage: expect listeners left|right N";
      return OneOf(a[1], {"left", "right"});
    }
    if (what == "page") {
      return a.size() == 3 && ReadCount(a[2], c.count) ? "" : "usage: expect page NAME N";
    }
    if (what == "pref") return a.size() == 3 ? "" : "usage: expect pref KEY VALUE|missing";
    if (what == "field") {
      if (a.size() != 3) return "usage: expect field CLASS.FIELD VALUE";
      // Split at the first dot. Without a dot the type stays null, and the command is refused
      // before the position is used to cut out a field name.
      size_t dot = a[1].find('.');
      const scenes::ComponentType* type =
          dot == std::string::npos ? nullptr : registry.FindComponent(a[1].substr(0, dot));
      if (!type) return "expect field: no system class named in '" + a[1] + "'";
      // ExpectField takes the reader without looking for its absence, so an unknown field has to
      // stop here. The expected value is judged later, against the kind of value the reader
      // returns.
      if (!type->readers.contains(a[1].substr(dot + 1))) {
        return "expect field: " + type->name + " has no field '" + a[1].substr(dot + 1) + "'";
      }
      return "";
    }
    if (what == "value") {
      if (a.size() != 3 || !ReadNumber(a[2], f)) return "usage: expect value NAME X";
      c.numbers = {f};
      return "";
    }
    if (what == "sprite") return a.size() == 3 ? "" : "usage: expect sprite NAME SPRITE";
    if (what == "playing") {
      return a.size() == 3 && isBool(a[2]) ? "" : "usage: expect playing NAME true|false";
    }
    if (what == "trace" || what == "no-trace") {
      return a.size() == 2 ? "" : "usage: expect " + what + " \"TEXT\"";
    }
    return "unknown check '" + what + "'";
  }
  return "unknown command '" + n + "'";
}

}  // namespace

// `expect` and `ad` are told apart by their first word, so "ad close" and "ad skip" can have
// different handlers; the other commands go by name alone.
std::string Command::Key() const {
  if ((name == "expect" || name == "ad") && !args.empty()) return name + " " + args[0];
  return name;
}

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // The carriage return counts as a blank, so lines ending in CR LF leave no stray character on
    // the last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // Reached only where a word would begin: in `a#b` the mark stays part of the word.
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      if (!closed) {
        error = "a quoted argument is not closed";
        return false;
      }
      // An empty pair of quotes still adds a word, which lets a check ask for empty text. The
      // closing quote ends the word, so "a"b becomes two.
      words.push_back(std::move(word));
    } else {
      // A quote inside a word that did not start with one is an ordinary character here.
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      words.push_back(line.substr(start, i - start));
    }
  }
  return true;
}

std::optional<Scenario> ReadScenario(const std::string& file, const scenes::Registry& registry,
                                     const std::set<std::string>& available, double step,
                                     std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot read the scenario file";
    return std::nullopt;
  }
  Scenario scenario{file, {}};
  std::string text;
  int number = 0;
  double seconds = 0;  // simulated time the commands so far run for
  // The keys ScenarioRunner carries out by itself. Others, such as "expect pref", pass only if the
  // caller lists them as available; a new check in the runner needs its key here as well.
  static const std::set<std::string> builtIn = {
      "wait",          "frames",         "timescale",       "call",         "tap",
      "screenshot",    "expect active",  "expect flag",     "expect text",  "expect color",
      "expect fill",   "expect trace",   "expect no-trace", "key",          "expect listeners",
      "expect page",   "expect visible", "expect field",    "expect value", "expect sprite",
      "expect playing"};
  while (std::getline(in, text)) {
    ++number;
    std::vector<std::string> words;
    std::string reason;
    if (!SplitWords(text, words, reason)) {
      error = file + ":" + std::to_string(number) + ": " + reason;
      return std::nullopt;
    }
    // Blank and comment lines are skipped after being counted, so reported positions match the
    // text.
    if (words.empty()) continue;
    Command command{number, words[0], {words.begin() + 1, words.end()}, {}, 0};
    // Must come before the sum below, which uses the frame count it fills in.
    reason = CheckArgs(command, registry, step);
    if (reason.empty() && (command.name == "wait" || command.name == "frames")) {
      // Summed as a double because `frames` accepts any 64-bit count, and adding such counts as
      // integers could overflow.
      seconds += static_cast<double>(command.count) * step;
      // The one step of slack is for rounding up: a wait of exactly 604800 s may come to almost a
      // frame more.
      if (seconds > kMaxScenarioSeconds + step)
        reason = "the scenario runs for more than a simulated week (604800 s)";
    }
    // Tested after the arguments, so a misspelt `expect` check is called unknown rather than
    // unavailable.
    if (reason.empty() && !builtIn.contains(command.Key()) && !available.contains(command.Key())) {
      reason = command.Key() + ": not available";
    }
    if (!reason.empty()) {
      error = file + ":" + std::to_string(number) + ": " + reason;
      return std::nullopt;
    }
    if (command.name == "mic" && std::filesystem::path(command.args[0]).is_relative()) {
      // Relative to the scenario's folder, wherever the run was started from.
      command.args[0] = (std::filesystem::path(file).parent_path() / command.args[0]).string();
    }
    scenario.commands.push_back(std::move(command));
  }
  return scenario;
}

}  // namespace app
