#pragma once
// The signing key a game proves itself with when it joins a host that keeps
// its character: an ECDSA key pair on the NIST P-256 curve (mbedTLS, which
// the program links for its TLS already), made the first time the game
// needs it and kept in its data home (`path()`: the private half alone, in
// a file of mode 0600 written atomically and read back before it counts).
//
// A host keeps only a public key in a player's record (`recordKey`: "@" and
// the hex of the uncompressed point), so a save, its export or a cloud copy
// holds nothing that proves anything. At a login the joining game signs a
// fixed tag, the host's identity, the host's fresh nonce and the name
// (`sign`); the host checks the signature against the record's key
// (`verifies`). The host's identity is the SHA-256 of the host game's own
// public key (`hostId`): stable across the host's sessions and saves, and
// unlike a save's id never shared by a copy of the save, so a signature
// made for one host proves nothing to another. Signatures are
// deterministic (RFC 6979): signing needs no random source.
//
// Thread-safe: a LoginKey never changes once made; `game()` loads once per
// data home under a lock.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/String.hpp"

namespace mining::network {

class LoginKey {
 public:
  static constexpr size_t kPrivateBytes = 32;
  // An uncompressed curve point: 0x04, x and y.
  static constexpr size_t kPublicBytes = 65;
  // r and s, 32 bytes each.
  static constexpr size_t kSignatureBytes = 64;
  static constexpr size_t kHostIdBytes = 32;
  // The prefix of a public key kept in a record.
  static constexpr const char* kRecordPrefix = "@";
  // The key file's name in the data home and its first line.
  static constexpr const char* kFile = "login.key";
  static constexpr const char* kHeader = "cragmere login key 1";

  // This game's key, from the file in its data home, made and written there
  // the first time; null when none can be had (no random source, a folder
  // that cannot be written, a file this user may not read): the game then
  // signs nothing and a host asks about it as about a new name.
  static std::shared_ptr<const LoginKey> game();
  // Where this game keeps its key.
  static std::string path();
  // The key in `file`, or a new one written there; null on failure (logged).
  // A file that holds no key is kept beside as `file` + ".bad" and replaced.
  static std::shared_ptr<const LoginKey> loadOrCreate(const std::string& file);
  // A new key, kept nowhere; null without a random source.
  static std::shared_ptr<const LoginKey> generate();
  // The key of a private half; null when it is none.
  static std::shared_ptr<const LoginKey> fromPrivate(const uint8_t* bytes, size_t size);

  const std::vector<uint8_t>& publicKey() const { return public_; }
  // This key as a host's identity: the SHA-256 of its public key.
  std::vector<uint8_t> hostId() const;
  // The signature over the host's identity, its nonce and the name
  // (kSignatureBytes), or empty when either is not its size.
  std::vector<uint8_t> sign(const std::vector<uint8_t>& hostId, const std::vector<uint8_t>& nonce,
                            const std::string& name) const;
  // Whether `signature` is the one `publicKey`'s private half gives.
  static bool verifies(const std::vector<uint8_t>& publicKey, const std::vector<uint8_t>& hostId,
                       const std::vector<uint8_t>& nonce, const std::string& name,
                       const std::vector<uint8_t>& signature);
  // Whether the bytes are a point of the curve.
  static bool validPublic(const std::vector<uint8_t>& publicKey);

  // The record's form of a public key, whether a record's key is one, and
  // the public key a record keeps (empty when it keeps none).
  static rt::String recordKey(const std::vector<uint8_t>& publicKey);
  static bool isRecordKey(const rt::String& key);
  static std::vector<uint8_t> publicOf(const rt::String& key);

  // Lower-case hex of bytes, and the bytes of such hex (empty when it is
  // not: an odd length or another character).
  static std::string hex(const uint8_t* p, size_t n);
  static std::vector<uint8_t> unhex(std::string_view s);

  LoginKey(const std::array<uint8_t, kPrivateBytes>& secret, std::vector<uint8_t> publicKey);
  ~LoginKey();
  LoginKey(const LoginKey&) = delete;
  LoginKey& operator=(const LoginKey&) = delete;

 private:
  std::array<uint8_t, kPrivateBytes> secret_;
  std::vector<uint8_t> public_;
};

}  // namespace mining::network
