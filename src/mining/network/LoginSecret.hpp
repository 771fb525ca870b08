#pragma once
// How a returning player proves who it is to a host that keeps its
// character. At a player's admission through an address (not GOG, whose id
// is the key) the host makes a secret of kBytes random bytes, keeps only its
// digest in the player's record (`__ban_data` = "#" + the hex SHA-256 of the
// secret, so the save never holds the secret itself) and hands the secret to
// the joining game after the world's end marker (FF FF + the secret). The
// joining game keeps it per host address and name in its settings, protected
// at rest (cloudsaves::ProtectedText), and sends it at its next login after
// the name and a zero byte. A returning name whose record has a digest is
// let in at once only with the matching secret; without it the host is
// asked, as for a stranger, and a new secret is issued when it accepts. A
// record that never had a key (a save from before secrets) logs in as it
// did and gets its secret at that login; a kicked player's (key "") is
// asked about.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/String.hpp"

namespace mining::network {

class LoginSecret {
 public:
  static constexpr size_t kBytes = 16;
  // The prefix of a digest kept in a record.
  static constexpr const char* kDigestPrefix = "#";

  // kBytes from the system's random source; empty when it has none.
  static std::vector<uint8_t> make();
  // The record's form of `secret`: "#" + 64 hex digits.
  static rt::String digest(const std::vector<uint8_t>& secret);
  // Whether a record's key is a digest.
  static bool isDigest(const rt::String& key);
  // Whether `secret` is the one whose digest the record keeps (a compare
  // that takes the same time wherever the first difference is).
  static bool proves(const rt::String& key, const std::vector<uint8_t>& secret);

  // The login's name message: the name, then (with a secret) a zero byte
  // and the secret.
  static std::vector<uint8_t> nameMessage(const std::string& name, const std::vector<uint8_t>& secret);
  // Splits a name message: `name` keeps the part before a zero byte and
  // `secret` gets the kBytes after it. A zero byte followed by anything but
  // kBytes leaves the message whole in `name` (which no name check passes).
  static void split(const std::vector<uint8_t>& message, std::string& name, std::vector<uint8_t>& secret);
  // The world's end marker, with the secret issued (if any) after it.
  static std::vector<uint8_t> endMarker(const std::vector<uint8_t>& issued);

  // The joining game's store, by host address (with its port) and name.
  static std::vector<uint8_t> stored(const std::string& host, const std::string& name);
  static void store(const std::string& host, const std::string& name, const std::vector<uint8_t>& secret);
};

}  // namespace mining::network
