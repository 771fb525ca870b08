// The secret a returning player proves itself with: random, kept by the host
// only as a digest, handed over after the world's end marker, and shown at
// a login only through a proof over the host's nonce.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(LoginSecretTest, TheNameMessageCarriesAProofAndTheEndMarkerTheSecretAfterWhatTheyHeld) {
  const Bytes secret = LoginSecret::make(), nonce = LoginSecret::nonce();
  const Bytes proof = LoginSecret::proof(secret, nonce, "bob");
  ASSERT_EQ(proof.size(), LoginSecret::kProofBytes);
  std::string name;
  Bytes got;
  Bytes clear{'b', 'o', 'b', 0};
  clear.insert(clear.end(), secret.begin(), secret.end());
  const struct {
    const char* what;
    Bytes message;
    std::string name;
    Bytes proof;
  } cases[] = {
      {"a name alone", LoginSecret::nameMessage("bob", {}), "bob", {}},
      {"a name and its proof", LoginSecret::nameMessage("bob", proof), "bob", proof},
      {"an older game's clear secret: the name, no proof", clear, "bob", {}},
      {"a zero byte with too little after it", Bytes{'b', 'o', 'b', 0, 1, 2}, std::string("bob\0\1\2", 6), {}},
  };
  for (const auto& c : cases) {
    LoginSecret::split(c.message, name, got);
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(got, c.proof) << c.what;
  }
  EXPECT_EQ(LoginSecret::nameMessage("bob", proof).size(), 4 + LoginSecret::kProofBytes);
  EXPECT_EQ(LoginSecret::endMarker({}), (Bytes{0xFF, 0xFF}));
  Bytes marker = LoginSecret::endMarker(secret);
  ASSERT_EQ(marker.size(), 2 + LoginSecret::kBytes);
  EXPECT_EQ(Bytes(marker.begin() + 2, marker.end()), secret);
}

// The proof holds for the digest the record keeps, this nonce and this name
// only, and never shows the secret: a recorded proof fails at the next
// login's nonce.
TEST(LoginSecretTest, AProofHoldsForOneNonceOneNameAndTheRecordsDigest) {
  const Bytes secret = LoginSecret::make(), nonce = LoginSecret::nonce(), other = LoginSecret::nonce();
  ASSERT_EQ(nonce.size(), LoginSecret::kNonceBytes);
  EXPECT_NE(nonce, other);
  const rt::String kept = LoginSecret::digest(secret);
  const Bytes proof = LoginSecret::proof(secret, nonce, "bob");
  EXPECT_TRUE(LoginSecret::provesBy(kept, nonce, "bob", proof));
  EXPECT_EQ(std::search(proof.begin(), proof.end(), secret.begin(), secret.begin() + 4), proof.end());
  Bytes flipped = proof;
  flipped[31] ^= 1;
  const struct {
    const char* what;
    rt::String key;
    Bytes nonce;
    std::string name;
    Bytes proof;
  } refused[] = {
      {"a replay at the next login", kept, other, "bob", proof},
      {"another name", kept, nonce, "Bob", proof},
      {"another record's digest", LoginSecret::digest(LoginSecret::make()), nonce, "bob", proof},
      {"one bit off", kept, nonce, "bob", flipped},
      {"the secret itself", kept, nonce, "bob", secret},
      {"no proof", kept, nonce, "bob", {}},
      {"no nonce", kept, {}, "bob", proof},
      {"a record without a digest", rt::String(), nonce, "bob", proof},
      {"a GOG key", rt::String("*55"), nonce, "bob", proof},
  };
  for (const auto& c : refused) EXPECT_FALSE(LoginSecret::provesBy(c.key, c.nonce, c.name, c.proof)) << c.what;
  EXPECT_TRUE(LoginSecret::proof(secret, {}, "bob").empty()) << "a host that sends no nonce gets no proof";
  EXPECT_TRUE(LoginSecret::proof({}, nonce, "bob").empty());
}

// The nonce rides after the mod list's end, where an older joining game
// stops reading.
TEST(LoginSecretTest, TheNonceFollowsTheModListsEnd) {
  const Bytes nonce = LoginSecret::nonce();
  const Bytes list{3, 0, 'a', ' ', 'v', 0xFF, 0xFF};
  const Bytes sent = LoginSecret::withNonce(list, nonce);
  EXPECT_EQ(sent.size(), list.size() + LoginSecret::kNonceBytes);
  EXPECT_EQ(LoginSecret::nonceOf(sent), nonce);
  EXPECT_TRUE(LoginSecret::nonceOf(list).empty()) << "an older host sends none";
  Bytes shortOne = sent;
  shortOne.pop_back();
  EXPECT_TRUE(LoginSecret::nonceOf(shortOne).empty());
  EXPECT_TRUE(LoginSecret::nonceOf(Bytes{9, 0, 'a'}).empty()) << "a list cut short";
}

}  // namespace
