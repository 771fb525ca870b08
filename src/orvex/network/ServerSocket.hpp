#pragma once
// The host's end of one accepted connection: a DefaultSocket over the
// accepted stream that shares the socket server's one UDP socket, sending
// its datagrams to the joining game's stream port + 1. Closing it closes the
// stream only; the shared UDP socket stays open for the other connections.
// It never reads datagrams itself: the server reads the shared socket and
// names the connection of each datagram by its sender, so a read here would
// take (and drop) datagrams of other connections.

#include <memory>

#include "orvex/network/DefaultSocket.hpp"

namespace orvex::network {

class ServerSocket : public DefaultSocket {
 public:
  ServerSocket(std::shared_ptr<platform::net::DatagramSocket> serverDatagrams,
               std::unique_ptr<platform::net::StreamSocket> accepted, Address peerDatagrams);

  // Always 0: the socket server reads the shared datagram socket.
  int readUnreliable(std::span<uint8_t> buffer) override;
  // Clears `connected` and closes the stream, once.
  void close() override;
};

}  // namespace orvex::network
