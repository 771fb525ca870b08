#pragma once
// User secrets at rest (the remembered cloud-save password): a text is kept
// as "enc1:" + Base64 of (12-byte nonce, AES-256-GCM ciphertext, 16-byte
// tag), under a key of 32 random bytes that lives beside the user's stores
// (<data directory>/cragmere/secret.key, readable by the user alone, made on
// first use). A stored text without the prefix is a plain one written by an
// older version: `reveal` hands it back as it is and `isProtected` tells the
// caller to write it again protected.
//
// `reveal` answers null for a protected text that does not open (another
// machine's key, damage): the secret is lost, never guessed.

#include "runtime/String.hpp"

namespace mining::network::cloudsaves {

class ProtectedText {
 public:
  static constexpr const char* PREFIX = "enc1:";
  static constexpr const char* KEY_FILE = "secret.key";

  // The protected form of a text; null when no key can be made or kept.
  static rt::String protect(const rt::String& text);
  static rt::String reveal(const rt::String& stored);
  static bool isProtected(const rt::String& stored);
};

}  // namespace mining::network::cloudsaves
