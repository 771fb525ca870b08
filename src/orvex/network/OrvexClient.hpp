#pragma once
// The joining side's end of a connection: a peer with a read buffer and a
// timed poll. The joining game's network thread constructs it without a
// socket, sets `sock` once the connection is made and calls `updateTimeout`
// and `sendUpdate` in its loop; it has no thread of its own.

#include <array>
#include <cstdint>
#include <memory>

#include "orvex/network/OrvexPeer.hpp"

namespace orvex::network {

class OrvexClient : public OrvexPeer {
 public:
  static constexpr size_t kBufferSize = 4096;

  explicit OrvexClient(std::shared_ptr<ISocket> sock = nullptr) : OrvexPeer(std::move(sock)) {}

  // Polls the connection for at most about t seconds on NetworkClock: each
  // pass reads one datagram and one piece of the stream and hands them on;
  // a pass that reads nothing ends the poll at once, and another pass starts
  // only while less than t has passed (so t = 0 makes one pass). On a
  // closed connection it calls onDisconnect() and reads nothing, each call;
  // without a socket yet it does nothing. What was written since the last
  // flush goes out first.
  void updateTimeout(double t);

  std::array<uint8_t, kBufferSize> buff{};
};

}  // namespace orvex::network
