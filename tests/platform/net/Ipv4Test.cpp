// IPv4 values: the bytes of the address in network order, lowest first, read
// as one signed integer, the same on every machine.
#include "platform/net/Ipv4.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/Throw.hpp"

using platform::net::Ipv4;

TEST(Ipv4, ValuesAreTheNetworkOrderBytesLowestFirst) {
  struct Case {
    uint8_t a, b, c, d;
    int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {127, 0, 0, 1, 16777343, "127.0.0.1"},
      {0, 0, 0, 0, 0, "0.0.0.0"},
      {192, 168, 1, 20, 335653056, "192.168.1.20"},
      {10, 0, 0, 200, -939524086, "10.0.0.200"},  // last byte 128 or more: negative
      {255, 255, 255, 255, -1, "255.255.255.255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int32_t v = Ipv4::fromBytes(c.a, c.b, c.c, c.d);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(Ipv4::text(v), c.text);
    EXPECT_EQ(Ipv4::hostOf(Ipv4::toSockaddr(v, 80)), v);
    EXPECT_EQ(Ipv4::resolve(c.text), v);
  }
  EXPECT_EQ(Ipv4::loopback(), 16777343);
  EXPECT_EQ(Ipv4::portOf(Ipv4::toSockaddr(0, 16124)), 16124);
}

TEST(Ipv4, AnEmptyHostIsAClearError) {
  std::string error;
  try {
    Ipv4::resolve("");
  } catch (const rt::Throw& t) {
    error = t.value().toString().std();
  }
  EXPECT_EQ(error, "Unable to resolve host: ");
}
