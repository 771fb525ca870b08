/*
 * Builds and reads the byte layouts that pass between a joining game and its host at login. A host
 * appends a nonce and its identity to the mod list, then splits the name message that comes back
 * and checks an old proof against the digest it kept. A joining game reads nonce and identity off
 * the list, makes the proof from a stored secret and packs it behind the name. Optional parts
 * carry no tags, so their sizes alone tell the layouts apart. The methods share no state but the
 * settings record, and most report failure as an empty vector.
 */
#include "mining/network/LoginSecret.hpp"

#include <mbedtls/md.h>
#include <mbedtls/platform_util.h>
#include <sys/random.h>

#include <array>
#include <optional>

#include "mining/network/LoginKey.hpp"
#include "mining/network/cloudsaves/ProtectedText.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "runtime/Anon.hpp"

namespace mining::network {

// LoginSecret.hpp repeats the size instead of including LoginKey. The offsets in withNonce,
// nonceOf and hostIdOf count with this copy, so the two must change together.
static_assert(LoginSecret::kHostIdBytes == LoginKey::kHostIdBytes, "the identity on the wire is the one signed");

namespace {

std::string hex(const uint8_t* p, size_t n) { return LoginKey::hex(p, n); }

std::vector<uint8_t> unhex(const std::string& s) { return LoginKey::unhex(s); }

// The proof's HMAC-SHA-256 under `key` over the tag, the nonce and the
// name: the tag keeps it from standing for any other use of the digest.
std::vector<uint8_t> hmac(const uint8_t* key, size_t keyBytes, const std::vector<uint8_t>& nonce,
                          const std::string& name) {
  static constexpr char kTag[] = "cragmere login proof 1";
  // sizeof counts the terminating zero, so the tag takes 23 bytes. With a 32-byte nonce the name
  // then starts at offset 55. Dropping the zero would change every proof and no longer match other
  // games.
  std::vector<uint8_t> message(kTag, kTag + sizeof kTag);
  message.insert(message.end(), nonce.begin(), nonce.end());
  message.insert(message.end(), name.begin(), name.end());
  std::vector<uint8_t> out(32);
  if (mbedtls_md_hmac(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), key, keyBytes, message.data(), message.size(),
                      out.data()) != 0)
    return {};
  return out;
}

// The settings key of one host and name.
rt::Atom storeKey(const std::string& host, const std::string& name) {
  // stored and store both build their key here; another format would leave secrets kept earlier
  // unfound.
  return rt::Atom(rt::String("mp_key " + host + " " + name));
}

}  // namespace

std::vector<uint8_t> LoginSecret::random(size_t n) {
  std::vector<uint8_t> out(n);
  size_t have = 0;
  // getrandom may hand out fewer bytes than asked for, so the loop goes on from what it has. An
  // error discards everything, so a caller gets n bytes or an empty vector, never a partly filled
  // one.
  while (have < n) {
    const ssize_t got = getrandom(out.data() + have, n - have, 0);
    if (got <= 0) return {};
    have += static_cast<size_t>(got);
  }
  return out;
}

std::vector<uint8_t> LoginSecret::make() { return random(kBytes); }

std::vector<uint8_t> LoginSecret::nonce() { return random(kNonceBytes); }

rt::String LoginSecret::digest(const std::vector<uint8_t>& secret) {
  std::array<uint8_t, 32> d{};
  // SHA-256 through the library's message-digest interface, the same in every version of it.
  mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), secret.data(), secret.size(), d.data());
  return rt::String(kDigestPrefix + hex(d.data(), d.size()));
}

// Looks at the prefix alone; provesBy checks the hex digits and the length behind it.
bool LoginSecret::isDigest(const rt::String& key) { return !key.isNull() && key.startsWith(rt::String(kDigestPrefix)); }

