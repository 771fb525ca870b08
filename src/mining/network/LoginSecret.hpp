#pragma once
// How a returning player proves who it is to a host that keeps its
// character, without ever sending what proves it. At a player's admission
// through an address (not GOG, whose id is the key) the host makes a secret
// of kBytes random bytes, keeps only its digest in the player's record
// (`__ban_data` = "#" + the hex SHA-256 of the secret, so the save never
// holds the secret itself) and hands the secret to the joining game after
// the world's end marker (FF FF + the secret): the only time it crosses the
// wire. The joining game keeps it per host address and name, protected at
// rest (cloudsaves::ProtectedText), in its login store.
//
// At every login the host sends a fresh nonce of kNonceBytes random bytes
// after its mod list's end (FF FF + the nonce; an older joining game reads
// the list to its end and ignores it). A joining game that holds a secret
// for the host and name answers with the name, a zero byte and the proof:
// HMAC-SHA-256 keyed with the SHA-256 of the secret (the very digest the
// record keeps, so old records verify as they are) over a fixed tag, the
// nonce and the name. A proof is worth one login on one connection: a
// recorded one fails against the next nonce. The secret of an older joining
// game sent in the clear (a zero byte and kBytes) proves nothing any more;
// that game is asked about, as a stranger, and gets in when the host says
// yes. Each login that proves the record issues a new secret.
//
// A returning name whose record has a digest is let in at once only with a
// proof by that digest (or one the host issued in this session and is still
// waiting to see arrive, ServerThread::pendingKeys); without it the host is
// asked, as for a stranger. A record that never had a key (a save from
// before secrets) logs in as it did and gets its secret at that login; a
// kicked player's (key "") is asked about.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/String.hpp"

namespace mining::network {

class LoginSecret {
 public:
  static constexpr size_t kBytes = 16;
  // The host's nonce (256 bits: far past what a login could ever repeat)
  // and the proof (an HMAC-SHA-256).
  static constexpr size_t kNonceBytes = 32;
  static constexpr size_t kProofBytes = 32;
  // The prefix of a digest kept in a record.
  static constexpr const char* kDigestPrefix = "#";

  // n bytes from the system's random source (getrandom, the kernel's
  // CSPRNG); empty when it has none.
  static std::vector<uint8_t> random(size_t n);
  // A new secret: kBytes random bytes; empty without a random source.
  static std::vector<uint8_t> make();
  // A login's nonce: kNonceBytes random bytes; empty without a source.
  static std::vector<uint8_t> nonce();
  // The record's form of `secret`: "#" + 64 hex digits.
  static rt::String digest(const std::vector<uint8_t>& secret);
  // Whether a record's key is a digest.
  static bool isDigest(const rt::String& key);
  // Whether `secret` is the one whose digest the record keeps (a compare
  // that takes the same time wherever the first difference is).
  static bool proves(const rt::String& key, const std::vector<uint8_t>& secret);

  // The joining game's proof for `name` over the host's `nonce` with its
  // secret (kProofBytes; empty without a secret or a nonce).
  static std::vector<uint8_t> proof(const std::vector<uint8_t>& secret, const std::vector<uint8_t>& nonce,
                                    const std::string& name);
  // Whether `proof` is the one the secret of the digest `key` gives for
  // `name` over `nonce` (compared in constant time).
  static bool provesBy(const rt::String& key, const std::vector<uint8_t>& nonce, const std::string& name,
                       const std::vector<uint8_t>& proof);

  // The mod list with the login's nonce after its end.
  static std::vector<uint8_t> withNonce(std::vector<uint8_t> modList, const std::vector<uint8_t>& nonce);
  // The nonce after a mod list's end (FF FF), or empty when exactly
  // kNonceBytes do not follow it (a host that sends none).
  static std::vector<uint8_t> nonceOf(const std::vector<uint8_t>& modList);

  // The login's name message: the name, then (with a proof) a zero byte
  // and the proof.
  static std::vector<uint8_t> nameMessage(const std::string& name, const std::vector<uint8_t>& proof);
  // Splits a name message: `name` keeps the part before a zero byte and
  // `proof` gets the kProofBytes after it. The clear secret an older game
  // sends (kBytes after the zero byte) leaves the name and no proof. A zero
  // byte followed by anything else leaves the message whole in `name`
  // (which no name check passes).
  static void split(const std::vector<uint8_t>& message, std::string& name, std::vector<uint8_t>& proof);
  // The world's end marker, with the secret issued (if any) after it.
  static std::vector<uint8_t> endMarker(const std::vector<uint8_t>& issued);

  // The joining game's store, by host address (with its port) and name.
  static std::vector<uint8_t> stored(const std::string& host, const std::string& name);
  static void store(const std::string& host, const std::string& name, const std::vector<uint8_t>& secret);
};

}  // namespace mining::network
