#pragma once
// The local address the game's own sockets bind: the host's listening port and
// datagram port, and a joining game's datagram port. Every interface, as
// players expect of a hosted game, unless the environment's
// CRAGMERE_BIND_ADDRESS names a dotted IPv4 address: the program tests and
// tools of this repository set 127.0.0.1 there, so no port they open is
// reachable from beyond this machine.

#include <cstdint>
#include <optional>

namespace mining::network {

class BindAddress {
 public:
  static constexpr const char* kVariable = "CRAGMERE_BIND_ADDRESS";

  // Read at each call. Unset or empty: every interface (0.0.0.0). A value
  // that is not a dotted IPv4 address binds 127.0.0.1, the narrowest choice
  // (a mistyped setting never opens every interface), and says so on
  // standard error.
  static int32_t host();

  // The address that `text` writes as four dotted decimal bytes
  // ("127.0.0.1"), in the transport's host form (orvex::network::Address);
  // nothing for any other text, names included (no lookup is made).
  static std::optional<int32_t> parse(const char* text);
};

}  // namespace mining::network
