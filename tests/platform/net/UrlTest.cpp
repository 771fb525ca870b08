/*
 * Checks Url::parse from both sides: a table of accepted addresses compared part by part, and a
 * list of malformed ones that must throw rt::Throw.
 */
#include "platform/net/Url.hpp"

#include <gtest/gtest.h>

#include "runtime/Throw.hpp"

using platform::net::Url;

TEST(Url, Parts) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* target;
    const char* hostHeader;
  };
  // A missing path becomes "/", so "?x=1" gives "/?x=1", and a fragment is dropped. hostHeader
  // names the port only when it is not the scheme's default, and restores the brackets that host
  // loses for IPv6.
  const Case cases[] = {
      {"http://example.net", "http", "example.net", 80, "/", "example.net"},
      {"HTTPS://Example.net/a/b?c=1#frag", "https", "Example.net", 443, "/a/b?c=1", "Example.net"},
      {"http://127.0.0.1:8080?x=1", "http", "127.0.0.1", 8080, "/?x=1", "127.0.0.1:8080"},
      {"https://[::1]:444/p", "https", "::1", 444, "/p", "[::1]:444"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Url u = Url::parse(c.text);
    EXPECT_EQ(u.scheme, c.scheme);
    EXPECT_EQ(u.host, c.host);
    EXPECT_EQ(u.port, c.port);
    EXPECT_EQ(u.target, c.target);
    EXPECT_EQ(u.hostHeader(), c.hostHeader);
  }
}

TEST(Url, Refused) {
  // Ports 0 and 65536 lie just outside the valid range of 1 to 65535.
  for (const char* bad : {"example.net/x", "http://", "http://:80/", "http://h:0/", "http://h:65536/", "http://h:/",
                          "http://h:8x/", "http://[::1/", "http://h%2f/", "http://a@b/", "http://h/\x01"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Url::parse(bad), rt::Throw);
  }
}