std::vector<uint8_t> LoginSecret::proof(const std::vector<uint8_t>& secret, const std::vector<uint8_t>& nonce,
                                        const std::string& name) {
  // The empty result fits nameMessage, which takes a proof of any size but kProofBytes as none.
  if (secret.size() != kBytes || nonce.size() != kNonceBytes) return {};
  std::array<uint8_t, 32> key{};
  mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), secret.data(), secret.size(), key.data());
  std::vector<uint8_t> out = hmac(key.data(), key.size(), nonce, name);
  // The digest is all that is needed to make a proof, so the stack copy is wiped. A plain memset
  // on a local about to go out of scope may be optimised away.
  mbedtls_platform_zeroize(key.data(), key.size());
  return out;
}

// Recomputes the proof from the kept digest, whose 32 bytes are the same HMAC key that proof
// derives from the secret. The host therefore needs no secret here.
bool LoginSecret::provesBy(const rt::String& key, const std::vector<uint8_t>& nonce, const std::string& name,
                           const std::vector<uint8_t>& proof) {
  if (!isDigest(key) || nonce.size() != kNonceBytes || proof.size() != kProofBytes) return false;
  const std::vector<uint8_t> digestBytes = unhex(key.std().substr(std::string(kDigestPrefix).size()));
  if (digestBytes.size() != 32) return false;
  const std::vector<uint8_t> want = hmac(digestBytes.data(), digestBytes.size(), nonce, name);
  // hmac returns an empty vector on failure. Without this check the loop below would run zero
  // times, leave diff at 0 and accept the proof.
  if (want.size() != proof.size()) return false;
  uint8_t diff = 0;
  // Gathers the differing bits of all bytes and does not stop at the first mismatch, so the time
  // taken does not tell how many leading bytes were right.
  for (size_t i = 0; i < want.size(); ++i) diff |= static_cast<uint8_t>(want[i] ^ proof[i]);
  return diff == 0;
}

std::vector<uint8_t> LoginSecret::withNonce(std::vector<uint8_t> modList, const std::vector<uint8_t>& nonce,
                                            const std::vector<uint8_t>& hostId) {
  // Without a proper nonce the identity is left out too, because hostIdOf finds it only behind
  // one. What follows the list's end is thus 0, 32 or 64 bytes.
  if (nonce.size() != kNonceBytes) return modList;
  modList.insert(modList.end(), nonce.begin(), nonce.end());
  if (hostId.size() == kHostIdBytes) modList.insert(modList.end(), hostId.begin(), hostId.end());
  return modList;
}

