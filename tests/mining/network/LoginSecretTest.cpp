// The login's wire, and the secret of the previous version: random, kept by the
// host only as a digest, shown at a login only through a proof over the
// host's nonce.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"

namespace {

using mining::network::LoginSecret;
using Bytes = std::vector<uint8_t>;

TEST(LoginSecretTest, ASecretIsRandomAndItsDigestShowsNothingOfIt) {
  const Bytes a = LoginSecret::make(), b = LoginSecret::make();
  ASSERT_EQ(a.size(), LoginSecret::kBytes);
  EXPECT_NE(a, b);
  const rt::String kept = LoginSecret::digest(a);
  EXPECT_TRUE(LoginSecret::isDigest(kept));
  EXPECT_EQ(kept.std().size(), 65u) << "# and a SHA-256 in hex";
  EXPECT_EQ(kept.std().find(std::string(a.begin(), a.end())), std::string::npos);
  for (const char* key : {"", "*55", "127.0.0.1", "@04ab"}) EXPECT_FALSE(LoginSecret::isDigest(rt::String(key))) << key;
}

// The name message: the name, then after a zero byte an old proof, a public
// key and signature, or both; anything else after the zero byte is no name.
TEST(LoginSecretTest, TheNameMessageCarriesAnOldProofAKeyAndASignature) {
  const Bytes secret = LoginSecret::make(), nonce = LoginSecret::nonce();
  const Bytes proof = LoginSecret::proof(secret, nonce, "bob");
  ASSERT_EQ(proof.size(), LoginSecret::kProofBytes);
  const Bytes key(mining::network::LoginKey::kPublicBytes, 4), sig(mining::network::LoginKey::kSignatureBytes, 7);
  Bytes clear{'b', 'o', 'b', 0};
  clear.insert(clear.end(), secret.begin(), secret.end());
  const struct {
    const char* what;
    Bytes message;
    std::string name;
    Bytes proof, key, sig;
  } cases[] = {
      {"a name alone", LoginSecret::nameMessage("bob", {}), "bob", {}, {}, {}},
      {"a name and an old proof", LoginSecret::nameMessage("bob", proof), "bob", proof, {}, {}},
      {"a name, a key and its signature", LoginSecret::nameMessage("bob", {}, key, sig), "bob", {}, key, sig},
      {"all three", LoginSecret::nameMessage("bob", proof, key, sig), "bob", proof, key, sig},
      {"an older game's clear secret: the name alone", clear, "bob", {}, {}, {}},
      {"a zero byte with too little after it", Bytes{'b', 'o', 'b', 0, 1, 2}, std::string("bob\0\1\2", 6), {}, {}, {}},
  };
  for (const auto& c : cases) {
    std::string name;
    Bytes gotProof, gotKey, gotSig;
    LoginSecret::split(c.message, name, gotProof, gotKey, gotSig);
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(gotProof, c.proof) << c.what;
    EXPECT_EQ(gotKey, c.key) << c.what;
    EXPECT_EQ(gotSig, c.sig) << c.what;
  }
  EXPECT_EQ(LoginSecret::nameMessage("bob", {}, key, {}), (Bytes{'b', 'o', 'b'})) << "a key without a signature: none";
  EXPECT_EQ(LoginSecret::endMarker(), (Bytes{0xFF, 0xFF}));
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

// The nonce and the host's identity ride after the mod list's end, where an
// older joining game stops reading; one of the previous version finds no nonce
// of the size it knows, and sends no proof.
TEST(LoginSecretTest, TheNonceAndTheHostsIdentityFollowTheModListsEnd) {
  const Bytes nonce = LoginSecret::nonce(), id(LoginSecret::kHostIdBytes, 9);
  const Bytes list{3, 0, 'a', ' ', 'v', 0xFF, 0xFF};
  const Bytes sent = LoginSecret::withNonce(list, nonce, id);
  EXPECT_EQ(sent.size(), list.size() + LoginSecret::kNonceBytes + LoginSecret::kHostIdBytes);
  EXPECT_EQ(LoginSecret::nonceOf(sent), nonce);
  EXPECT_EQ(LoginSecret::hostIdOf(sent), id);
  const Bytes roundBefore = LoginSecret::withNonce(list, nonce, {});
  EXPECT_EQ(LoginSecret::nonceOf(roundBefore), nonce);
  EXPECT_TRUE(LoginSecret::hostIdOf(roundBefore).empty());
  EXPECT_TRUE(LoginSecret::nonceOf(list).empty()) << "an older host sends none";
  Bytes shortOne = sent;
  shortOne.pop_back();
  EXPECT_TRUE(LoginSecret::nonceOf(shortOne).empty());
  EXPECT_TRUE(LoginSecret::hostIdOf(shortOne).empty());
  EXPECT_TRUE(LoginSecret::nonceOf(Bytes{9, 0, 'a'}).empty()) << "a list cut short";
}

}  // namespace
