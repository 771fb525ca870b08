/*
 * Listens for joining games and tells their traffic apart by a text key, over one listener and one
 * datagram socket. accept turns a waiting stream into a filed ServerSocket, and the two read calls
 * fill the caller's buffer. Each of them leaves the key of its source in recvAddress, which the
 * caller must fetch before the next accept or read replaces it. A call that yields nothing leaves
 * the earlier key standing.
 */
#include "orvex/network/SocketServer.hpp"

#include <climits>

#include "orvex/network/DefaultSocket.hpp"
#include "runtime/Throw.hpp"

namespace orvex::network {

using platform::net::SocketIo;

SocketServer::SocketServer(int32_t bindHost)
    : bindHost_(bindHost),
      unreliable_socket(std::make_shared<platform::net::DatagramSocket>()),
      reliable_socket(std::make_unique<platform::net::StreamListener>()) {}

SocketServer::~SocketServer() { SocketServer::close(); }

void SocketServer::start(int port) {
  // 65534 is the highest usable port, because the datagram socket needs the one after it.
  if (port < 0 || port > 65534) rt::throwString("Invalid port: " + std::to_string(port));
  if (!reliable_socket->isOpen()) reliable_socket = std::make_unique<platform::net::StreamListener>();
  reliable_socket->listen(bindHost_, static_cast<uint16_t>(port), kBacklog);
  try {
    const int listening = reliable_socket->port();
    // Port 0 passes the first check, yet the system may pick 65535 for it.
    if (listening >= 65535) rt::throwString("No datagram port after the listening port " + std::to_string(listening));
    unreliable_socket->bind(bindHost_, static_cast<uint16_t>(listening + 1));
  } catch (...) {
    // Without its datagram port the server is no server: give the listening
    // port back rather than accept connections that can never carry datagrams.
    reliable_socket->close();
    throw;
  }
}

std::string SocketServer::key(int32_t host, int port) { return std::to_string(host) + ":" + std::to_string(port); }

int SocketServer::port() const { return reliable_socket ? reliable_socket->port() : 0; }

std::shared_ptr<ServerSocket> SocketServer::connection(const std::string& k) const {
  auto it = connections.find(k);
  return it == connections.end() ? nullptr : it->second;
}

std::shared_ptr<ISocket> SocketServer::accept(const std::optional<std::string>& address) {
  if (address) return nullptr;
  // Keys are gathered first, since erasing inside this loop would invalidate its iterator.
  for (const auto& [k, c] : connections) {
    if (!c->isConnected()) disconnects.push_back(k);
  }
  if (!disconnects.empty()) {
    for (const auto& k : disconnects) connections.erase(k);
    disconnects.clear();
  }
  std::unique_ptr<platform::net::StreamSocket> stream = reliable_socket->accept();  // non-blocking already
  if (!stream) return nullptr;
  int32_t host = 0;
  uint16_t port = 0;
  // A stream from port 65535 leaves no port + 1 to send datagrams to.
  if (!stream->peerAddress(host, port) || port >= 65535) return nullptr;  // the stream closes with its owner
  std::string k = key(host, port);
  auto s = std::make_shared<ServerSocket>(unreliable_socket, std::move(stream), Address{host, port + 1});
  auto it = connections.find(k);
  if (it != connections.end()) {
    it->second->close();
    it->second = s;
  } else {
    connections.emplace(k, s);
  }
  recvAddress = std::move(k);
  return s;
}

int SocketServer::readReliable(std::span<uint8_t> buffer) {
  // One call returns bytes of one connection only, so a single key can name the source of the
  // buffer.
  for (const auto& [k, c] : connections) {
    int n = c->readReliable(buffer);
    if (n > 0) {
      recvAddress = k;
      return n;
    }
  }
  return 0;
}

int SocketServer::readUnreliable(std::span<uint8_t> buffer) {
  size_t n = 0;
  int32_t host = 0;
  uint16_t port = 0;
  const size_t room = buffer.size() < size_t(INT_MAX) ? buffer.size() : size_t(INT_MAX);
  if (unreliable_socket->receive(buffer.first(room), n, host, port) != SocketIo::Outcome::Data || n == 0) return 0;
  __addr = Address{host, port};
  // A datagram from port 50001 gets the key ending in 50000, the one accept filed.
  recvAddress = key(host, port - 1);
  DefaultSocket::addBytesDown(static_cast<int64_t>(n));
  return static_cast<int>(n);
}

void SocketServer::close() {
  if (reliable_socket) reliable_socket->close();
  if (unreliable_socket) unreliable_socket->close();
}

}  // namespace orvex::network
