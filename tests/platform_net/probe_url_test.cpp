// Parsing of the probe endpoint: what is accepted, how it is taken apart, and that every
// refusal is one line that says why.
#include "platform/net/probe_url.h"

#include <gtest/gtest.h>

#include <string>

namespace net {
namespace {

// The expected parts after parsing: host without IPv6 brackets, port 80 when none is given, and
// target as path plus query.
struct Good {
  std::string text;
  std::string host;
  int port;
  std::string target;
};

TEST(ProbeUrl, AcceptsPlainHttpUrls) {
  const Good cases[] = {
      {"http://example.com/generate_204", "example.com", 80, "/generate_204"},
      {"HTTP://Example.com:8080/a/b?x=1#frag", "Example.com", 8080, "/a/b?x=1"},
      {"http://127.0.0.1:65535", "127.0.0.1", 65535, "/"},
      {"http://host?q", "host", 80, "/?q"},
      {"http://[::1]:8000/p", "::1", 8000, "/p"},
      {"http://check.example.org./204", "check.example.org.", 80, "/204"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto url = ProbeUrl::Parse(c.text, &error);
    // Must stop the test on failure, because the checks below dereference url.
    ASSERT_TRUE(url) << c.text << ": " << error;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->target, c.target) << c.text;
  }
  // Text() puts back the brackets that host lacks, and leaves out port 80 even when the input
  // spelled it out. The error argument may be omitted.
  EXPECT_EQ(ProbeUrl::Parse("http://[::1]:8000/p")->Text(), "http://[::1]:8000/p");
  EXPECT_EQ(ProbeUrl::Parse("http://a.b:80/x")->Text(), "http://a.b/x");
}

struct Bad {
  std::string text;
  std::string reason;  // part of the message
};

TEST(ProbeUrl, RefusesMalformedUrlsWithAOneLineReason) {
  const Bad cases[] = {
      {"", "empty"},
      {"example.com/204", "expected http://host[:port]/path"},
      {"https://example.com/204", "only http:// is supported"},
      {"ftp://example.com/", "only http:// is supported"},
      {"http:///path", "no host"},
      {"http://:80/", "no host"},
      {"http://user:pw@example.com/", "user info"},
      {"http://exa mple.com/", "space or a control character"},
      {"http://example.com/a\r\nHost: evil", "space or a control character"},
      {"http://example.com:0/", "port"},
      {"http://example.com:65536/", "port"},
      {"http://example.com:8x/", "port"},
      {"http://example.com:/", "port"},
      {"http://example..com/", "empty label"},
      {"http://-example.com/", "starts or ends with '-'"},
      {"http://exa!mple.com/", "not allowed in a host name"},
      {"http://[::1/", "missing ']'"},
      {"http://[zz]/", "malformed IPv6"},
      {"http://[1:2:3:4:5:6:7:8:9]/", "malformed IPv6"},
      {"http://[1::2::3]/", "malformed IPv6"},
      {"http://[::1]x/", "unexpected text after the host"},
      {"http://caf\xc3\xa9.com/", "non-ASCII"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ProbeUrl::Parse(c.text, &error)) << c.text;
    // Only a fragment of the message is matched, so the wording around it may change without
    // breaking the table.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    EXPECT_TRUE(error.starts_with("bad probe URL \"")) << error;
    // The message quotes the URL, so the case holding "\r\n" would split it in two if the text
    // were echoed unchanged.
    EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << "one line: " << error;
  }
}

}  // namespace
}  // namespace net