namespace {

// What follows a mod list's end (FF FF), as a joining game reads the list's
// entries (u16 length + bytes); none when the list is cut short.
std::optional<size_t> afterList(const std::vector<uint8_t>& m) {
  size_t at = 0;
  while (at + 2 <= m.size()) {
    const size_t n = m[at] | (static_cast<size_t>(m[at + 1]) << 8);
    // The marker has to be tested before the bounds check, which would otherwise take FFFF for an
    // entry of 65535 bytes. Lengths are little-endian: 05 00 is an entry of 5 bytes, and the next
    // length is read 7 bytes further on.
    if (n == 0xFFFF) return at + 2;
    if (at + 2 + n > m.size()) return std::nullopt;
    at += 2 + n;
  }
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> LoginSecret::nonceOf(const std::vector<uint8_t>& m) {
  const std::optional<size_t> at = afterList(m);
  if (!at) return {};
  const size_t left = m.size() - *at;
  // Exactly 32 or 64 bytes may follow the list; with any other amount the message counts as having
  // no nonce.
  if (left != kNonceBytes && left != kNonceBytes + kHostIdBytes) return {};
  const auto from = m.begin() + static_cast<std::ptrdiff_t>(*at);
  return std::vector<uint8_t>(from, from + kNonceBytes);
}

std::vector<uint8_t> LoginSecret::hostIdOf(const std::vector<uint8_t>& m) {
  const std::optional<size_t> at = afterList(m);
  if (!at || m.size() - *at != kNonceBytes + kHostIdBytes) return {};
  return std::vector<uint8_t>(m.begin() + static_cast<std::ptrdiff_t>(*at + kNonceBytes), m.end());
}

std::vector<uint8_t> LoginSecret::nameMessage(const std::string& name, const std::vector<uint8_t>& proof,
                                              const std::vector<uint8_t>& publicKey,
                                              const std::vector<uint8_t>& signature) {
  std::vector<uint8_t> out(name.begin(), name.end());
  const bool hasProof = proof.size() == kProofBytes;
  // Key and signature go together or not at all, since split knows no layout with just one of
  // them.
  const bool signs = publicKey.size() == LoginKey::kPublicBytes && signature.size() == LoginKey::kSignatureBytes;
  // With nothing to show, the zero byte is left out as well and the message is the bare name.
  if (!hasProof && !signs) return out;
  out.push_back(0);
  if (hasProof) out.insert(out.end(), proof.begin(), proof.end());
  if (signs) {
    out.insert(out.end(), publicKey.begin(), publicKey.end());
    out.insert(out.end(), signature.begin(), signature.end());
  }
  return out;
}

void LoginSecret::split(const std::vector<uint8_t>& message, std::string& name, std::vector<uint8_t>& proof,
                        std::vector<uint8_t>& publicKey, std::vector<uint8_t>& signature) {
  proof.clear();
  publicKey.clear();
  signature.clear();
  constexpr size_t kSigned = LoginKey::kPublicBytes + LoginKey::kSignatureBytes;
  size_t zero = 0;
  while (zero < message.size() && message[zero] != 0) ++zero;
  // The bytes behind the zero byte. "Bob" with an old proof is 3 + 1 + 32 = 36 bytes: zero is 3
  // and after is 32.
  const size_t after = zero < message.size() ? message.size() - zero - 1 : 0;
  if (zero >= message.size() ||
      (after != kBytes && after != kProofBytes && after != kSigned && after != kProofBytes + kSigned)) {
    name.assign(message.begin(), message.end());
    return;
  }
  name.assign(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(zero));
  // An older game's clear secret is no proof: it could be a recording.
  if (after == kBytes) return;
  auto at = message.begin() + static_cast<std::ptrdiff_t>(zero + 1);
  // The length alone picks the parts, so the accepted lengths have to stay distinct if a size ever
  // changes.
  if (after == kProofBytes || after == kProofBytes + kSigned) {
    proof.assign(at, at + kProofBytes);
    at += kProofBytes;
  }
  if (after >= kSigned) {
    publicKey.assign(at, at + LoginKey::kPublicBytes);
    at += LoginKey::kPublicBytes;
    signature.assign(at, at + LoginKey::kSignatureBytes);
  }
}

// Empty when there are no settings, nothing is kept, the text cannot be revealed or it has the
// wrong size. A result that is not empty therefore has kBytes bytes.
std::vector<uint8_t> LoginSecret::stored(const std::string& host, const std::string& name) {
  rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord();
  if (!settings) return {};
  const rt::Dynamic kept = settings->get(storeKey(host, name));
  if (!kept.isString()) return {};
  const rt::String text = cloudsaves::ProtectedText::reveal(kept.toString());
  if (text.isNull()) return {};
  std::vector<uint8_t> secret = unhex(text.std());
  return secret.size() == kBytes ? secret : std::vector<uint8_t>();
}

void LoginSecret::store(const std::string& host, const std::string& name, const std::vector<uint8_t>& secret) {
  if (secret.size() != kBytes) return;
  rt::Ref<rt::Anon> settings = orvexfl::adv::ModInfo::settingsRecord();
  if (!settings) return;
  // Kept only protected: a secret that cannot be protected here is not kept
  // (the host asks again next time).
  const rt::String sealed = cloudsaves::ProtectedText::protect(rt::String(hex(secret.data(), secret.size())));
  if (sealed.isNull()) return;
  settings->set(storeKey(host, name), rt::Dynamic(sealed));
  orvexfl::adv::ModInfo::flushSettings();
}

}  // namespace mining::network
