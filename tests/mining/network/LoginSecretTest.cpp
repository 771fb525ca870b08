// The secret a returning player proves itself with: random, kept by the host
// only as a digest, carried after the name and after the world's end marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/LoginSecret.hpp"

namespace {

using mining::network::LoginSecret;
using Bytes = std::vector<uint8_t>;

TEST(LoginSecretTest, ASecretIsRandomAndTheHostKeepsOnlyItsDigest) {
  const Bytes a = LoginSecret::make(), b = LoginSecret::make();
  ASSERT_EQ(a.size(), LoginSecret::kBytes);
  EXPECT_NE(a, b);
  const rt::String kept = LoginSecret::digest(a);
  EXPECT_TRUE(LoginSecret::isDigest(kept));
  EXPECT_EQ(kept.std().size(), 65u) << "# and a SHA-256 in hex";
  EXPECT_EQ(kept.std().find(std::string(a.begin(), a.end())), std::string::npos);
  EXPECT_TRUE(LoginSecret::proves(kept, a));
  Bytes off = a;
  off[15] ^= 1;
  for (const Bytes& wrong : {b, off, Bytes(a.begin(), a.end() - 1), Bytes{}}) EXPECT_FALSE(LoginSecret::proves(kept, wrong));
  // Other record keys prove nothing: none, kicked, a GOG id, a banned address.
  for (const char* key : {"", "*55", "127.0.0.1"}) EXPECT_FALSE(LoginSecret::proves(rt::String(key), a)) << key;
  EXPECT_FALSE(LoginSecret::proves(rt::String(), a));
}

TEST(LoginSecretTest, TheNameMessageAndTheEndMarkerCarryTheSecretAfterWhatTheyHeld) {
  const Bytes secret = LoginSecret::make();
  std::string name;
  Bytes got;
  const struct {
    const char* what;
    Bytes message;
    std::string name;
    Bytes secret;
  } cases[] = {
      {"a name alone", LoginSecret::nameMessage("bob", {}), "bob", {}},
      {"a name and its secret", LoginSecret::nameMessage("bob", secret), "bob", secret},
      {"a zero byte with too little after it", Bytes{'b', 'o', 'b', 0, 1, 2}, std::string("bob\0\1\2", 6), {}},
  };
  for (const auto& c : cases) {
    LoginSecret::split(c.message, name, got);
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(got, c.secret) << c.what;
  }
  EXPECT_EQ(LoginSecret::endMarker({}), (Bytes{0xFF, 0xFF}));
  Bytes marker = LoginSecret::endMarker(secret);
  ASSERT_EQ(marker.size(), 2 + LoginSecret::kBytes);
  EXPECT_EQ(Bytes(marker.begin() + 2, marker.end()), secret);
}

}  // namespace
