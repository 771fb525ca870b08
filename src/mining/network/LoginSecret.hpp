#pragma once
// The login's wire between a joining game and its host, and the secret of
// the version before signing keys (LoginKey), which old records and old
// games still carry.
//
// At every login the host sends a fresh nonce of kNonceBytes random bytes
// after its mod list's end, then its identity (LoginKey::hostId, kHostIdBytes):
// FF FF + nonce + id. A joining game of this version signs the nonce, the
// name and the host's identity with its own key (LoginKey) and answers with
// the name, a zero byte, and the public key and the signature; a game that
// still holds a secret an older host gave it for this host and name puts
// the old proof before them (zero byte, proof, key, signature): a record
// that still keeps that secret's digest takes it once, then keeps the key.
//
// The previous version: the host kept "#" and the hex SHA-256 of a secret it
// had handed over after the world's end marker (FF FF + the secret); a
// joining game proved it with HMAC-SHA-256 keyed with that digest over a
// fixed tag, the nonce and the name (`proof`). The digest is what the
// proof is made with, so a copy of the host's save can make it: it counts
// only once, to move a record to its owner's key, and only with a valid
// signature beside it. A host of this version hands out no secret.
//
// Meeting games of other versions: an older joining game reads the list to
// its end and finds no nonce of the size it knows (the id follows it), so
// it sends the name alone and is asked about as a new name. A host of the
// previous version sends the nonce alone: this game then answers as that version
// did (the name and its old proof, when it holds a secret; a secret such a
// host hands over is kept as before). A host older still sends no nonce:
// the name goes alone.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/String.hpp"

namespace mining::network {

class LoginSecret {
 public:
  static constexpr size_t kBytes = 16;
  // The host's nonce (256 bits: far past what a login could ever repeat)
  // and the old proof (an HMAC-SHA-256).
  static constexpr size_t kNonceBytes = 32;
  static constexpr size_t kProofBytes = 32;
  static constexpr size_t kHostIdBytes = 32;
  // The prefix of a digest kept in a record of the previous version.
  static constexpr const char* kDigestPrefix = "#";

  // n bytes from the system's random source (getrandom, the kernel's
  // CSPRNG); empty when it has none.
  static std::vector<uint8_t> random(size_t n);
  // A secret of the previous version: kBytes random bytes.
  static std::vector<uint8_t> make();
  // A login's nonce: kNonceBytes random bytes; empty without a source.
  static std::vector<uint8_t> nonce();
  // The record's form of `secret` in the previous version: "#" + 64 hex digits.
  static rt::String digest(const std::vector<uint8_t>& secret);
  // Whether a record's key is such a digest.
  static bool isDigest(const rt::String& key);

  // The old proof for `name` over the host's `nonce` with a secret
  // (kProofBytes; empty without a secret or a nonce).
  static std::vector<uint8_t> proof(const std::vector<uint8_t>& secret, const std::vector<uint8_t>& nonce,
                                    const std::string& name);
  // Whether `proof` is the one the secret of the digest `key` gives for
  // `name` over `nonce` (compared in constant time).
  static bool provesBy(const rt::String& key, const std::vector<uint8_t>& nonce, const std::string& name,
                       const std::vector<uint8_t>& proof);

  // The mod list with the login's nonce and the host's identity after its
  // end (each only at its size).
  static std::vector<uint8_t> withNonce(std::vector<uint8_t> modList, const std::vector<uint8_t>& nonce,
                                        const std::vector<uint8_t>& hostId);
  // The nonce after a mod list's end (FF FF), or empty when neither the
  // nonce alone nor the nonce and an identity follow it.
  static std::vector<uint8_t> nonceOf(const std::vector<uint8_t>& modList);
  // The host's identity after the nonce, or empty (a host that signs no
  // login: of the previous version, or older).
  static std::vector<uint8_t> hostIdOf(const std::vector<uint8_t>& modList);

  // The login's name message: the name, then (with anything to show) a
  // zero byte, the old proof if any, and the public key and signature if any.
  static std::vector<uint8_t> nameMessage(const std::string& name, const std::vector<uint8_t>& proof,
                                          const std::vector<uint8_t>& publicKey = {},
                                          const std::vector<uint8_t>& signature = {});
  // Splits a name message: `name` keeps the part before a zero byte; after
  // it, by its size, an old proof, a key and signature, or both. The clear
  // secret an older game sends (kBytes after the zero byte) leaves the name
  // and nothing else. A zero byte followed by anything else leaves the
  // message whole in `name` (which no name check passes).
  static void split(const std::vector<uint8_t>& message, std::string& name, std::vector<uint8_t>& proof,
                    std::vector<uint8_t>& publicKey, std::vector<uint8_t>& signature);
  // The world's end marker, FF FF (a host of the previous version put its
  // secret after it).
  static std::vector<uint8_t> endMarker() { return {0xFF, 0xFF}; }

  // The joining game's store of old secrets, by host address (with its
  // port) and name.
  static std::vector<uint8_t> stored(const std::string& host, const std::string& name);
  static void store(const std::string& host, const std::string& name, const std::vector<uint8_t>& secret);
};

}  // namespace mining::network
