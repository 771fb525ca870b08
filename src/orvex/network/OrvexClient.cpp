#include "orvex/network/OrvexClient.hpp"

#include "orvex/network/NetworkClock.hpp"

namespace orvex::network {

void OrvexClient::updateTimeout(double t) {
  if (!sock) return;
  if (!sock->isConnected()) {
    onDisconnect();
    return;
  }
  const double start = NetworkClock::now();
  while (true) {
    bool got = false;
    int n = sock->readUnreliable(buff);
    if (n > 0) {
      got = true;
      readUnreliable(buff, n);
    }
    // The hook may have ended the connection; a closed socket reads 0.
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
