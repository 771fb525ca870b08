/*
 * Fits DefaultSocket to one accepted connection whose datagram socket belongs to all connections.
 */
#include "orvex/network/ServerSocket.hpp"

namespace orvex::network {

ServerSocket::ServerSocket(std::shared_ptr<platform::net::DatagramSocket> serverDatagrams,
                           std::unique_ptr<platform::net::StreamSocket> accepted, Address peerDatagrams)
    : DefaultSocket(std::move(serverDatagrams), std::move(accepted), peerDatagrams) {}

int ServerSocket::readUnreliable(std::span<uint8_t>) { return 0; }

void ServerSocket::close() {
  if (!connected) return;
  // Cleared before the stream closes, so a second call stops at the check above.
  connected = false;
  if (reliable_socket) reliable_socket->close();
}

}  // namespace orvex::network
