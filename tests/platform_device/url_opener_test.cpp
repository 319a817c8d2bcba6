// Opening addresses: which are refused, what is traced, and that the desktop opener hands the
// address over as one argument that no shell ever sees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/desktop_url_opener.h"
#include "platform/device/simulated_url_opener.h"
#include "platform/engine/trace.h"

namespace device {
namespace {

namespace fs = std::filesystem;

// Checks which addresses are opened, using a simulated opener that records them and a desktop
// opener that starts a given program. An accepted address leaves a trace line of kind "url" with
// the text the caller gave, while a refused one returns false and leaves none. A gate, once set,
// stands between Open and the opening itself and may let an address through later or not at all.
// The desktop tests use a small shell script as the program; it writes its arguments to a file,
// which may be read only after WaitForAll.
std::vector<std::string> Details(const engine::Trace& trace, std::string_view kind) {
  std::vector<std::string> out;
  for (const auto& line : trace.Lines()) {
    if (line.kind == kind) out.push_back(line.detail);
  }
  return out;
}

TEST(UrlOpenerTest, OnlyPlainWebAddressesAreOpenedAndTraced) {
  engine::Trace trace;
  trace.KeepLines(true);
  std::vector<std::string> logged;
  SimulatedUrlOpener opener(&trace, [&](std::string line) { logged.push_back(line); });
  // The scheme is matched in either case, and quotes and ampersands are allowed. A space or a line
  // break is refused even after a valid host.
  const std::vector<std::string> good = {"https://example.org/privacy",
                                         "HTTP://example.org/?a=1&b='2'"};
  const std::vector<std::string> bad = {"",
                                        "https://",
                                        "file:///etc/passwd",
                                        "--help",
                                        "javascript:alert(1)",
                                        "example.org",
                                        "https://example.org/a b",
                                        "https://example.org/\nsecond"};
  for (const auto& url : good) EXPECT_TRUE(opener.Open(url)) << url;
  for (const auto& url : bad) EXPECT_FALSE(opener.Open(url)) << url;
  EXPECT_EQ(opener.Opened(), good);
  EXPECT_EQ(Details(trace, "url"), good);
  // One log line for each refused address and none for the accepted ones.
  EXPECT_EQ(logged.size(), bad.size());
}

// A folder opens without the gate, and only as an escaped file URL: nothing in it can pass for
// an option, a query or a second address.
TEST(UrlOpenerTest, FoldersOpenOnlyAsEscapedFileUrls) {
  engine::Trace trace;
  trace.KeepLines(true);
  SimulatedUrlOpener opener(&trace);
  bool gated = false;
  // This gate never calls the function it is given. If a folder went through it, the flag would be
  // set and nothing would be recorded as opened.
  opener.SetGate([&gated](const std::string&, std::function<void()>) { gated = true; });
  const std::vector<std::string> good = {"file:///home/kim/Pictures/GalleryTest",
                                         "file:///home/kim/My%20Pictures/caf%C3%A9"};
  // Refused are another scheme, a host, raw spaces, line breaks and quotes, a query, a fragment,
  // and a percent sign without two hex digits after it: "%2" is cut short and "%zz" is not hex.
  const std::vector<std::string> bad = {
      "https://example.org/", "file://host/folder", "file:///a b",  "file:///a?b", "file:///a#b",
      "file:///a%2",          "file:///a%zz",       "file:///a\nb", "--help",      "file:///a'b"};
  for (const auto& url : good) EXPECT_TRUE(opener.OpenFolder(url)) << url;
  for (const auto& url : bad) EXPECT_FALSE(opener.OpenFolder(url)) << url;
  EXPECT_FALSE(gated);
  EXPECT_EQ(opener.Opened(), good);
  EXPECT_EQ(Details(trace, "url"), good);
}

// Open returns true once the gate has the address, before anything is opened. The gate here keeps
// both functions, so one can run while the opener lives and the other after it is gone; the second
// must notice that and do nothing.
TEST(UrlOpenerTest, AGateThatLetsAnAddressThroughAfterTheOpenerWentOpensNothing) {
  std::vector<std::function<void()>> letThrough;
  auto opener = std::make_unique<SimulatedUrlOpener>();
  opener->SetGate([&](const std::string&, std::function<void()> open) {
    letThrough.push_back(std::move(open));
  });
  EXPECT_TRUE(opener->Open("https://example.org/early"));
  EXPECT_TRUE(opener->Open("https://example.org/late"));
  letThrough[0]();
  EXPECT_EQ(opener->Opened(), std::vector<std::string>{"https://example.org/early"});
  opener.reset();
  letThrough[1]();  // the address sanitizer sees a call into the freed opener
}

TEST(UrlOpenerTest, DesktopOpenerPassesTheAddressAsOneArgument) {
  // mkdtemp replaces the six X characters in the buffer itself, so the string must not be const.
  std::string pattern = (fs::temp_directory_path() / "tp-url-XXXXXX").string();
  fs::path dir = ::mkdtemp(pattern.data());
  fs::path script = dir / "fake-opener";
  fs::path out = dir / "args";
  fs::path pwned = dir / "pwned";
  {
    // The block closes the script before it is started: the text must be written out, and Linux
    // can refuse to run a file that is still open for writing.
    std::ofstream s(script);
    // printf repeats its format for each argument, so the file holds the count and then every
    // argument, each followed by a bar. Two arguments a and b would give "2|a|b|".
    s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n";
  }
  fs::permissions(script, fs::perms::owner_all);

  engine::Trace trace;
  trace.KeepLines(true);
  DesktopUrlOpener opener(&trace, nullptr, script.string());
  // Spaces are refused anyway: ${IFS} stands in for them, as it would for an attacker.
  std::string url = "https://example.org/?q=$(touch${IFS}" + pwned.string() + ")&x=1;touch${IFS}" +
                    pwned.string() + "|'\"`id`";
  ASSERT_TRUE(opener.Open(url));
  EXPECT_TRUE(opener.WaitForAll());
  {
    std::ifstream in(out);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, "1|" + url + "|");
  }
  // The address contains commands that create this file. It would exist if a shell had interpreted
  // any of them.
  EXPECT_FALSE(fs::exists(pwned));
  EXPECT_EQ(Details(trace, "url"), std::vector<std::string>{url});

