#include "orvex/network/OrvexClient.hpp"

#include "orvex/network/NetworkClock.hpp"

namespace orvex::network {

void OrvexClient::updateTimeout(double t) {
  if (!sock) return;
  flush();
  if (!sock->isConnected()) {
    onDisconnect();
    return;
  }
  const double start = NetworkClock::now();
  while (true) {
    bool got = false;
    // Every waiting datagram before the next stream read (which costs a
    // system call even when it finds nothing); past the time a stream read
    // still follows.
    int n = 0;
    while ((n = sock->readUnreliable(buff)) > 0) {
      got = true;
      readUnreliable(buff, n);
      // The hook may have ended the connection; a closed socket reads 0.
      if (!sock) return;
      if (!(t > NetworkClock::now() - start)) break;
    }
    if (!sock) return;
    n = sock->readReliable(buff);
    if (n > 0) {
      got = true;
      readReliable(buff, n);
    }
    if (!got || !sock) return;
    if (!(t > NetworkClock::now() - start)) return;
  }
}

}  // namespace orvex::network
