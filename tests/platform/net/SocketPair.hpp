#pragma once
// Test support for the transport's socket wrappers: a listener on 127.0.0.1
// at a port the system picks, a connected stream pair through it, and a
// bounded wait for a condition (every loop in these tests ends after a fixed
// count of short sleeps, whatever happens).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/net/Ipv4.hpp"
#include "platform/net/StreamListener.hpp"
#include "platform/net/StreamSocket.hpp"

namespace testnet {

// Polls `ready` up to `tries` times, a millisecond apart; true once it holds.
template <class F>
bool waitUntil(F ready, int tries = 3000) {
  for (int i = 0; i < tries; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ready();
}

struct StreamPair {
  std::unique_ptr<platform::net::StreamListener> listener;
  std::unique_ptr<platform::net::StreamSocket> client;    // blocking, as connect leaves it
  std::unique_ptr<platform::net::StreamSocket> accepted;  // non-blocking

  StreamPair() {
    using namespace platform::net;
    listener = std::make_unique<StreamListener>();
    listener->listen(Ipv4::loopback(), 0, 4);
    client = StreamSocket::connect(Ipv4::loopback(), listener->port());
    waitUntil([&] { return (accepted = listener->accept()) != nullptr; });
  }
};

}  // namespace testnet