  std::vector<std::string> logged;
  DesktopUrlOpener missing(
      nullptr, [&](std::string line) { logged.push_back(line); },
      (dir / "no-such-program").string());
  // Some C libraries report a program that cannot start at once, others by its exit status.
  bool opened = missing.Open("https://example.org");
  // WaitForAll is asked only if Open reported success. Whichever of the two notices the failure,
  // exactly one line is logged.
  EXPECT_FALSE(opened && missing.WaitForAll());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("no-such-program"), std::string::npos) << logged[0];
  fs::remove_all(dir);
}

TEST(UrlOpenerTest, StoreLinksOpenAsTheStoresWebPageWithTheIdEncoded) {
  std::string pattern = (fs::temp_directory_path() / "tp-url-XXXXXX").string();
  fs::path dir = ::mkdtemp(pattern.data());
  fs::path script = dir / "fake-opener";
  fs::path out = dir / "args";
  {
    std::ofstream s(script);
    // Appends, unlike the script in the test above, because this one is started once per link and
    // all the runs are compared together.
    s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> '" << out.string() << "'\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  engine::Trace trace;
  trace.KeepLines(true);
  DesktopUrlOpener opener(&trace, nullptr, script.string());
  // The page holds the id with its special bytes percent-encoded: in the third case the space
  // becomes %20, the ampersand %26 and the slash %2F, while letters, digits and dots stay. Text
  // that is not ASCII is encoded byte by byte, so C3 A4 becomes %C3%A4.
  struct Case {
    std::string link, page;
  } cases[] = {
      {"market://details?id=com.example.race_car", "com.example.race_car"},
      {"market://details?id=", ""},
      {"market://details?id=a b&x=../$(id)#", "a%20b%26x%3D..%2F%24%28id%29%23"},
      {"market://details?id=k\xC3\xA4se", "k%C3%A4se"},
  };
  std::string want;
  std::vector<std::string> traced;
  for (const Case& c : cases) {
    ASSERT_TRUE(opener.Open(c.link)) << c.link;
    ASSERT_TRUE(opener.WaitForAll());  // one at a time: their lines land in order
    want += "1|" + std::string(UrlOpener::kStoreWebPage) + c.page + "|";
    traced.push_back(c.link);
  }
  std::ifstream in(out);
  std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(args, want);
  EXPECT_EQ(Details(trace, "url"), traced);  // as the caller gave it
  // A line break is refused although a space in the id is accepted and encoded.
  EXPECT_FALSE(opener.Open("market://details?id=a\nb"));
  EXPECT_FALSE(opener.Open("market://search?q=x"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace device
