#pragma once
// Test support for the transport's sockets, on 127.0.0.1 only: a socket
// server listening on a port the system picks (its datagrams on that port +
// 1, retried on a fresh pair when that one is taken), a joined connection
// with its accepted end, and a bounded wait (a fixed count of short sleeps).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/SocketServer.hpp"
#include "runtime/Throw.hpp"

namespace testnet {

// Polls `ready` up to `tries` times, a millisecond apart; true once it holds.
template <class F>
bool waitFor(F ready, int tries = 3000) {
  for (int i = 0; i < tries; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ready();
}

inline std::unique_ptr<orvex::network::SocketServer> startedServer() {
  using orvex::network::Address;
  for (int attempt = 0; attempt < 50; ++attempt) {
    auto s = std::make_unique<orvex::network::SocketServer>(Address::loopback());
    try {
      s->start(0);
      return s;
    } catch (const rt::Throw&) {
      // the port after the picked one was taken: pick again
    }
  }
  ADD_FAILURE() << "no free pair of loopback ports";
  return nullptr;
}

struct Joined {
  std::unique_ptr<orvex::network::DefaultSocket> client;
  std::shared_ptr<orvex::network::ISocket> accepted;
  std::string key;  // the server's key of the connection
};

// Connects a joining socket to `server` and accepts it there (the joining
// side picks a stream port whose next port is free for its datagrams, so
// one try is enough).
inline Joined join(orvex::network::SocketServer& server) {
  using orvex::network::Address;
  Joined j;
  try {
    j.client = orvex::network::DefaultSocket::connect("127.0.0.1", server.port(), Address::loopback());
  } catch (const rt::Throw& t) {
    ADD_FAILURE() << "could not join: " << t.value().toString().std();
    return j;
  }
  const std::string want = orvex::network::SocketServer::key(Address::loopback(), j.client->localPort());
  waitFor([&] {
    j.accepted = server.accept(std::nullopt);
    return j.accepted && server.lastReadAddress() == want;
  });
  j.key = server.lastReadAddress().value_or("");
  return j;
}

// The bytes of a text, for sends.
inline std::span<const uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The first non-empty read of `read` within the bounded wait, as text.
template <class Read>
std::string nextRead(Read read, int tries = 2000) {
  std::vector<uint8_t> buf(4096);
  int n = 0;
  waitFor([&] { return (n = read(std::span<uint8_t>(buf))) > 0; }, tries);
  return std::string(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n > 0 ? n : 0));
}

}  // namespace testnet
