/*
 * Compares MD5 results for known texts across the string, byte block and raw digest entry points,
 * which must all agree.
 */
#include "runtime/io/Md5.hpp"

#include <gtest/gtest.h>

#include "runtime/io/Bytes.hpp"

using namespace rt;
using namespace rt::io;

TEST(Md5Test, Rfc1321Vectors) {
  // The last two texts need a second 64-byte block: 62 characters leave no room for the 9 bytes of
  // minimum padding and length, and 80 exceed one block by themselves.
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto& [text, hex] : cases) {
    EXPECT_EQ(Md5::hex(String(text)), hex);
    EXPECT_EQ(Md5::hex(Bytes::ofString(text)), hex);
    auto d = Md5::digest(Bytes::ofString(text));
    EXPECT_EQ(d->length(), 16);
    EXPECT_EQ(d->toHex(), hex);
  }
  EXPECT_EQ(Md5::hex(String()), "d41d8cd98f00b204e9800998ecf8427e");  // null as ""
}
